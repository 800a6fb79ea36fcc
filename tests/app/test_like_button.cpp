/*
 * Checks that KVFBLikeButton holds exactly one platform::SocialLikeControl, aimed at the page set
 * in the config, pinned at its top-left corner and never resized with the view. It also checks
 * that a tap on such a control opens its https page through the desktop URL handler, and that a
 * non-https object ID opens nothing that handler sees. PageCatcher stands in for the browser, so
 * each opened address is recorded instead of being shown.
 */
#include "platform/clients/SocialNetwork.h"
#include "platform/storage/Config.h"
#include "services/KVFBLikeButton.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class PageCatcher : public QObject {
    Q_OBJECT
public:
    // With this object registered for the https scheme, QDesktopServices::openUrl calls open()
    // with each https URL instead of starting a browser. The destructor removes the handler so
    // later tests are not caught by a dead catcher.
    PageCatcher() { QDesktopServices::setUrlHandler("https", this, "open"); }
    ~PageCatcher() override { QDesktopServices::unsetUrlHandler("https"); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Sends a full left click synchronously, press then release. The release passes Qt::NoButton as
// the buttons still held, because nothing is down once the button is let go.
void touch(QWidget* widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(LikeButton, HoldsOneLikeControlForTheGamesPageAtItsCorner)
{
    KVFBLikeButton view;
    view.setGeometry(40, 40, 300, 120);
    view.show();
    const auto controls = view.findChildren<platform::SocialLikeControl*>();
    ASSERT_EQ(controls.size(), 1);
    // Counting every QObject child, not just controls, shows the view adds no layout or other
    // helper alongside the like control.
    ASSERT_EQ(view.children().size(), 1);
    const auto* like = controls.first();
    const QString page = platform::configValue("likebutton", "pageURL");
    EXPECT_TRUE(page.startsWith("https://"));
    EXPECT_EQ(like->objectID(), page);
    EXPECT_FALSE(view.autoFillBackground());

    // Resizing from 300x120 to 500x200 must leave this rectangle, anchored at (0, 0), unchanged.
    const QRect before = like->geometry();
    EXPECT_EQ(before.topLeft(), QPoint(0, 0));
    view.resize(500, 200);
    EXPECT_EQ(like->geometry(), before) << "the control is not resized or centred with the view";
}

TEST(LikeButton, ATouchOpensTheGamesPageAndNothingElse)
{
    PageCatcher catcher;
    platform::SocialLikeControl like;
    like.setObjectID("https://galdrent.example/mirrel");
    touch(&like, QPointF(5, 5));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("https://galdrent.example/mirrel")});

    // The catcher only receives https URLs, so the count staying at 1 shows that this tap neither
    // reopened the earlier page nor sent any https address.
    like.setObjectID("file:///etc/passwd");
    touch(&like, QPointF(5, 5));
    EXPECT_EQ(catcher.opened.size(), 1);
}

} // namespace

#include "test_like_button.moc"
