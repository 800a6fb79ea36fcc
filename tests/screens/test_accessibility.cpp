// What a screen reader finds on every screen and card, through Qt's own
// accessibility interfaces: each control a player can act on named (in English and
// in Portuguese, from the strings tables) and in its right role, covered screens
// out of sight, cards read as dialogs, and the score telling when it changes.
#include "ScreensFixture.h"

#include "platform/clients/AdNetwork.h"
#include "platform/clients/CloudBackend.h"
#include "platform/clients/GameCenter.h"
#include "platform/clients/RatingPrompt.h"
#include "platform/clients/StoreProductSheet.h"
#include "platform/system/Localized.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "platform/ui/ServiceCard.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "screens/KVRankingViewController.h"
#include "services/KVInterstitialManager.h"
#include "services/KVSoundManager.h"
#include "views/KVPegaVaretasView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <vector>

namespace {

void pump()
{
    // Five passes of the event loop, used after each click so that presented screens and cards
    // settle before the reader's tree is walked.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QString describe(QAccessibleInterface* iface)
{
    // Builds a failure message from the class and object name, the accessible name in quotes, the
    // role in hex, and the parent's class and name. It falls back to "?" and "nothing" when there
    // is no object or no parent.
    QObject* o = iface->object();
    QObject* in = o ? o->parent() : nullptr;
    return QStringLiteral("%1 \"%2\" (role %3) in %4")
        .arg(o ? QString::fromLatin1(o->metaObject()->className()) + "#" + o->objectName() : "?",
            iface->text(QAccessible::Name))
        .arg(int(iface->role()), 0, 16)
        .arg(in ? QString::fromLatin1(in->metaObject()->className()) + "#" + in->objectName() : "nothing");
}

// The ranking's rows are read by the ranking's own view; its other controls are here.
bool insideARankingTable(QObject* o)
{
    // Climbs the parent chain, so a control at any depth under an object named tabela or
    // rankingTable is skipped.
    for (; o; o = o->parent())
        if (o->objectName() == "tabela" || o->objectName() == "rankingTable")
            return true;
    return false;
}

// Every interface a reader reaches from `iface`, shown ones only.
void walk(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& out)
{
    // A null interface, an invisible one or a ranking table stops the walk for its whole subtree,
    // so children of hidden widgets are never listed.
    if (!iface || iface->state().invisible || insideARankingTable(iface->object()))
        return;
    // The parent goes in before its children, in pre-order.
    out.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), out);
}

bool actsOn(QAccessibleInterface* iface)
{
    // Push buttons, checkboxes, editable text and links always count as controls. Any other role
    // counts only when it can take focus.
    switch (iface->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::Link: return true;
    default: return iface->state().focusable;
    }
}

class Accessibility : public ScreensTest {
public:
    using ScreensTest::showPushAlert;
    using ScreensTest::showRatingPrompt;
    using ScreensTest::top;
    void SetUp() override
    {
        ScreensTest::SetUp();
        // No ads are available at the start, so no interstitial covers a screen unless a case
        // brings one up.
        KVInterstitialManager::shared().setHasAvailableAds(false);
    }
    void TearDown() override
    {
        // Undoes what a case can leave behind (the ad flag, an open card, the sign-in state)
        // before the base class drops the app and resets the idiom.
        KVInterstitialManager::shared().setHasAvailableAds(false);
        // openCard gives null when no card is up, and then nothing is closed.
        if (auto* card = platform::ServiceCard::openCard())
            card->close();
        pump();
        platform::GameCenterLocalPlayer::localPlayer().signOut();
        ScreensTest::TearDown();
    }

