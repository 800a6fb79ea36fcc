#include "views/KVViewController.h"

#include "platform/system/Bundle.h"
#include "views/Style.h"

#include <QPalette>

KVViewController::KVViewController(QWidget* parent)
    : platform::ViewController(parent)
{
}

void KVViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The wood is tiled across the whole screen, whatever its size.
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(platform::bundleImage(QStringLiteral("Texture_Wood"))));
    setPalette(palette);
}

void KVViewController::viewDidChangeScale()
{
    Style::refit(this);
}
