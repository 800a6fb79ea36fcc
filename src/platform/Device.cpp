/*
 * Holds the idiom in an atomic, tablet until setIdiom changes it, and gives each idiom a fixed
 * screen size.
 */
#include "platform/Device.h"

#include <atomic>

namespace {
std::atomic<Idiom> currentIdiom{Idiom::Tablet};
}

Idiom Device::idiom() { return currentIdiom.load(); }

void Device::setIdiom(Idiom idiom) { currentIdiom.store(idiom); }

QSize Device::screenSize(Idiom idiom)
{
    return idiom == Idiom::Phone ? QSize(320, 568) : QSize(768, 1024);
}