    KVMainViewController* openMenu() { return qobject_cast<KVMainViewController*>(startGame()); }
    template <typename Screen>
    Screen* topAs() const
    {
        return qobject_cast<Screen*>(top());
    }
    KVGameViewController* openGame(bool started)
    {
        openMenu()->btnPlay()->click();
        pump();
        auto* game = topAs<KVGameViewController>();
        // With started set, Start is clicked and the match runs. Without it, the game screen stays
        // before the match.
        if (started)
            game->btnStart()->click();
        return game;
    }
    void openEnd(int32_t score)
    {
        // Opens the game without starting it, saves a score under the default name Ana, then
        // presents the end screen over the game.
        KVGameViewController* game = openGame(false);
        KVCoreDataManager& store = KVCoreDataManager::shared();
        store.atualizarDefaultName(QStringLiteral("Ana"));
        store.loadAllRecordes();
        store.newClassicoWithScore(score);
        game->presentViewController(
            mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVEndViewController")), true);
        pump();
    }
    // Walks what a reader finds in the window and checks every rule; `expected`
    // names the controls whose names the strings tables give.
    void checkWhatAReaderFinds(const std::vector<std::pair<QObject*, QString>>& expected)
    {
        std::vector<QAccessibleInterface*> shown;
        // The walk starts at the window, so every screen, card and control under it is gathered.
        walk(QAccessible::queryAccessibleInterface(window.get()), shown);
        ASSERT_FALSE(shown.empty());
        int controls = 0;
        for (QAccessibleInterface* iface : shown) {
            // The window itself and anything that is not a control are skipped. The controls are
            // counted, so a screen that offers none fails.
            if (iface->object() == window.get() || !actsOn(iface))
                continue;
            ++controls;
            EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty())
                << "nameless: " << describe(iface).toStdString();
            EXPECT_FALSE(iface->text(QAccessible::Name).contains(QChar(0x2715))) << describe(iface).toStdString();
            const QAccessible::Role role = iface->role();
            // Client, Pane, Grouping and NoRole are generic container roles, so a control that
            // reports one of them has no role of its own.
            EXPECT_TRUE(role != QAccessible::Client && role != QAccessible::Pane && role != QAccessible::Grouping
                && role != QAccessible::NoRole)
                << "no role of its own: " << describe(iface).toStdString();
        }
        EXPECT_GT(controls, 0);
        // A covered screen is out of the reader's sight and out of Tab's reach.
        for (auto* screen : window->findChildren<platform::ViewController*>(Qt::FindDirectChildrenOnly)) {
            if (screen == top())
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(screen);
            EXPECT_TRUE(iface->state().invisible) << "covered yet showing: " << screen->metaObject()->className();
        }
        // A card is a dialog, named, over a screen that cannot take the keyboard.
        if (platform::ServiceCard* card = platform::ServiceCard::openCard(); card && card->isVisible()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(card);
            EXPECT_EQ(iface->role(), QAccessible::Dialog);
            EXPECT_TRUE(iface->state().modal);
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
            // The focus widget must sit inside the card, so keyboard input cannot reach the screen
            // beneath it.
            EXPECT_TRUE(card->isAncestorOf(QApplication::focusWidget())) << "the card has the keyboard";
        }
        for (const auto& [object, name] : expected) {
            // A null object means the case's accessor found nothing. The test stops here with the
            // expected name in the message.
            ASSERT_NE(object, nullptr) << name.toStdString();
            EXPECT_EQ(QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name), name);
        }
    }
};

// where labels the case in the trace. open returns English keys, which the test translates so that
// one list serves both languages.
struct ScreenCase {
    const char* where;
    // Brings the screen or card up; returns the named controls to look at, each with
    // its English key.
    std::function<std::vector<std::pair<QObject*, const char*>>(Accessibility&)> open;
};

// Each case opens its own screen from a new window, since openMenu and showRatingPrompt both go
// through startGame.
const ScreenCase kScreens[] = {
    {"menu",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            auto* menu = t.openMenu();
            return {{menu->btnPlay(), "Play"}};
        }},
    {"game before the match",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            auto* game = t.openGame(false);
            return {{game->btnStart(), "Start"}, {game->btnPause(), "Pause"}};
        }},
    {"game in a match",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            auto* game = t.openGame(true);
            return {{game->btnPause(), "Pause"}, {game->labelScore(), "Score"}};
        }},
    {"pause",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.openGame(true)->btnPause()->click();
            pump();
            auto* pause = t.topAs<KVPauseViewController>();
            return {
                {pause->resumeButton(), "Resume"}, {pause->restartButton(), "Restart"}, {pause->menuButton(), "Menu"}};
        }},
    {"end without a record",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            // A score of 0 gives the end screen without a record, and 987654 gives the one with a
            // record, as the case names say.
            t.openEnd(0);
            return {};
        }},
    {"end with a record",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.openEnd(987654);
            return {};
        }},
    {"ranking",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.openMenu()->btnRanking()->click();
            pump();
            return {};
        }},
    {"about",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.openMenu()->btnAbout()->click();
            pump();
            return {};
        }},
    {"leaderboard",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.openMenu()->btnRanking()->click();
            pump();
            t.topAs<KVRankingViewController>()->btnGameCenter()->click();
            pump();
            return {};
        }},
    {"sign-in card",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            // The player is signed out and reloaded before the menu opens, so the sign-in card
            // comes up over it even though SetUp cancelled sign-in.
            platform::GameCenterLocalPlayer::localPlayer().signOut();
            platform::GameCenterLocalPlayer::localPlayer().reload();
            t.openMenu();
            pump();
            return {};
        }},
    {"store sheet",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.openMenu()->btnAbout()->click();
            pump();
            t.topAs<KVAboutViewController>()->btnMoreApps()->click();
            pump();
            return {};
        }},
    {"rating prompt",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.showRatingPrompt();
            return {};
        }},
    {"push alert",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            t.showPushAlert();
            return {};
        }},
    {"interstitial",
        [](Accessibility& t) -> std::vector<std::pair<QObject*, const char*>> {
            auto* menu = t.openMenu();
            // Called first with no controller and then with the menu, whose top screen is then
            // searched for the close button.
            KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(nullptr);
            pump();
            KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(menu);
            pump();
            // The close button is found by object name on the top screen. If it is missing, the
            // pair holds null and checkWhatAReaderFinds stops on it.
            return {{t.top()->findChild<QPushButton*>("closeButton"), "Close"}};
        }},
};

