/*
 * Turns a swipe direction into its lowercase English word, with "?" for values outside the enum.
 */
#include "tools/levelsolve/Search.h"

namespace hc::levelsolve {

const char* SwipeName(Swipe swipe) {
    switch (swipe) {
        case Swipe::Up: return "up";
        case Swipe::Down: return "down";
        case Swipe::Left: return "left";
        case Swipe::Right: return "right";
    }
    return "?";
}

}  // namespace hc::levelsolve
