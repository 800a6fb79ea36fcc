// Every screen, built from the storyboard in windows of the sizes players' desktops
// leave the game, shows each of its controls whole, inside the window and clear of
// the others.
#include "ScreensFixture.h"

#include "platform/Device.h"
#include "platform/GameCenter.h"
#include "platform/StoreProductSheet.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVRankingViewController.h"
#include "services/KVBannerView.h"
#include "services/KVFBLikeButton.h"
#include "views/KVHeaderView.h"
#include "views/KVPegaVaretasView.h"
#include "views/KVTableRankingView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    Idiom idiom;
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
        Device::setWindowSize({});
        ScreensTest::TearDown();
    }

    // Opens the screen under test in a window of the desktop's size and answers the
    // widget that holds what is shown (the screen, the card or the sheet).
    QWidget* open(const Desktop& desktop, Shown shown)
    {
        Device::setIdiom(desktop.idiom);
        Device::setWindowSize(desktop.window);
        window = std::make_unique<Window>();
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
            return about->findChild<StoreProductSheet*>();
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

    const QRect room = frame->rect();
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
            const QSize ad = Device::isPhone() ? QSize(320, 50) : QSize(728, 90);
            EXPECT_EQ(banner->bannerView()->size(), QSize(Device::scaled(ad.width()), Device::scaled(ad.height())));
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
            EXPECT_FALSE(QRect(header->mapTo(table->viewport(), QPoint(0, 0)), header->size()).intersects(row))
                << "the header lies on the first row";
        }
    }
}

const Desktop kDesktops[] = {
    {Idiom::Tablet, {768, 1024}},
    {Idiom::Tablet, {768, 720}},
    {Idiom::Tablet, {768, 552}},
    {Idiom::Tablet, {640, 480}},
    {Idiom::Phone, {320, 568}},
    {Idiom::Phone, {320, 480}},
};

INSTANTIATE_TEST_SUITE_P(Desktops, LayoutTest,
    ::testing::Combine(::testing::ValuesIn(kDesktops),
        ::testing::Values(Shown::Menu, Shown::SignIn, Shown::Game, Shown::GameStarted, Shown::Pause, Shown::EndWithName,
            Shown::EndWithoutName, Shown::Ranking, Shown::Leaderboard, Shown::About, Shown::StoreSheet)),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Desktop desktop = std::get<0>(info.param);
        const Shown shown = std::get<1>(info.param);
        return std::string(desktop.idiom == Idiom::Phone ? "Phone" : "Tablet") + std::to_string(desktop.window.width())
            + "x" + std::to_string(desktop.window.height()) + "_" + nameOf(shown);
    });

} // namespace
