#include "views/Style.h"

#include "platform/Bundle.h"
#include "platform/Device.h"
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
    auto one = [](int v) { return v >= QWIDGETSIZE_MAX ? v : Device::scaled(v); };
    return QSize(one(size.width()), one(size.height()));
}

void scaleLayout(QLayout* layout)
{
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(
        Device::scaled(m.left()), Device::scaled(m.top()), Device::scaled(m.right()), Device::scaled(m.bottom()));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        grid->setHorizontalSpacing(Device::scaled(grid->horizontalSpacing()));
        grid->setVerticalSpacing(Device::scaled(grid->verticalSpacing()));
    } else if (layout->spacing() > 0) {
        layout->setSpacing(Device::scaled(layout->spacing()));
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem()) {
            const QSize hint = scaledSize(spacer->sizeHint());
            spacer->changeSize(hint.width(), hint.height(), spacer->sizePolicy().horizontalPolicy(),
                spacer->sizePolicy().verticalPolicy());
        }
    }
    layout->invalidate();
}

} // namespace

QString scaledSheet(const QString& sheet)
{
    if (Device::scale() >= 1.0)
        return sheet;
    static const QRegularExpression pixels(QStringLiteral("(\\d+)px"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : pixels.globalMatch(sheet)) {
        const int value = m.captured(1).toInt();
        out += sheet.mid(from, m.capturedStart() - from);
        // A line or a gap that the design has stays visible, however small the window.
        out += QString::number(value == 0 ? 0 : std::max(1, Device::scaled(value))) + QStringLiteral("px");
        from = m.capturedEnd();
    }
    return out + sheet.mid(from);
}

void fitToWindow(QWidget* screen)
{
    if (!screen->property("fittedToWindow").toBool() && Device::scale() < 1.0) {
        screen->setProperty("fittedToWindow", true);
        for (QLayout* layout : screen->findChildren<QLayout*>())
            scaleLayout(layout);
        if (screen->layout())
            scaleLayout(screen->layout());
        const QList<KVBannerView*> banners = screen->findChildren<KVBannerView*>();
        auto insideABanner = [&](QWidget* widget) {
            return std::any_of(banners.begin(), banners.end(),
                [widget](KVBannerView* banner) { return banner->isAncestorOf(widget); });
        };
        for (QWidget* widget : screen->findChildren<QWidget*>()) {
            // The like control keeps its own size, and its slot must hold it; a
            // banner already sized its advertisement for the window.
            if (qobject_cast<KVFBLikeButton*>(widget) || insideABanner(widget))
                continue;
            widget->setMinimumSize(scaledSize(widget->minimumSize()));
            widget->setMaximumSize(scaledSize(widget->maximumSize()));
        }
    }
    // The banner's slot in the layout is exactly the banner of the idiom.
    for (auto* banner : screen->findChildren<KVBannerView*>())
        banner->setFixedSize(banner->bannerView()->size());
}

void applyScreenStyle(QWidget* screen)
{
    fitToWindow(screen);
    const IdiomMetrics& metrics = IdiomMetrics::current();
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
    // Artwork keeps its shape: its size is fixed here for the idiom and the image fills it.
    for (auto* widget : screen->findChildren<QWidget*>()) {
        const QString image = widget->property("artwork").toString();
        if (image.isEmpty())
            continue;
        const QPixmap pixmap = platform::bundleImage(image);
        const bool large = widget->property("large").toBool();
        const int width = Device::scaled(qobject_cast<QAbstractButton*>(widget)
                ? (large ? metrics.largeTokenSize : metrics.tokenSize)
                : metrics.pictureWidth);
        const int height = pixmap.isNull() ? width : width * pixmap.height() / pixmap.width();
        widget->setFixedSize(width, height);
        sheet += QStringLiteral(" #%1 { border-image: url(:/images/%2.png) 0 0 0 0 stretch;"
                                " border: none; background: transparent; }")
                     .arg(widget->objectName(), image);
    }
    // The sound switch draws its own images; it only takes a token's size.
    for (auto* widget : screen->findChildren<QWidget*>()) {
        if (widget->property("sound").toBool())
            widget->setFixedSize(Device::scaled(metrics.tokenSize), Device::scaled(metrics.tokenSize));
    }
    // No caption is ever read as markup.
    for (auto* label : screen->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // A column of menu buttons is as wide as the idiom allows, centred by its layout.
    for (auto* widget : screen->findChildren<QWidget*>()) {
        if (widget->property("column").toBool())
            widget->setFixedWidth(Device::scaled(metrics.columnWidth));
    }
    screen->setStyleSheet(scaledSheet(sheet));
}

void applyServiceStyle(QWidget* view)
{
    for (auto* button : view->findChildren<QPushButton*>())
        button->setProperty("board", true);
    applyScreenStyle(view);
    const IdiomMetrics& metrics = IdiomMetrics::current();
    view->setStyleSheet(view->styleSheet()
        + scaledSheet(
            QStringLiteral(" QLabel { color: rgb(255, 244, 220); font-family: Helvetica; font-size: %1px; }"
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
    return QBrush(platform::bundleImage(QStringLiteral("Texture_Wood")));
}

} // namespace Style
