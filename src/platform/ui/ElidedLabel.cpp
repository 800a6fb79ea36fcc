/*
 * Shows a single line of plain text with breaks and tabs turned into spaces, elided on the right
 * to the label's width. Painting and displayedText inset by the same margin, so what is drawn is
 * what displayedText returns.
 */
#include "platform/ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace platform {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored horizontally: the label takes whatever width the layout gives, and the text is cut
    // to that.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::displayedText() const
{
    QString line = text();
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    const int width = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(line, Qt::ElideRight, std::max(0, width));
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Only the first 64 characters are measured and the width is capped at 200 pixels, so a long
    // name never asks for more room.
    return QSize(std::min(metrics.horizontalAdvance(text().left(64)), 200), metrics.height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    // Drawn as the player typed it: a string is never read as markup here.
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine, displayedText());
}

} // namespace platform
