#pragma once
// FramePacer: spaces the displayed frames of a windowed loop to the application's target frame
// rate, on the loop's own clock (seconds).
//   Reserve(now)  for a loop that may wait (the desktop): the time the next frame should start,
//                 at least `now`; the caller sleeps until then. Frames keep their cadence
//                 (start + interval) as long as they take less than one interval.
//   Due(now)      for a loop the display drives (the browser's animation frames): whether the
//                 frame offered at `now` runs; the others are skipped, so a 60 Hz display shows
//                 30 frames a second at a target of 30. An offer runs when its slot is due within
//                 half the display's own time between offers.
// A target of 0 or less leaves the pace to the display: every frame runs at once.
namespace platform {

class FramePacer {
public:
    void SetTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const { return _target; }
    // Seconds between frames; 0 when unpaced.
    double interval() const { return _interval; }

    double Reserve(double now);
    bool Due(double now);

private:
    int _target = -1;
    double _interval = 0;
    double _next = 0;
    bool _started = false;
    double _lastOffer = 0;      // when Due was last asked
    double _offerInterval = 0;  // the display's time between offered frames, smoothed
};

}  // namespace platform