TEST_F(Accessibility, EveryControlOfEveryScreenAndCardIsNamedInItsRole)
{
    for (const char* language : {"en", "pt"}) {
        QTranslator table;
        // Each language loads its compiled strings table from resources, and a table that fails to
        // load stops the test.
        ASSERT_TRUE(table.load(QStringLiteral(":/strings/mirrel_%1.qm").arg(language)));
        QCoreApplication::installTranslator(&table);
        for (const ScreenCase& c : kScreens) {
            SCOPED_TRACE(std::string(language) + ": " + c.where);
            const auto named = c.open(*this);
            std::vector<std::pair<QObject*, QString>> expected;
            expected.reserve(named.size());
            for (const auto& [object, english] : named)
                expected.emplace_back(object, platform::localized(english));
            checkWhatAReaderFinds(expected);
            // Between cases the card, the sign-in state and the ads are reset as TearDown does,
            // because the fixture is set up only once for all cases and both languages.
            if (auto* card = platform::ServiceCard::openCard())
                card->close();
            pump();
            platform::GameCenterLocalPlayer::localPlayer().signOut();
            KVInterstitialManager::shared().setHasAvailableAds(false);
        }
        // The translator is removed before the QTranslator goes out of scope at the end of the
        // loop body.
        QCoreApplication::removeTranslator(&table);
    }
}

// The Sound button is read as a switch with its state; its caption names it.
TEST_F(Accessibility, TheSoundSwitchTellsItsState)
{
    openGame(true)->btnPause()->click();
    pump();
    auto* pause = topAs<KVPauseViewController>();
    auto* sound = pause->findChild<QAbstractButton*>("btnSound");
    ASSERT_NE(sound, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(sound);
    EXPECT_EQ(iface->text(QAccessible::Name), platform::localized("Sound"));
    EXPECT_TRUE(iface->state().checkable);
    // Checks the checked state against the sound manager before and after one toggle. The second
    // click leaves sound as it began.
    for (int touch = 0; touch < 2; ++touch) {
        EXPECT_EQ(bool(iface->state().checked), KVSoundManager::shared().getSoundStatus());
        sound->click();
    }
    // Each caption label is its button's buddy, which is how the caption names the control.
    EXPECT_EQ(pause->lblSound()->buddy(), sound);
    EXPECT_EQ(pause->lblMenu()->buddy(), pause->menuButton());
    EXPECT_EQ(pause->lblRestart()->buddy(), pause->restartButton());
}

// The score is one named value that a reader hears change with each pick.
TEST_F(Accessibility, TheScoreTellsItsChange)
{
    KVGameViewController* game = openGame(true);
    QAccessibleInterface* score = QAccessible::queryAccessibleInterface(game->labelScore());
    EXPECT_EQ(score->text(QAccessible::Name), platform::localized("Score"));
    EXPECT_EQ(score->role(), QAccessible::StaticText);
    ASSERT_NE(score->valueInterface(), nullptr);
    // The value and the count of value changes told so far are both taken before the pick, to
    // compare afterwards.
    const int before = score->valueInterface()->currentValue().toInt();
    const int told = platform::Accessible::valueChangesTold();

    KVPegaVaretasView* field = game->pegaVaretasGame();
    // The last stick in arrayBotoes is clicked at its centre, mapped from scene coordinates to the
    // viewport.
    const Stick stick = field->arrayBotoes().back();
    QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier,
        field->mapFromScene(QPointF(stick.center.x, stick.center.y)));
    pump();
    EXPECT_GT(score->valueInterface()->currentValue().toInt(), before);
    // The reader's value text must match the label, and the most recent value change told must
    // have come from the score label.
    EXPECT_EQ(score->text(QAccessible::Value), game->labelScore()->text());
    EXPECT_GT(platform::Accessible::valueChangesTold(), told);
    EXPECT_EQ(platform::Accessible::lastValueTold(), game->labelScore());
}

} // namespace
