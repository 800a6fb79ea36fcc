#pragma once
#include <QRect>
#include <QSize>

namespace platform {

// The device idiom the game is laid out for. On the desktop the player picks it
// with --idiom phone|tablet; tablet is the default.
enum class Idiom { Phone, Tablet };

class Device {
public:
    static Idiom idiom();
    static void setIdiom(Idiom idiom);
    static bool isPhone() { return idiom() == Idiom::Phone; }

    // The screen size, in points, of the idiom: the size of the game's window.
    static QSize screenSize(Idiom idiom);
    static QSize screenSize() { return screenSize(idiom()); }
    // The ad network's banner size, in points, for the idiom's screen.
    static QSize bannerSize(Idiom idiom);
    static QSize bannerSize() { return bannerSize(idiom()); }

    // The room the screens have in the game's window: the idiom's screen drawn at
    // one factor, larger or smaller, so every screen keeps its proportions and fits
    // whole; an empty size means the idiom's screen itself.
    static void setWindowSize(QSize size);
    static QSize windowSize();
    // How much larger (above 1) or smaller (below 1) than the idiom's screen the
    // game is drawn.
    static double scale();
    // A size of the idiom's screen, in the pixels of the window the game has.
    static int scaled(double points);
    // Where the screens lie in a window of this size: the idiom's screen at the
    // largest factor that fits, centred; the window shows its own backdrop around.
    static QRect screenArea(QSize window);
    // A text size, scaled the same way but never below the desktop's small font,
    // so a shrunken window still shows every text readably.
    static int scaledText(double points);
    // The pixel height of the desktop's small font (the smallest it calls readable).
    static int smallTextPixels();
};

} // namespace platform
