#pragma once
// Screen changes, the end-of-match fade, table scrolls and advertisement loads
// take no time while one of these lives, so a test sees each one's end on the
// next turn of the event loop; the lengths in force before come back after.
// A test that looks at a real length sets it (before() holds the game's own)
// inside the guard's life.
#include "platform/AdNetwork.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "screens/KVGameViewController.h"

class InstantAnimations {
public:
    struct Lengths {
        int transition;
        int fade;
        int scroll;
        int adLoad;
    };

    InstantAnimations()
        : m_before{ViewController::transitionMilliseconds(), KVGameViewController::fadeMilliseconds(),
            platform::TableView::scrollAnimationMilliseconds(), platform::adLoadDelayMilliseconds()}
    {
        ViewController::setTransitionMilliseconds(0);
        KVGameViewController::setFadeMilliseconds(0);
        platform::TableView::setScrollAnimationMilliseconds(0);
        platform::setAdLoadDelayMilliseconds(0);
    }
    ~InstantAnimations()
    {
        ViewController::setTransitionMilliseconds(m_before.transition);
        KVGameViewController::setFadeMilliseconds(m_before.fade);
        platform::TableView::setScrollAnimationMilliseconds(m_before.scroll);
        platform::setAdLoadDelayMilliseconds(m_before.adLoad);
    }
    InstantAnimations(const InstantAnimations&) = delete;
    InstantAnimations& operator=(const InstantAnimations&) = delete;

    // The lengths in force before: the game's own, outside any other guard.
    const Lengths& before() const { return m_before; }

private:
    Lengths m_before;
};
