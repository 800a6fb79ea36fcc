// Every screen, built from the storyboard in windows of the sizes players' desktops
// leave the game, shows each of its controls whole, inside the screens' area of the
// window and clear of the others.
#include "ScreensFixture.h"

#include "platform/clients/GameCenter.h"
#include "platform/clients/StoreProductSheet.h"
#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVRankingViewController.h"
#include "services/KVBannerView.h"
#include "services/KVFBLikeButton.h"
#include "views/KVGlowLabel.h"
#include "views/KVHeaderView.h"
#include "views/KVPegaVaretasView.h"
#include "views/KVTableRankingView.h"
#include "views/StickItem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

enum class Shown {
    Menu,
    SignIn,
    Game,
    GameStarted,
    Pause,
    EndWithName,
    EndWithoutName,
    Ranking,
    Leaderboard,
    About,
    StoreSheet
};

const char* nameOf(Shown s)
{
    switch (s) {
    case Shown::Menu: return "Menu";
    case Shown::SignIn: return "SignIn";
    case Shown::Game: return "Game";
    case Shown::GameStarted: return "GameStarted";
    case Shown::Pause: return "Pause";
    case Shown::EndWithName: return "EndWithName";
    case Shown::EndWithoutName: return "EndWithoutName";
    case Shown::Ranking: return "Ranking";
    case Shown::Leaderboard: return "Leaderboard";
    case Shown::About: return "About";
    case Shown::StoreSheet: return "StoreSheet";
    }
    return "?";
}

struct Desktop {
    platform::Idiom idiom;
    QSize window;
};

using Case = std::tuple<Desktop, Shown>;

void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// What a player reads or touches. The stick field is left out of the overlap test:
// it is the table that the header and the start panel lie on.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || qobject_cast<const KVBannerView*>(w) || qobject_cast<const KVFBLikeButton*>(w);
}

// A slot for a control of the platform's own, fixed size.
bool holdsFixedControl(const QWidget* w)
{
    return qobject_cast<const KVBannerView*>(w) || qobject_cast<const KVFBLikeButton*>(w);
}

// Inside a table's rows or an advertisement, things are clipped by their owner on
// purpose (rows scroll, the advertisement draws itself); their owner is checked.
bool insideClippingOwner(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || holdsFixedControl(p))
            return true;
    }
    return false;
}

QString describe(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    const auto* l = qobject_cast<const QLabel*>(w);
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
            b       ? b->text()
                : l ? l->text()
                    : QString());
}

class LayoutTest : public ScreensTest, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        window.reset();
        platform::Device::setWindowSize({});
        ScreensTest::TearDown();
    }

    // Opens the screen under test in a window of the desktop's size and answers the
    // widget that holds what is shown (the screen, the card or the sheet).
    QWidget* open(const Desktop& desktop, Shown shown)
    {
        platform::Device::setIdiom(desktop.idiom);
        platform::Device::setWindowSize(desktop.window);
        window = std::make_unique<platform::Window>();
        window->resize(desktop.window);
        auto* menu = qobject_cast<KVMainViewController*>(mainStoryboard().instantiateInitialViewController());
        window->setRootViewController(menu);
        window->show();
        pump();
        switch (shown) {
        case Shown::Menu: return menu;
        case Shown::SignIn: {
            auto* card = new platform::GameCenterSignInView;
            card->presentOver(menu);
            pump();
            return card;
        }
        case Shown::Game:
        case Shown::GameStarted:
        case Shown::Pause: {
            menu->btnPlay()->click();
            pump();
            auto* game = qobject_cast<KVGameViewController*>(top());
            if (shown == Shown::GameStarted)
                game->btnStart()->click();
            if (shown == Shown::Pause)
                game->btnPause()->click();
            pump();
            return top();
        }
        case Shown::EndWithName:
        case Shown::EndWithoutName: {
            menu->btnPlay()->click();
            pump();
            KVCoreDataManager& store = KVCoreDataManager::shared();
            store.atualizarDefaultName(QStringLiteral("Put your name here"));
            store.loadAllRecordes();
            // A score of 0 never enters the ranking, so no name is asked for.
            store.newClassicoWithScore(shown == Shown::EndWithName ? 500 : 0);
            top()->presentViewController(
                mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVEndViewController")), true);
            pump();
            return top();
        }
        case Shown::Ranking:
        case Shown::Leaderboard: {
            menu->btnRanking()->click();
            pump();
            if (shown == Shown::Leaderboard) {
                qobject_cast<KVRankingViewController*>(top())->btnGameCenter()->click();
                pump();
            }
            return top();
        }
        case Shown::About:
        case Shown::StoreSheet: {
            menu->btnAbout()->click();
            pump();
            auto* about = qobject_cast<KVAboutViewController*>(top());
            if (shown == Shown::About)
                return about;
            about->btnMoreApps()->click();
            pump();
            return about->findChild<platform::StoreProductSheet*>();
        }
        }
        return nullptr;
    }
};

