#pragma once
#include <QString>
#include <functional>

// The game's one logging helper, in place of the phone's system log. Lines keep the
// game's own short formats; secrets (keys, tokens) are never passed here.
namespace platform {

void log(const QString& line);

// Tests capture what the game logs; an empty sink restores the default (stderr).
void setLogSink(std::function<void(const QString&)> sink);

} // namespace platform
