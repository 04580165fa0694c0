#pragma once
// A short device benchmark that rates the device's speed. Its work is fixed (integer mixing,
// floating-point matrix products and scattered memory reads, in slices) and its result checksum is
// the same on every run; only the timing differs between devices. A slice runs per Step, so the
// benchmark can spread over frames (RunAsync: one slice per frame) or run at once (RunToEnd).
// The score is the mean over the three kinds of work of units per millisecond; higher is faster.
// It is 0 when the device cannot be rated: a clock that does not advance, or a cancelled run.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Task.h"

namespace platform {

struct DeviceBenchmarkDef {
    int slices = 12;                // a multiple of 3 gives each kind of work the same share
    int unitsPerSlice = 4000;       // units of work per slice (one unit is a few hundred operations)
    std::function<double()> clock;  // seconds; a steady clock unless given
};

class DeviceBenchmark {
public:
    explicit DeviceBenchmark(DeviceBenchmarkDef def = {});

    // Runs the next slice; true once every slice has run.
    bool Step();
    bool isDone() const { return _next >= _def.slices; }
    // The average score once done; 0 before, and when the device could not be rated.
    float averageScore() const;
    // A digest of every result computed so far (the same for every run of the same definition).
    std::uint64_t checksum() const { return _checksum; }
    int slicesRun() const { return _next; }

    float RunToEnd();
    // One slice per frame; the score at the end.
    Task<float> RunAsync();

private:
    double Now() const;

    DeviceBenchmarkDef _def;
    int _next = 0;
    std::uint64_t _checksum = 0x9E3779B97F4A7C15ull;
    double _seconds[3] = {0, 0, 0};
    double _units[3] = {0, 0, 0};
    std::vector<std::uint32_t> _memory;
};

}  // namespace platform