TEST_P(LayoutTest, EveryControlIsWholeInsideTheWindowAndClearOfTheOthers)
{
    const auto& [desktop, shown] = GetParam();
    QWidget* holder = open(desktop, shown);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->isVisible());

    // A sheet is a window of its own; it must fit on the game's window all the same.
    const bool ownWindow = holder->isWindow();
    QWidget* frame = ownWindow ? holder : window.get();
    if (ownWindow) {
        EXPECT_LE(holder->width(), desktop.window.width());
        EXPECT_LE(holder->height(), desktop.window.height());
    }

    QList<QWidget*> controls;
    for (QWidget* w : holder->findChildren<QWidget*>()) {
        if (isControl(w) && w->isVisibleTo(holder) && !insideClippingOwner(w, holder))
            controls << w;
    }
    ASSERT_FALSE(controls.isEmpty());

    // The screens lie in the middle of the window, in the idiom's proportions.
    const QRect room = ownWindow ? frame->rect() : window->screenArea();
    for (QWidget* w : controls) {
        const QRect r(w->mapTo(frame, QPoint(0, 0)), w->size());
        EXPECT_TRUE(room.contains(r)) << describe(w).toStdString() << " at " << r.x() << "," << r.y() << " "
                                      << r.width() << "x" << r.height();
        // Squeezed below what its text or image needs, a control shows it cut.
        // The advertisement and the like control keep their fixed size in their
        // slot, so the slot must hold them.
        if (holdsFixedControl(w)) {
            for (QWidget* inner : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_TRUE(w->rect().contains(inner->geometry()))
                    << describe(w).toStdString() << " cuts what it holds: " << inner->width() << "x" << inner->height()
                    << " in a slot of " << w->width() << "x" << w->height();
            }
        }
        // The advertisement is drawn smaller by the window's one factor, once.
        if (auto* banner = qobject_cast<KVBannerView*>(w)) {
            const QSize ad = platform::Device::isPhone() ? QSize(320, 50) : QSize(728, 90);
            EXPECT_EQ(banner->bannerView()->size(),
                QSize(platform::Device::scaled(ad.width()), platform::Device::scaled(ad.height())));
        }
        const QSize need = w->minimumSizeHint();
        if (!qobject_cast<QAbstractItemView*>(w) && !holdsFixedControl(w)) {
            EXPECT_GE(w->width(), need.width()) << describe(w).toStdString();
            EXPECT_GE(w->height(), need.height()) << describe(w).toStdString();
        }
    }
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (qobject_cast<KVPegaVaretasView*>(a) || qobject_cast<KVPegaVaretasView*>(b) || a->isAncestorOf(b)
                || b->isAncestorOf(a))
                continue;
            const QRect ra(a->mapTo(frame, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(frame, QPoint(0, 0)), b->size());
            EXPECT_FALSE(ra.intersects(rb)) << describe(a).toStdString() << " overlaps " << describe(b).toStdString();
        }
    }

    // A ranking table shows at least its first row whole, below its header.
    for (auto* table : holder->findChildren<KVTableRankingView*>()) {
        if (!table->isVisibleTo(holder) || table->model()->rowCount() == 0)
            continue;
        const QRect row = table->visualRect(table->model()->index(0, 0));
        EXPECT_TRUE(table->viewport()->rect().contains(row))
            << "first row at " << row.y() << "+" << row.height() << " in " << table->viewport()->height();
        QWidget* header = table->sectionHeader();
        if (header && header->isVisible()) {
            const QPoint headerAt = table->viewport()->mapFromGlobal(header->mapToGlobal(QPoint(0, 0)));
            EXPECT_FALSE(QRect(headerAt, header->size()).intersects(row)) << "the header lies on the first row";
        }
    }
}

const Desktop kDesktops[] = {
    {platform::Idiom::Tablet, {768, 1024}},
    {platform::Idiom::Tablet, {768, 720}},
    {platform::Idiom::Tablet, {768, 552}},
    {platform::Idiom::Tablet, {640, 480}},
    {platform::Idiom::Tablet, {1920, 1080}}, // full screen on a wide desktop
    {platform::Idiom::Tablet, {900, 1600}},  // a tall window
    {platform::Idiom::Phone, {320, 568}},
    {platform::Idiom::Phone, {320, 480}},
    {platform::Idiom::Phone, {1366, 768}},
};

