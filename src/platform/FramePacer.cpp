#include "platform/FramePacer.h"

#include <algorithm>

namespace platform {

namespace {
// How fast the estimate of the time between offered frames follows a change of the display's pace.
constexpr double kOfferSmoothing = 0.1;
constexpr double kLongestOfferGap = 0.25;  // seconds
}  // namespace

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    _target = framesPerSecond > 0 ? framesPerSecond : -1;
    _interval = framesPerSecond > 0 ? 1.0 / framesPerSecond : 0.0;
    _started = false;  // the new pace starts with the next frame
    _lastOffer = 0;
    _offerInterval = 0;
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
    // A gap longer than any display's refresh is a pause, not the display's pace.
    const double gap = now - _lastOffer;
    if (_lastOffer > 0 && gap > 0 && gap < kLongestOfferGap)
        _offerInterval = _offerInterval > 0 ? _offerInterval + kOfferSmoothing * (gap - _offerInterval) : gap;
    _lastOffer = now;
    // An offer runs when its slot is nearer than the next offer will be: frames keep to the slots
    // on average even when the display's pace is close to the target's.
    const double tolerance = std::min(_offerInterval, _interval) * 0.5;
    if (_started && now + tolerance < _next) return false;
    _next = _started ? _next + _interval : now + _interval;
    // Far behind (a hidden tab, a long frame): the pace starts again from here.
    if (_next <= now) _next = now + _interval;
    _started = true;
    return true;
}

}  // namespace platform
