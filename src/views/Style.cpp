/*
 * Fits screens that were laid out in design points to the window's factor. The first fitting
 * stores a layout's margins, spacing and spacers, a widget's minimum and maximum size, and a
 * widget's style sheet as dynamic properties, and every later fitting scales from those stored
 * values, so successive factor changes do not compound. applyScreenStyle builds the game's shared
 * sheet and marks the screen, so that refit also resizes its artwork, sound switch and menu
 * column. applyServiceStyle adds rules for service views on top of that sheet. Every sheet passes
 * through scaledSheet, which swaps in higher-density image files and scales each px figure.
 */
#include "views/Style.h"

#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "platform/ui/LiveChildren.h"
#include "services/KVBannerView.h"
#include "services/KVFBLikeButton.h"
#include "views/IdiomMetrics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace Style {

namespace {

QSize scaledSize(QSize size)
{
    // QWIDGETSIZE_MAX means no limit and is left alone, so an unbounded maximum stays unbounded.
    auto one = [](int v) { return v >= QWIDGETSIZE_MAX ? v : platform::Device::scaled(v); };
    return QSize(one(size.width()), one(size.height()));
}

// A layout's own sizes as the layout file gives them, kept on the layout the first
// time the screen is fitted, so every later factor starts from them again.
void keepDesign(QLayout* layout)
{
    // Once stored, the design values are never overwritten, so they stay the layout file's own
    // values and not scaled ones.
    if (layout->property("designMargins").isValid())
        return;
    layout->setProperty("designMargins", QVariant::fromValue(layout->contentsMargins()));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // A grid keeps its horizontal and vertical spacing apart; any other layout stores its one
        // spacing twice.
        layout->setProperty("designSpacing", QSize(grid->horizontalSpacing(), grid->verticalSpacing()));
    } else {
        layout->setProperty("designSpacing", QSize(layout->spacing(), layout->spacing()));
    }
    QVariantList spacers;
    for (int i = 0; i < layout->count(); ++i) {
        QSpacerItem* spacer = layout->itemAt(i)->spacerItem();
        // An invalid QVariant stands in for each non-spacer item, so list positions keep matching
        // item positions.
        spacers << (spacer ? QVariant(spacer->sizeHint()) : QVariant());
    }
    layout->setProperty("designSpacers", spacers);
}

void scaleLayout(QLayout* layout)
{
    keepDesign(layout);
    const auto m = layout->property("designMargins").value<QMargins>();
    layout->setContentsMargins(platform::Device::scaled(m.left()), platform::Device::scaled(m.top()),
        platform::Device::scaled(m.right()), platform::Device::scaled(m.bottom()));
    const QSize spacing = layout->property("designSpacing").toSize();
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        grid->setHorizontalSpacing(platform::Device::scaled(spacing.width()));
        grid->setVerticalSpacing(platform::Device::scaled(spacing.height()));
    } else if (spacing.width() > 0) {
        layout->setSpacing(platform::Device::scaled(spacing.width()));
    }
    const QVariantList spacers = layout->property("designSpacers").toList();
    // Bounded by both counts, so items added after the design was stored are skipped instead of
    // read past the list.
    for (int i = 0; i < layout->count() && i < spacers.size(); ++i) {
        QSpacerItem* spacer = layout->itemAt(i)->spacerItem();
        if (spacer && spacers[i].isValid()) {
            // A spacer keeps its size policies and takes the scaled design hint; an unbounded side
            // stays unbounded through scaledSize.
            const QSize hint = scaledSize(spacers[i].toSize());
            spacer->changeSize(hint.width(), hint.height(), spacer->sizePolicy().horizontalPolicy(),
                spacer->sizePolicy().verticalPolicy());
        }
    }
    // Invalidating makes the layout recompute with the new margins, spacing and spacer sizes.
    layout->invalidate();
}

// The same for a widget's smallest and largest size.
void scaleLimits(QWidget* widget)
{
    // Both limits are stored together on the first call and read back on every later call.
    if (!widget->property("designMinimumSize").isValid()) {
        widget->setProperty("designMinimumSize", widget->minimumSize());
        widget->setProperty("designMaximumSize", widget->maximumSize());
    }
    widget->setMinimumSize(scaledSize(widget->property("designMinimumSize").toSize()));
    widget->setMaximumSize(scaledSize(widget->property("designMaximumSize").toSize()));
}

