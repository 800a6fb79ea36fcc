#pragma once
#include <QSize>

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

    // The room the game's window has on this desktop. When it is less than the
    // idiom's screen, every screen is drawn smaller by one factor, so it keeps its
    // proportions and fits whole; an empty size means the idiom's screen.
    static void setWindowSize(QSize size);
    static QSize windowSize();
    // How much smaller than the idiom's screen the game is drawn: at most 1.
    static double scale();
    // A size of the idiom's screen, in the pixels of the window the game has.
    static int scaled(double points);
    // A text size, scaled the same way but never below the desktop's small font,
    // so a shrunken window still shows every text readably.
    static int scaledText(double points);
    // The pixel height of the desktop's small font (the smallest it calls readable).
    static int smallTextPixels();
};
