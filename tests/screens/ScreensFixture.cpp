// Compiled once so the url catcher gets its meta-object.
#include "ScreensFixture.h"
