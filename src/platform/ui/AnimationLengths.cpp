/*
 * Holds the one process-wide AnimationLengths, made on first call and changed in place.
 */
#include "platform/ui/AnimationLengths.h"

namespace platform {

AnimationLengths& animationLengths()
{
    static AnimationLengths current;
    return current;
}

} // namespace platform
