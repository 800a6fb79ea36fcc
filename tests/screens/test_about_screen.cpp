/*
 * Tests the about screen that the main menu's About button opens. They cover its button titles,
 * which buttons hand web pages to the desktop or open a store sheet, which addresses
 * tentarAbrirUrl lets through, and how a store sheet loads an item or reports one it cannot load.
 * AboutTest adds openAbout, which clicks About and reads the top controller, and a UrlCatcher
 * member. That member records each http or https address in urls.opened instead of opening a
 * browser, so the tests compare that list.
 */
#include "ScreensFixture.h"

#include "platform/clients/StoreProductSheet.h"
#include "platform/system/Log.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVMainViewController.h"

#include <QLabel>
#include <QPushButton>

namespace {

class AboutTest : public ScreensTest {
protected:
    KVAboutViewController* openAbout()
    {
        auto* menu = qobject_cast<KVMainViewController*>(startGame());
        menu->btnAbout()->click();
        QApplication::processEvents();
        // Null when the screen on top is not the about screen, which is why each test checks the
        // result with ASSERT_NE before using it.
        return qobject_cast<KVAboutViewController*>(top());
    }
    QList<platform::StoreProductSheet*> sheets(QWidget* about) const
    {
        QList<platform::StoreProductSheet*> shown;
        // Only visible sheets count, so a sheet that was closed but is still a child of the about
        // screen does not count as shown.
        for (auto* sheet : about->findChildren<platform::StoreProductSheet*>())
            if (sheet->isVisible())
                shown.append(sheet);
        return shown;
    }
    // Built with the fixture, so its handlers are in place before the first click and are removed
    // when the test ends.
    UrlCatcher urls;
};

TEST_F(AboutTest, TitlesAreTheGamesOwnTexts)
{
    KVAboutViewController* about = openAbout();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->btnBack()->text(), QStringLiteral("Back to Menu"));
    EXPECT_EQ(about->btnRate()->text(), QStringLiteral("Rate Mirrel HD"));
    EXPECT_EQ(about->btnMoreApps()->text(), QStringLiteral("More Apps"));
    EXPECT_EQ(about->btnAboutKelvor()->text(), QStringLiteral("About Kelvor"));
    EXPECT_EQ(about->btnAboutOstravela()->text(), QStringLiteral("About Ostravela"));
}

TEST_F(AboutTest, WebButtonsOpenTheirPagesAndOnlyBackClosesTheScreen)
{
    KVAboutViewController* about = openAbout();
    ASSERT_NE(about, nullptr);
    about->btnAboutKelvor()->click();
    about->btnAboutOstravela()->click();
    // Rate is clicked as well, yet only the two about pages are expected in urls.opened, and none
    // of these clicks changes the top screen.
    about->btnRate()->click();
    QApplication::processEvents();
    EXPECT_EQ(urls.opened, (QList<QUrl>{QUrl("https://kelvor.example.com/"), QUrl("https://ostravela.example.com/")}));
    EXPECT_EQ(top(), about);

    about->btnMoreApps()->click();
    QApplication::processEvents();
    ASSERT_EQ(sheets(about).size(), 1);
    // sheets() is called again after each event pass because it rebuilds its list from visibility
    // every time.
    sheets(about).first()->doneButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(sheets(about).isEmpty());
    EXPECT_EQ(top(), about);

    about->btnBack()->click();
    QApplication::processEvents();
    EXPECT_NE(top(), about);
}

TEST_F(AboutTest, OnlyWebAddressesEverReachTheDesktop)
{
    KVAboutViewController* about = openAbout();
    ASSERT_NE(about, nullptr);
    // Every address here is refused: an empty one, plain text, schemes that are not web ones, and
    // web schemes without a host. None of them may reach the catcher.
    const char* refused[] = {"", "not an address", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c",
        "ftp://example.com/", "http://", "https:///nohost", "sms:123"};
    for (const char* address : refused)
        about->tentarAbrirUrl(QString::fromUtf8(address));
    EXPECT_TRUE(urls.opened.isEmpty());
    // An upper-case scheme with a query string and a bare host without a path are both accepted,
    // which gives exactly two opened addresses.
    about->tentarAbrirUrl(QStringLiteral("HTTPS://example.com/page?x=1"));
    about->tentarAbrirUrl(QStringLiteral("http://example.com"));
    EXPECT_EQ(urls.opened.size(), 2);
}

// Every text of the sheet has the room its wrapped lines need.
void expectEveryLineShown(const platform::StoreProductSheet& sheet)
{
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        // Empty labels need no room and are skipped. For every other label, the width must cover
        // its minimum hint, the height must cover heightForWidth at that width, and the geometry
        // must lie inside the sheet.
        if (label->text().isEmpty())
            continue;
        EXPECT_GE(label->width(), label->minimumSizeHint().width());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(sheet.rect().contains(label->geometry()));
    }
}

TEST_F(AboutTest, StoreSheetShowsTheItemOpensItsPageAndClosingLeavesTheAboutScreen)
{
    KVAboutViewController* about = openAbout();
    ASSERT_NE(about, nullptr);
    about->btnMoreApps()->click();
    QApplication::processEvents();
    ASSERT_EQ(sheets(about).size(), 1);
    platform::StoreProductSheet* sheet = sheets(about).first();
    // The sheet reports to the about screen and shows the fixed item's page once it has loaded.
    EXPECT_EQ(sheet->delegate(), about);
    EXPECT_TRUE(sheet->isLoaded());
    EXPECT_EQ(sheet->productPage(), QUrl("https://store.example.com/item/100200300"));
    expectEveryLineShown(*sheet);
    sheet->openButton()->click();
    // Open hands exactly the product page to the desktop, where urls catches it.
    EXPECT_EQ(urls.opened, QList<QUrl>{sheet->productPage()});

    // Escape or the window's close button closes it just as Done does.
    sheet->close();
    QApplication::processEvents();
    EXPECT_TRUE(sheets(about).isEmpty());
    EXPECT_EQ(top(), about);
}

TEST(StoreProductSheet, AnItemThatCannotBeLoadedIsReportedAndTheSheetStays)
{
    // Identifiers that are empty, not all digits, markup, or negative. Each one must make the load
    // fail.
    for (const char* identifier : {"", "12ab", "<img src=x>", "-5"}) {
        SCOPED_TRACE(identifier);
        // A fresh sheet for each identifier, so one failed load cannot carry into the next.
        platform::StoreProductSheet sheet;
        sheet.present();
        bool called = false;
        bool loadedFlag = true;
        QString error;
        sheet.loadProductWithParameters_completionBlock(
            {{platform::StoreProductSheet::ItemIdentifierParameter, QString::fromUtf8(identifier)}},
            [&](bool loaded, const QString& e) {
                called = true;
                loadedFlag = loaded;
                error = e;
            });
        EXPECT_FALSE(called) << "the store answers later, never inside the call";
        // One event pass is enough for the completion to run.
        QApplication::processEvents();
        EXPECT_TRUE(called);
        EXPECT_FALSE(loadedFlag);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(sheet.isLoaded());
        // After a failed load, Open stays disabled and every label still has the room its text
        // needs.
        EXPECT_FALSE(sheet.openButton()->isEnabled());
        expectEveryLineShown(sheet);
    }
}

} // namespace
