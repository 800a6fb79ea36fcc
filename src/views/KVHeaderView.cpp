#include "views/KVHeaderView.h"

#include "platform/Device.h"

#include <QLabel>
#include <QPainter>

KVHeaderView::KVHeaderView(QWidget* parent) : QWidget(parent) {}

KVHeaderView* KVHeaderView::newHeaderViewWithTitle_tableWidth(const QString& title, float tableWidth)
{
    const bool phone = Device::isPhone();
    // A window smaller than the idiom's screen draws the header smaller by one factor.
    const auto scale = float(Device::scale());
    const float h = (phone ? 40.f : 80.f) * scale;
    const float m = (phone ? 15.f : 30.f) * scale;
    const float lh = (phone ? 20.f : 40.f) * scale;
    const float b = (phone ? 4.f : 8.f) * scale;
    const int fontSize = Device::scaled(phone ? 16 : 26);

    auto* header = new KVHeaderView;
    header->setGeometry(0, 0, int(tableWidth), int(h));

    auto* label = new QLabel(header);
    label->setGeometry(int(m), int(h - lh - b), int(tableWidth - 2.f * m), int(lh));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(title.toUpper());
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(fontSize);
    font.setBold(true);
    label->setFont(font);
    header->setTitleLabel(label);
    return header;
}

void KVHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.4f));
}
