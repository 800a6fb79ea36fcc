#pragma once
// Screen changes, the end-of-match fade, list scrolls and advertisement loads
// take no time while one of these lives, so a test sees each one's end on the
// next turn of the event loop; the lengths in force before come back after.
// A test that looks at a real length sets it in platform::animationLengths()
// (before() holds the game's own) inside the guard's life.
#include "platform/ui/AnimationLengths.h"

class InstantAnimations {
public:
    using Lengths = platform::AnimationLengths;

    InstantAnimations()
        : m_before(platform::animationLengths())
    {
        platform::animationLengths() = Lengths::instant();
    }
    ~InstantAnimations() { platform::animationLengths() = m_before; }
    InstantAnimations(const InstantAnimations&) = delete;
    InstantAnimations& operator=(const InstantAnimations&) = delete;

    // The lengths in force before: the game's own, outside any other guard.
    const Lengths& before() const { return m_before; }

private:
    Lengths m_before;
};