INSTANTIATE_TEST_SUITE_P(Desktops, LayoutTest,
    ::testing::Combine(::testing::ValuesIn(kDesktops),
        ::testing::Values(Shown::Menu, Shown::SignIn, Shown::Game, Shown::GameStarted, Shown::Pause, Shown::EndWithName,
            Shown::EndWithoutName, Shown::Ranking, Shown::Leaderboard, Shown::About, Shown::StoreSheet)),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Desktop desktop = std::get<0>(info.param);
        const Shown shown = std::get<1>(info.param);
        return std::string(desktop.idiom == platform::Idiom::Phone ? "Phone" : "Tablet")
            + std::to_string(desktop.window.width()) + "x" + std::to_string(desktop.window.height()) + "_"
            + nameOf(shown);
    });

// Whatever window a player gives the game, the table is the idiom's, in points:
// the same deal, the same crossings, comparable records. The window only changes
// the factor it is drawn at and the band around it.
struct TableCase {
    platform::Idiom idiom;
    QSize window;
    QSizeF table; // in points
};

const TableCase kTables[] = {
    {platform::Idiom::Tablet, {1366, 768}, {768, 934}},
    {platform::Idiom::Tablet, {1366, 720}, {768, 934}}, // maximised under a title bar
    {platform::Idiom::Tablet, {768, 720}, {768, 934}},
    {platform::Idiom::Tablet, {1024, 600}, {768, 934}},
    {platform::Idiom::Tablet, {640, 480}, {768, 934}},
    // Also a 4K desktop at 200 %: its window has 1920 x 1080 device-independent pixels.
    {platform::Idiom::Tablet, {1920, 1080}, {768, 934}},
    {platform::Idiom::Tablet, {3840, 2160}, {768, 934}},
    {platform::Idiom::Tablet, {900, 1600}, {768, 934}},
    {platform::Idiom::Phone, {1366, 768}, {320, 518}},
    {platform::Idiom::Phone, {320, 480}, {320, 518}},
    {platform::Idiom::Phone, {1920, 1080}, {320, 518}},
};

class TableTest : public ScreensTest {
protected:
    void TearDown() override
    {
        window.reset();
        ScreensTest::TearDown();
    }
};

TEST_F(TableTest, TheTableIsTheIdiomsInPointsInEveryWindowAndClicksLandOnTheStickDrawn)
{
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .arg(c.idiom == platform::Idiom::Phone ? "phone" : "tablet")
                         .toStdString());
        KVGameViewController* game = openGame(c.idiom, c.window);
        ASSERT_NE(game, nullptr);
        KVPegaVaretasView* field = game->pegaVaretasGame();

        // The screens keep the idiom's proportions, centred; the rest is the band.
        const QRect area = game->geometry();
        const QSize idiom = platform::Device::screenSize();
        EXPECT_NEAR(double(area.width()) / area.height(), double(idiom.width()) / idiom.height(), 0.01);
        EXPECT_TRUE(area.width() == c.window.width() || area.height() == c.window.height());
        EXPECT_NEAR(area.center().x(), QRect(QPoint(), c.window).center().x(), 1);
        EXPECT_NEAR(area.center().y(), QRect(QPoint(), c.window).center().y(), 1);

        EXPECT_EQ(field->frameInPoints().size(), c.table);
        EXPECT_EQ(field->sceneRect().size(), c.table);
        // The deal spreads over that table: a quarter stick in from its edges.
        const double quarter = field->larguraVareta() * 0.25;
        const double half = field->larguraVareta() * 0.5;
        const Rect limits = field->limitesParaVaretas();
        EXPECT_EQ(limits.x, quarter);
        EXPECT_EQ(limits.width, c.table.width() - half);
        EXPECT_EQ(limits.height, c.table.height() - half);
        // Drawn at the window's one factor, filling the screen's width.
        const double scale = platform::Device::scale();
        EXPECT_NEAR(field->width(), c.table.width() * scale, 1);
        EXPECT_NEAR(field->height(), c.table.height() * scale, 2);

        // A click where the top stick is drawn, found through the window as the
        // player's pointer finds it, picks that stick.
        StickItem* topStick = field->stickItems().last();
        const int tag = topStick->tag();
        const QPoint inField = field->mapFromScene(topStick->pos());
        const QPoint inWindow = field->viewport()->mapTo(window.get(), inField);
        QWidget* under = window->childAt(inWindow);
        ASSERT_EQ(under, field->viewport());
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), inWindow));
        EXPECT_EQ(field->stickItem(tag), nullptr);
        window.reset();
    }
}

