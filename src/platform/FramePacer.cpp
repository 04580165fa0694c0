#include "platform/FramePacer.h"

#include <algorithm>

namespace platform {

namespace {
// Animation frames arrive a little early or late; one offered this close to its slot still runs.
constexpr double kDueTolerance = 0.004;  // seconds
}  // namespace

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    _target = framesPerSecond > 0 ? framesPerSecond : -1;
    _interval = framesPerSecond > 0 ? 1.0 / framesPerSecond : 0.0;
    _started = false;  // the new pace starts with the next frame
}

double FramePacer::Reserve(double now) {
    if (_interval <= 0) return now;
    // A frame that is late starts at once; catching up with a burst of frames would not help.
    const double start = _started ? std::max(now, _next) : now;
    _next = start + _interval;
    _started = true;
    return start;
}

bool FramePacer::Due(double now) {
    if (_interval <= 0) return true;
    if (_started && now + std::min(kDueTolerance, _interval * 0.25) < _next) return false;
    _next = _started ? _next + _interval : now + _interval;
    // Far behind (a hidden tab, a long frame): the pace starts again from here.
    if (_next <= now) _next = now + _interval;
    _started = true;
    return true;
}

}  // namespace platform
