#include "platform/system/Device.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtGlobal>
#include <algorithm>
#include <atomic>

namespace platform {

namespace {
std::atomic<Idiom> currentIdiom{Idiom::Tablet};
std::atomic<int> windowWidth{0};
std::atomic<int> windowHeight{0};

// What the platform fixes for each idiom, in points: its screen and its banner.
struct IdiomScreen {
    QSize screen;
    QSize banner;
};
constexpr IdiomScreen kPhoneScreen{QSize(320, 568), QSize(320, 50)};
constexpr IdiomScreen kTabletScreen{QSize(768, 1024), QSize(728, 90)};

const IdiomScreen& idiomScreen(Idiom idiom)
{
    return idiom == Idiom::Phone ? kPhoneScreen : kTabletScreen;
}
} // namespace

Idiom Device::idiom()
{
    return currentIdiom.load();
}

void Device::setIdiom(Idiom idiom)
{
    currentIdiom.store(idiom);
}

QSize Device::screenSize(Idiom idiom)
{
    return idiomScreen(idiom).screen;
}

QSize Device::bannerSize(Idiom idiom)
{
    return idiomScreen(idiom).banner;
}

void Device::setWindowSize(QSize size)
{
    windowWidth.store(size.isValid() ? size.width() : 0);
    windowHeight.store(size.isValid() ? size.height() : 0);
}

QSize Device::windowSize()
{
    const QSize window(windowWidth.load(), windowHeight.load());
    return window.isEmpty() ? screenSize() : window;
}

double Device::scale()
{
    const QSize screen = screenSize();
    const QSize window = windowSize();
    return std::min(double(window.width()) / screen.width(), double(window.height()) / screen.height());
}

QRect Device::screenArea(QSize window)
{
    const QSize screen = screenSize();
    if (window.isEmpty())
        return QRect(QPoint(0, 0), screen);
    const QSize area = screen.scaled(window, Qt::KeepAspectRatio);
    return QRect(QPoint((window.width() - area.width()) / 2, (window.height() - area.height()) / 2), area);
}

int Device::scaled(double points)
{
    return qRound(points * scale());
}

int Device::scaledText(double points)
{
    return std::max(scaled(points), smallTextPixels());
}

int Device::smallTextPixels()
{
    // Some desktops call 6 points readable; below 10 pixels a date or a subtitle is
    // a smudge on the wood, so that is the least the game goes down to.
    constexpr int kLeastPixels = 10;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return kLeastPixels;
    const QFontInfo small(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    return std::max(kLeastPixels, small.pixelSize());
}

} // namespace platform