// The green +45 of a cleared board rises from the table's middle, at any factor.
TEST_F(TableTest, TheClearedBoardsExtraTimeStartsAtTheTablesCentre)
{
    for (const QSize size : {QSize(768, 720), QSize(1920, 1080), QSize(768, 1024)}) {
        SCOPED_TRACE(size.width());
        KVGameViewController* game = openGame(platform::Idiom::Tablet, size);
        ASSERT_NE(game, nullptr);
        if (size == QSize(768, 720)) {
            EXPECT_NEAR(platform::Device::scale(), 0.703, 0.001);
        }
        KVPegaVaretasView* field = game->pegaVaretasGame();
        // Taken from the top down, every stick is free when its turn comes.
        const QList<StickItem*> sticks = field->stickItems();
        for (auto it = sticks.rbegin(); it != sticks.rend(); ++it)
            field->btnTouched(*it);
        KVGlowLabel* extra = nullptr;
        for (QGraphicsItem* item : field->tableItems()) {
            auto* label = dynamic_cast<KVGlowLabel*>(static_cast<QGraphicsObject*>(item));
            if (label && label->text() == QStringLiteral("+45"))
                extra = label;
        }
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->pos(), QPointF(384, 467));
        window.reset();
    }
}

// A window the player resizes draws the same table at the new factor, whole.
TEST_F(TableTest, ResizingTheWindowRedrawsEveryScreenAtTheNewFactor)
{
    KVGameViewController* game = openGame(platform::Idiom::Tablet, QSize(768, 1024));
    ASSERT_NE(game, nullptr);
    KVPegaVaretasView* field = game->pegaVaretasGame();
    const QSize banner = game->bannerView()->size();
    const int tag = field->stickItems().last()->tag();
    for (const QSize size : {QSize(640, 480), QSize(1920, 1080), QSize(768, 1024)}) {
        window->resize(size);
        pump();
        const double scale = platform::Device::scale();
        EXPECT_EQ(game->geometry(), platform::Device::screenArea(size));
        EXPECT_EQ(field->frameInPoints().size(), QSizeF(768, 934));
        EXPECT_NEAR(field->width(), 768 * scale, 1);
        EXPECT_NEAR(game->bannerView()->height(), 90 * scale, 1);
        EXPECT_EQ(field->stickItem(tag)->tag(), tag); // the board stays as it was dealt
    }
    EXPECT_EQ(game->bannerView()->size(), banner);
}

// Catches what Qt says of a style sheet it cannot read: the look would silently fall
// back to plain buttons.
class SheetWarnings {
public:
    SheetWarnings() { previous = qInstallMessageHandler(&SheetWarnings::handle); }
    ~SheetWarnings() { qInstallMessageHandler(previous); }
    static inline QStringList caught;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QStringLiteral("Could not parse stylesheet")))
            caught << message;
        else if (previous)
            previous(type, context, message);
    }
    static inline QtMessageHandler previous = nullptr;
};

// The menu keeps its look at every factor, with the larger images where the window
// draws more than one pixel a point, also after a resize.
TEST_F(TableTest, TheMenuKeepsItsLookAtEveryFactor)
{
    SheetWarnings warnings;
    SheetWarnings::caught.clear();
    platform::Device::setIdiom(platform::Idiom::Tablet);
    window = std::make_unique<platform::Window>();
    window->resize(768, 1024);
    auto* menu = qobject_cast<KVMainViewController*>(mainStoryboard().instantiateInitialViewController());
    window->setRootViewController(menu);
    window->show();
    pump();
    for (const QSize size : {QSize(1920, 1080), QSize(640, 480), QSize(3840, 2160), QSize(768, 1024)}) {
        window->resize(size);
        pump();
        const double scale = platform::Device::scale();
        EXPECT_TRUE(SheetWarnings::caught.isEmpty()) << SheetWarnings::caught.join('\n').toStdString();
        EXPECT_GE(menu->btnPlay()->height(), qRound(60 * scale)) << size.width();
        EXPECT_EQ(menu->styleSheet().contains(QStringLiteral("Button_Board@2x.png")), scale > 1) << size.width();
        EXPECT_EQ(menu->imageLogo()->width(), qRound(460 * scale)) << size.width();
        // An image drawn at more than a pixel a point comes from its larger copy,
        // measuring the same in points.
        const QPixmap wood = platform::bundleImage(QStringLiteral("Texture_Wood"));
        EXPECT_EQ(wood.devicePixelRatio(), scale > 1 ? 2.0 : 1.0) << size.width();
        EXPECT_EQ(wood.deviceIndependentSize(), QSizeF(256, 256));
    }
}

} // namespace