// The artwork, the sound switch and the column of menu buttons take the idiom's
// sizes at the window's factor.
void sizeStyledWidgets(QWidget* screen)
{
    const IdiomMetrics& metrics = IdiomMetrics::current();
    platform::forEachLiveChild<QWidget>(screen, [&metrics](QWidget* widget) {
        // Artwork keeps its shape: its size is fixed here for the idiom and the image fills it.
        const QString image = widget->property("artwork").toString();
        if (!image.isEmpty()) {
            const QPixmap pixmap = platform::bundleImage(image);
            const bool large = widget->property("large").toBool();
            // Buttons take a token size, the larger one when marked large; other artwork takes the
            // picture width.
            const int width = platform::Device::scaled(qobject_cast<QAbstractButton*>(widget)
                    ? (large ? metrics.largeTokenSize : metrics.tokenSize)
                    : metrics.pictureWidth);
            // Height follows the image's proportions with integer division: a width of 100 on a
            // 200x80 image gives 100*80/200 = 40. A missing image gives a square.
            const int height = pixmap.isNull() ? width : width * pixmap.height() / pixmap.width();
            widget->setFixedSize(width, height);
        }
        // The sound switch draws its own images; it only takes a token's size.
        if (widget->property("sound").toBool())
            widget->setFixedSize(
                platform::Device::scaled(metrics.tokenSize), platform::Device::scaled(metrics.tokenSize));
        // A column of menu buttons is as wide as the idiom allows, centred by its layout.
        if (widget->property("column").toBool())
            widget->setFixedWidth(platform::Device::scaled(metrics.columnWidth));
    });
}

