#include "views/KVViewController.h"

#include "platform/system/Bundle.h"
#include "views/Drawing.h"
#include "views/Style.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

KVViewController::KVViewController(QWidget* parent)
    : platform::ViewController(parent)
{
    // The wood is painted by the screen itself, at the pixels it is painted into
    // (a window's, or an image's the window is rendered into): a palette's brush
    // would be one image, scaled on every frame wherever the pixels differ. It
    // covers the screen, so nothing beneath is painted first.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KVViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The wood stays the screen's window brush, for what inherits the screen's
    // palette; the screen itself paints it in points (paintEvent).
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(platform::bundleImage(QStringLiteral("Texture_Wood"))));
    setPalette(palette);
}

void KVViewController::drawBackdrop(QPainter* painter, const QRect& area, const QPoint& origin) const
{
    Drawing::drawWood(painter, area, origin);
}

void KVViewController::paintEvent(QPaintEvent* event)
{
    // Only where no opaque part of the screen (the stick field) lies over it.
    QPainter painter(this);
    for (const QRect& area : event->region())
        Drawing::drawWood(&painter, area);
}

void KVViewController::viewDidChangeScale()
{
    Style::refit(this);
}
