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
};
