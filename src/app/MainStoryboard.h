#pragma once

namespace platform {
class Storyboard;
}

// The game's storyboard: every screen by its identifier (its class name), with the
// main menu as the first screen. Made once, on first use.
platform::Storyboard& mainStoryboard();
