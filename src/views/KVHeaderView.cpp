/*
 * Builds and lays out a ranking section header. The factory makes the widget and a centred,
 * uppercase, plain-text title label, then layOutForTableWidth sizes both from the current idiom's
 * metrics times the window's factor. paintEvent fills the band with 40%-opaque white. Layout can
 * run again on the same header, and without a title label it sizes only the band.
 */
#include "views/KVHeaderView.h"

#include "platform/system/Device.h"
#include "views/IdiomMetrics.h"

#include <QLabel>
#include <QPainter>

KVHeaderView::KVHeaderView(QWidget* parent)
    : QWidget(parent)
{
}

KVHeaderView* KVHeaderView::newHeaderViewWithTitle_tableWidth(const QString& title, float tableWidth)
{
    auto* header = new KVHeaderView;
    auto* label = new QLabel(header);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(title.toUpper());
    header->setTitleLabel(label);
    header->layOutForTableWidth(tableWidth);
    return header;
}

void KVHeaderView::layOutForTableWidth(float tableWidth)
{
    const IdiomMetrics& metrics = IdiomMetrics::current();
    // The window draws the header at its one factor, larger or smaller.
    const auto scale = float(platform::Device::scale());
    const float h = float(metrics.rankingHeaderHeight) * scale;
    const float m = float(metrics.rankingHeaderSideMargin) * scale;
    const float lh = float(metrics.rankingHeaderTitleHeight) * scale;
    const float b = float(metrics.rankingHeaderTitleBottom) * scale;
    resize(int(tableWidth), int(h));
    if (!m_titleLabel)
        return;
    // The title spans the band less both side margins and sits b above its bottom: phone metrics
    // at factor 1 with width 320 put the label at (15, 16), 290 by 20, in a 40-high band.
    m_titleLabel->setGeometry(int(m), int(h - lh - b), int(tableWidth - 2.f * m), int(lh));
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(platform::Device::scaled(metrics.rankingHeaderFont));
    font.setBold(true);
    m_titleLabel->setFont(font);
}

void KVHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.4f));
}