QString scaledPixels(const QString& sheet)
{
    // Every run of digits directly before px is rewritten, wherever it stands in the sheet.
    static const QRegularExpression pixels(QStringLiteral("(\\d+)px"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : pixels.globalMatch(sheet)) {
        const int value = m.captured(1).toInt();
        out += sheet.mid(from, m.capturedStart() - from);
        // A line or a gap that the design has stays visible, however small the window.
        out += QString::number(value == 0 ? 0 : std::max(1, platform::Device::scaled(value))) + QStringLiteral("px");
        from = m.capturedEnd();
    }
    // The text after the last match is appended unchanged.
    return out + sheet.mid(from);
}

// Every image of the sheet in the copy that the window draws sharply; a larger copy
// takes its slices (the four figures after it) in its own pixels.
QString sharpArt(const QString& sheet)
{
    // Captures the image name and, when present, the four slice figures that follow the closing
    // bracket.
    static const QRegularExpression images(QStringLiteral(":/images/(\\w+)\\.png\\)((?:\\s+\\d+){4})?"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : images.globalMatch(sheet)) {
        int density = 1;
        // The density of the file chosen for the window is reported through the pointer.
        const QString file = platform::bundleImageFile(m.captured(1), &density);
        // The match is left out of the output here without moving from, so the next copied stretch
        // carries its text through unchanged.
        if (density == 1)
            continue;
        // Quoted: a style sheet does not read an @ in a bare address.
        out += sheet.mid(from, m.capturedStart() - from) + QStringLiteral("\"%1\")").arg(file);
        // Slices are scaled to the copy's own pixels: 24 24 24 24 with a density of 2 becomes 48
        // 48 48 48.
        for (const QString& slice : m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out += QStringLiteral(" ") + QString::number(slice.toInt() * density);
        from = m.capturedEnd();
    }
    return out + sheet.mid(from);
}

} // namespace

QString scaledSheet(const QString& sheet)
{
    const QString art = sharpArt(sheet);
    // At factor 1 the px figures already fit, so only the image swap applies.
    if (platform::Device::scale() == 1.0)
        return art;
    return scaledPixels(art);
}

void setScaledStyleSheet(QWidget* widget, const QString& sheet)
{
    // The unscaled sheet is stored so refit can scale it again from the design values.
    widget->setProperty("designStyleSheet", sheet);
    widget->setStyleSheet(scaledSheet(sheet));
}

void fitToWindow(QWidget* screen)
{
    // Calling scaleLayout twice on one layout does no harm, since each call starts again from the
    // stored design values.
    platform::forEachLiveChild<QLayout>(screen, scaleLayout);
    if (screen->layout())
        scaleLayout(screen->layout());
    // Walks up the parents as far as the screen, looking for a banner above the widget.
    auto insideABanner = [screen](QWidget* widget) {
        for (QWidget* above = widget->parentWidget(); above && above != screen; above = above->parentWidget()) {
            if (qobject_cast<KVBannerView*>(above))
                return true;
        }
        return false;
    };
    platform::forEachLiveChild<QWidget>(screen, [&](QWidget* widget) {
        // The like control keeps its own size, and its slot must hold it; a
        // banner sizes its advertisement for the window itself.
        if (!qobject_cast<KVFBLikeButton*>(widget) && !insideABanner(widget) && !qobject_cast<KVBannerView*>(widget))
            scaleLimits(widget);
    });
    // The banner's slot in the layout is exactly the banner of the idiom.
    platform::forEachLiveChild<KVBannerView>(screen, [](KVBannerView* banner) {
        // The banner takes its constraints first, then is fixed to its inner view's size so its
        // layout slot matches exactly.
        banner->addBannerConstraints();
        banner->setFixedSize(banner->bannerView()->size());
    });
}

void refit(QWidget* screen)
{
    fitToWindow(screen);
    // Only screens marked by applyScreenStyle have styled widgets to resize.
    if (screen->property("screenStyled").toBool())
        sizeStyledWidgets(screen);
    // Only widgets whose sheet was set through setScaledStyleSheet carry a design sheet; sheets
    // set any other way are left as they are.
    auto restyle = [](QWidget* widget) {
        const QVariant sheet = widget->property("designStyleSheet");
        if (sheet.isValid())
            widget->setStyleSheet(scaledSheet(sheet.toString()));
    };
    restyle(screen);
    platform::forEachLiveChild<QWidget>(screen, restyle);
}

void applyScreenStyle(QWidget* screen)
{
    screen->setProperty("screenStyled", true);
    fitToWindow(screen);
    const IdiomMetrics& metrics = IdiomMetrics::current();
    // The arguments fill the lowest-numbered placeholder first: %1 button font, %2 button height,
    // %3 caption font (used twice), %4 title font, %5 side padding. All px figures here are design
    // points, and setScaledStyleSheet scales them.
    QString sheet
        = QStringLiteral("QPushButton[board=\"true\"] {"
                         "  border-image: url(:/images/Button_Board.png) 24 24 24 24 stretch;"
                         "  border-width: 12px; padding: 0px %5px; min-height: %2px;"
                         "  color: rgb(66, 32, 8); font-family: Helvetica; font-weight: bold; font-size: %1px; }"
                         "QPushButton[board=\"true\"]:pressed {"
                         "  border-image: url(:/images/Button_Board_Pressed.png) 24 24 24 24 stretch; }"
                         "QPushButton[board=\"true\"]:focus { outline: none; }"
                         "KVTextFieldRound { font-family: Helvetica; font-size: %3px; }"
                         "QLabel[caption=\"true\"] {"
                         "  color: rgb(255, 244, 220); background-color: rgba(44, 22, 6, 150); border-radius: 8px;"
                         "  padding: 2px 10px; font-family: Helvetica; font-weight: bold; font-size: %3px; }"
                         "QLabel[title=\"true\"] {"
                         "  color: rgb(255, 214, 90); background-color: rgba(44, 22, 6, 170); border-radius: 12px;"
                         "  padding: 4px 14px; font-family: Helvetica; font-weight: bold; font-size: %4px; }"
                         // The ranking tables scroll on a thin gold bar in a dark groove, no arrows.
                         "QScrollBar:vertical { background: rgba(44, 22, 6, 120); width: 8px; margin: 2px 0px;"
                         "  border: none; border-radius: 4px; }"
                         "QScrollBar::handle:vertical { background: rgb(255, 214, 90); min-height: 32px;"
                         "  border-radius: 4px; }"
                         "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed {"
                         "  background: rgb(255, 236, 160); }"
                         "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none;"
                         "  background: none; }"
                         "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
              .arg(metrics.buttonFont)
              .arg(metrics.buttonHeight)
              .arg(metrics.captionFont)
              .arg(metrics.titleFont)
              .arg(metrics.buttonSidePadding);
    // Each artwork widget gets its own rule, selected by its object name, that stretches its image
    // over it.
    for (auto* widget : screen->findChildren<QWidget*>()) {
        const QString image = widget->property("artwork").toString();
        if (!image.isEmpty()) {
            sheet += QStringLiteral(" #%1 { border-image: url(:/images/%2.png) 0 0 0 0 stretch;"
                                    " border: none; background: transparent; }")
                         .arg(widget->objectName(), image);
        }
    }
    // No caption is ever read as markup.
    for (auto* label : screen->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // Artwork and columns are sized before the sheet is applied, and the sheet's artwork rules
    // fill those fixed sizes.
    sizeStyledWidgets(screen);
    setScaledStyleSheet(screen, sheet);
}

void applyServiceStyle(QWidget* view)
{
    // Every push button is marked board, so the shared sheet's board button rules apply to it.
    for (auto* button : view->findChildren<QPushButton*>())
        button->setProperty("board", true);
    applyScreenStyle(view);
    // The sheet applyScreenStyle stored is read back unscaled, and the service rules are added to
    // it, so the whole sheet is scaled only once.
    const IdiomMetrics& metrics = IdiomMetrics::current();
    setScaledStyleSheet(view,
        view->property("designStyleSheet").toString()
            + (QStringLiteral(
                " QLabel { color: rgb(255, 244, 220); font-family: Helvetica; font-size: %1px; }"
                " QLabel#serviceTitle { color: rgb(255, 214, 90); font-weight: bold; font-size: %2px; }"
                " QLineEdit { background-color: white; color: black; border: 2px solid rgb(85, 85, 85);"
                "  border-radius: %3px; padding: 4px 10px; font-family: Helvetica; font-size: %1px; }"
                " QTableWidget { background: transparent; color: white; border: none;"
                "  gridline-color: rgba(255, 244, 220, 50); font-family: Helvetica; font-weight: bold;"
                "  font-size: %1px; }"
                " QHeaderView::section { background-color: rgba(44, 22, 6, 170); color: rgb(255, 214, 90);"
                "  border: none; padding: 4px 8px; font-family: Helvetica; font-weight: bold;"
                "  font-size: %4px; }")
                    .arg(metrics.captionFont)
                    .arg(metrics.serviceTitleFont)
                    .arg(metrics.serviceFieldRadius)
                    .arg(metrics.serviceHeadingFont)));
}

QBrush wood()
{
    // Each call makes a new brush on the bundled wood image.
    return QBrush(platform::bundleImage(QStringLiteral("Texture_Wood")));
}

} // namespace Style
