/*
 * Keeps one look for the whole process, replaced whole by setServiceLook; each accessor uses the
 * part handed in and falls back to a plain result when that part is unset.
 */
#include "platform/ui/ServiceLook.h"

#include <QLocale>

namespace platform {
namespace {

ServiceLook& current()
{
    static ServiceLook look;
    return look;
}

} // namespace

void setServiceLook(ServiceLook look)
{
    current() = std::move(look);
}

void dressServiceView(QWidget* view)
{
    if (current().dress)
        current().dress(view);
}

QBrush serviceBackground(const QBrush& plain)
{
    return current().background.style() == Qt::NoBrush ? plain : current().background;
}

QString serviceScoreText(int64_t score)
{
    return current().scoreText ? current().scoreText(score) : QString::number(score);
}

QString serviceDateText(const QDateTime& utc)
{
    // The date is taken only after converting to local time, so it is the player's own day rather
    // than the UTC one.
    return current().dateText ? current().dateText(utc)
                              : QLocale().toString(utc.toLocalTime().date(), QLocale::ShortFormat);
}

} // namespace platform
