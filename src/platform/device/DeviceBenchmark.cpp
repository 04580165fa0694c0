/*
 * Rates a device by timing fixed amounts of integer, floating-point and memory work. Each Step
 * runs one slice of one kind, taking the kinds in turn, and adds its time and units to that kind's
 * totals; averageScore turns the totals into a score once the slices are done. RunToEnd blocks
 * until then, while RunAsync gives a frame back between slices. A running checksum seeds each
 * slice with the results before it.
 */
#include "platform/device/DeviceBenchmark.h"

#include <chrono>
#include <cmath>

#include "platform/Async.h"

namespace platform {
namespace {

constexpr std::size_t kMemoryWords = 1u << 16;  // 256 KiB: larger than a first-level cache

// Not symmetric in its arguments, so the checksum depends on the order of the results as well as
// their values.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t IntegerWork(int units, std::uint64_t seed) {
    std::uint64_t x = seed | 1;
    for (int u = 0; u < units; ++u)
        for (int i = 0; i < 64; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            x += static_cast<std::uint64_t>(i) * UINT64_C(0xBF58476D1CE4E5B9);
        }
    return x;
}

std::uint64_t FloatWork(int units, std::uint64_t seed) {
    // 4x4 matrix products; the values stay bounded, so every run computes the same bits.
    float a[16], b[16], c[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>((seed >> (i % 32)) & 7) * 0.125f;
        // Indices 0, 5, 10 and 15 are the diagonal. Each column of b sums to 0.5 + 3 × 0.0625 =
        // 0.6875, so entries of a below 1 give products below 0.6875, and adding 0.25 still leaves
        // them below 1.
        b[i] = (i % 5 == 0) ? 0.5f : 0.0625f;
    }
    for (int u = 0; u < units; ++u) {
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) {
                float s = 0;
                for (int j = 0; j < 4; ++j) s += a[r * 4 + j] * b[j * 4 + k];
                c[r * 4 + k] = s;
            }
        for (int i = 0; i < 16; ++i) a[i] = std::fmod(c[i] + 0.25f, 1.0f);
    }
    std::uint64_t h = 0;
    // Rounds to millionths before hashing: 0.5 enters as 500000.
    for (float v : a) h = Mix(h, static_cast<std::uint64_t>(std::lround(v * 1e6f)));
    return h;
}

std::uint64_t MemoryWork(int units, std::vector<std::uint32_t>& memory, std::uint64_t seed) {
    // The mask keeps the index within 0..65535 and works only while kMemoryWords is a power of
    // two.
    std::uint32_t index = static_cast<std::uint32_t>(seed) & (kMemoryWords - 1);
    std::uint64_t sum = 0;
    for (int u = 0; u < units; ++u)
        for (int i = 0; i < 32; ++i) {
            std::uint32_t v = memory[index];
            sum += v;
            memory[index] = v * 1664525u + 1013904223u;
            // The next index depends on the value just loaded, so each load must finish before the
            // next address is known.
            index = (v ^ (index * 2654435761u)) & (kMemoryWords - 1);
        }
    return sum;
}

}  // namespace

DeviceBenchmark::DeviceBenchmark(DeviceBenchmarkDef def) : _def(std::move(def)) {
    if (_def.slices < 0) _def.slices = 0;
    if (_def.unitsPerSlice < 1) _def.unitsPerSlice = 1;
}

double DeviceBenchmark::Now() const {
    if (_def.clock) return _def.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool DeviceBenchmark::Step() {
    if (isDone()) return true;
    // The table is filled on the first Step, before the clock is read, so its setup is not charged
    // to a slice.
    if (_memory.empty()) {
        _memory.resize(kMemoryWords);
        for (std::size_t i = 0; i < kMemoryWords; ++i) _memory[i] = static_cast<std::uint32_t>(i * 2246822519u);
    }
    int kind = _next % 3;
    int units = _def.unitsPerSlice;
    double start = Now();
    std::uint64_t result = 0;
    switch (kind) {
        case 0: result = IntegerWork(units, _checksum); break;
        case 1: result = FloatWork(units, _checksum); break;
        default: result = MemoryWork(units, _memory, _checksum); break;
    }
    double elapsed = Now() - start;
    // Mixed in after the elapsed time is taken. Feeding the result into later seeds also makes
    // every slice's work count, so it cannot be dropped as unused.
    _checksum = Mix(_checksum, result);
    _seconds[kind] += elapsed;
    _units[kind] += units;
    ++_next;
    return isDone();
}

float DeviceBenchmark::averageScore() const {
    if (!isDone() || _def.slices == 0) return 0;
    double total = 0;
    int kinds = 0;
    for (int k = 0; k < 3; ++k) {
        // With fewer than three slices some kinds never ran; they are left out of the mean.
        if (_units[k] == 0) continue;
        // Written as a negation so that NaN is caught along with zero and negative times.
        if (!(_seconds[k] > 0) || !std::isfinite(_seconds[k])) return 0;  // the clock cannot rate this device
        // Units per millisecond: 300 units in 0.1 seconds score 3. Each kind weighs the same in
        // the mean, however long it took.
        total += _units[k] / (_seconds[k] * 1000.0);
        ++kinds;
    }
    return kinds ? static_cast<float>(total / kinds) : 0.0f;
}

float DeviceBenchmark::RunToEnd() {
    while (!Step()) {
    }
    return averageScore();
}

// The coroutine uses this object after each suspension, so the benchmark must outlive the task.
Task<float> DeviceBenchmark::RunAsync() {
    while (!Step()) co_await NextFrame();
    co_return averageScore();
}

}  // namespace platform
