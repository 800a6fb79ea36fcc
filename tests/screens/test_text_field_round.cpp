/*
 * Checks how KVTextFieldRound paints and sizes itself once a vertical layout has placed it at a
 * fixed height of 40. The drawing test reads pixels from a grab of the field, and the text test
 * checks that any text leaves the layout's size unchanged.
 */
#include "views/KVTextFieldRound.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A field laid out 40 points high, as the end screen's layout places it.
struct LaidOutField {
    // The host is shown and events are run so the layout has given the field its geometry before
    // any test reads it.
    LaidOutField()
    {
        host.resize(300, 100);
        auto* layout = new QVBoxLayout(&host);
        field = new KVTextFieldRound(&host);
        field->setFixedHeight(40);
        layout->addWidget(field);
        host.show();
        QApplication::processEvents();
    }
    QWidget host;
    KVTextFieldRound* field = nullptr;
};

TEST(KVTextFieldRound, IsAWhiteRoundedBoxWithADarkGreyRimAndKeepsItsFirstRadius)
{
    LaidOutField f;
    // Half of the 40-pixel height gives the 20-point radius.
    EXPECT_DOUBLE_EQ(f.field->cornerRadius(), 20.0);
    const QImage image = f.field->grab().toImage();
    const int midY = image.height() / 2;
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, midY)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(0, midY)), QColor(85, 85, 85));
    // The corner is cut round: the very corner pixel is not drawn.
    EXPECT_NE(QColor(image.pixel(0, 0)), QColor(85, 85, 85));

    // Were the radius worked out again from the new height it would become 30, but it stays 20.
    f.field->setFixedHeight(60);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.field->cornerRadius(), 20.0);
}

TEST(KVTextFieldRound, AnyNameIsKeptAsTypedAndNeverWidensTheField)
{
    LaidOutField f;
    const int width = f.field->width();
    // Markup, a very long run, non-BMP characters, an empty string and quote-laden text each have
    // to come back unchanged.
    const QString names[] = {QStringLiteral("<img src=x>"), QString(10000, QLatin1Char('W')),
        QStringLiteral("Jo\u00e3o \U0001F600\U0001F3B2"), QString(), QStringLiteral("'; DROP TABLE x;--")};
    for (const QString& name : names) {
        f.field->setText(name);
        QApplication::processEvents();
        EXPECT_EQ(f.field->text(), name);
        EXPECT_EQ(f.field->width(), width);
        EXPECT_EQ(f.field->height(), 40);
    }
}

} // namespace
