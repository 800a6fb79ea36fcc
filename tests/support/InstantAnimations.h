#pragma once
// Screen changes, the end-of-match fade, table scrolls and advertisement loads
// take no time while one of these lives, so a test sees each one's end on the
// next turn of the event loop; the lengths in force before come back after.
// A test that looks at a real length sets it inside the guard's life.
#include "game/KVGameViewController.h"
#include "platform/AdNetwork.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"

class InstantAnimations {
public:
    InstantAnimations()
        : m_transition(ViewController::transitionMilliseconds())
        , m_fade(KVGameViewController::fadeMilliseconds())
        , m_scroll(platform::TableView::scrollAnimationMilliseconds())
        , m_adLoad(platform::adLoadDelayMilliseconds())
    {
        ViewController::setTransitionMilliseconds(0);
        KVGameViewController::setFadeMilliseconds(0);
        platform::TableView::setScrollAnimationMilliseconds(0);
        platform::setAdLoadDelayMilliseconds(0);
    }
    ~InstantAnimations()
    {
        ViewController::setTransitionMilliseconds(m_transition);
        KVGameViewController::setFadeMilliseconds(m_fade);
        platform::TableView::setScrollAnimationMilliseconds(m_scroll);
        platform::setAdLoadDelayMilliseconds(m_adLoad);
    }
    InstantAnimations(const InstantAnimations&) = delete;
    InstantAnimations& operator=(const InstantAnimations&) = delete;

private:
    int m_transition;
    int m_fade;
    int m_scroll;
    int m_adLoad;
};
