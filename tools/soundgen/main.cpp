// soundgen: synthesises the game's sounds as 16-bit mono WAV files.
//   soundgen [OUTPUT_FOLDER]     (default: assets/sounds)
// The files are named after the sound types the game plays (LevelComplete, LevelFailed,
// ButtonClick, FlipperClick, CollisionSound), the music type (MusicDefault) and a few more effects
// (Eat, Hit, EnemyDie, Coin, Unlock). Everything is computed from fixed formulas and a fixed noise
// seed, so running it again writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Buffer {
    int rate;
    std::vector<double> samples;
    explicit Buffer(int sampleRate, double seconds)
        : rate(sampleRate), samples(static_cast<std::size_t>(seconds * sampleRate), 0.0) {}
};

// Deterministic white noise in -1..1.
class Noise {
public:
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return static_cast<double>(_state % 20001) / 10000.0 - 1.0;
    }

private:
    std::uint64_t _state = 0x2545F4914F6CDD1Dull;
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Wave shapes over a phase in cycles.
double Sine(double phase) { return std::sin(2 * kPi * phase); }
double Triangle(double phase) {
    double f = phase - std::floor(phase);
    return 4 * std::abs(f - 0.5) - 1;
}
// A soft square: the first odd harmonics only, so it is bright without aliasing.
double SoftSquare(double phase) { return Sine(phase) + Sine(3 * phase) / 3 + Sine(5 * phase) / 5 + Sine(7 * phase) / 7; }

// Attack-decay envelope: linear rise over `attack` seconds, then exponential fall with `decay`.
double Envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Adds a note whose pitch glides from hz0 to hz1 (exponentially) over its length.
void AddTone(Buffer& b, double start, double length, double hz0, double hz1, double gain,
             const std::function<double(double)>& wave, double attack, double decay, double vibrato = 0) {
    auto first = static_cast<std::size_t>(start * b.rate);
    auto count = static_cast<std::size_t>(length * b.rate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < b.samples.size(); ++i) {
        double t = static_cast<double>(i) / b.rate;
        double hz = hz0 * std::pow(hz1 / hz0, t / length);
        if (vibrato > 0) hz *= 1 + vibrato * std::sin(2 * kPi * 6 * t);
        phase += hz / b.rate;
        // A short fade at the very end avoids a click when the note is cut.
        double tail = std::min(1.0, (length - t) * 200);
        b.samples[first + i] += gain * wave(phase) * Envelope(t, attack, decay) * tail;
    }
}

// Adds noise through a one-pole low-pass (cutoff in Hz).
void AddNoise(Buffer& b, Noise& noise, double start, double length, double gain, double cutoff, double attack,
              double decay) {
    auto first = static_cast<std::size_t>(start * b.rate);
    auto count = static_cast<std::size_t>(length * b.rate);
    double a = 1 - std::exp(-2 * kPi * cutoff / b.rate), y = 0;
    for (std::size_t i = 0; i < count && first + i < b.samples.size(); ++i) {
        double t = static_cast<double>(i) / b.rate;
        y += a * (noise.Next() - y);
        double tail = std::min(1.0, (length - t) * 200);
        b.samples[first + i] += gain * y * Envelope(t, attack, decay) * tail;
    }
}

bool Write(const std::filesystem::path& folder, const std::string& name, const Buffer& b, double peakDb) {
    double peak = 0;
    for (double s : b.samples) peak = std::max(peak, std::abs(s));
    double scale = peak > 0 ? std::pow(10.0, peakDb / 20) / peak : 0;
    std::vector<std::int16_t> pcm(b.samples.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(b.samples[i] * scale, -1.0, 1.0) * 32767));
    auto file = folder / (name + ".wav");
    if (!platform::audio::WriteWav16(file, pcm, b.rate, 1)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
        return false;
    }
    std::printf("%s  %.2f s\n", file.string().c_str(), static_cast<double>(pcm.size()) / b.rate);
    return true;
}

constexpr int kRate = 44100;

Buffer ButtonClick() {
    Buffer b(kRate, 0.06);
    Noise n;
    AddTone(b, 0, 0.06, 1500, 1100, 1.0, Sine, 0.001, 0.012);
    AddNoise(b, n, 0, 0.01, 0.3, 6000, 0.0005, 0.003);
    return b;
}

Buffer FlipperClick() {
    Buffer b(kRate, 0.09);
    AddTone(b, 0, 0.04, 700, 900, 0.8, Triangle, 0.001, 0.015);
    AddTone(b, 0.035, 0.055, 1300, 1700, 0.7, Triangle, 0.001, 0.018);
    return b;
}

Buffer CollisionSound() {
    Buffer b(kRate, 0.2);
    Noise n;
    AddTone(b, 0, 0.2, 160, 55, 1.0, Sine, 0.002, 0.06);
    AddNoise(b, n, 0, 0.08, 0.6, 1800, 0.001, 0.02);
    return b;
}

Buffer LevelComplete() {
    Buffer b(kRate, 1.3);
    const int arpeggio[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        AddTone(b, i * 0.11, 0.3, NoteHz(arpeggio[i]), NoteHz(arpeggio[i]), 0.5, SoftSquare, 0.005, 0.12);
    for (int note : {72, 76, 79, 84})  // the final chord rings out
        AddTone(b, 0.46, 0.84, NoteHz(note), NoteHz(note), 0.3, Triangle, 0.01, 0.35, 0.004);
    return b;
}

Buffer LevelFailed() {
    Buffer b(kRate, 1.4);
    const int notes[] = {67, 66, 65};  // G4 F#4 F4, then a long E4 that wobbles
    for (int i = 0; i < 3; ++i) AddTone(b, i * 0.22, 0.24, NoteHz(notes[i]), NoteHz(notes[i]), 0.6, Triangle, 0.01, 0.15);
    AddTone(b, 0.66, 0.74, NoteHz(64), NoteHz(62), 0.6, Triangle, 0.01, 0.4, 0.012);
    return b;
}

Buffer Eat() {
    Buffer b(kRate, 0.14);
    AddTone(b, 0, 0.14, 280, 950, 1.0, Sine, 0.003, 0.05);
    return b;
}

Buffer Hit() {
    Buffer b(kRate, 0.16);
    Noise n;
    AddTone(b, 0, 0.16, 120, 70, 0.9, Sine, 0.001, 0.05);
    AddNoise(b, n, 0, 0.12, 0.8, 3000, 0.001, 0.025);
    return b;
}

Buffer EnemyDie() {
    Buffer b(kRate, 0.42);
    Noise n;
    AddTone(b, 0, 0.42, 820, 140, 0.7, SoftSquare, 0.003, 0.16);
    AddNoise(b, n, 0.02, 0.3, 0.35, 2500, 0.005, 0.09);
    return b;
}

Buffer Coin() {
    Buffer b(kRate, 0.4);
    AddTone(b, 0, 0.08, NoteHz(83), NoteHz(83), 0.6, SoftSquare, 0.002, 0.2);      // B5
    AddTone(b, 0.07, 0.33, NoteHz(88), NoteHz(88), 0.6, SoftSquare, 0.002, 0.12);  // E6
    return b;
}

Buffer Unlock() {
    Buffer b(kRate, 0.95);
    const int notes[] = {72, 76, 79, 83, 84, 88, 91};
    for (int i = 0; i < 7; ++i) AddTone(b, i * 0.06, 0.5, NoteHz(notes[i]), NoteHz(notes[i]), 0.35, Sine, 0.003, 0.15);
    for (int i = 0; i < 6; ++i)  // shimmer on top
        AddTone(b, 0.42 + i * 0.07, 0.3, NoteHz(96 + (i % 2) * 3), NoteHz(96 + (i % 2) * 3), 0.12, Sine, 0.002, 0.08);
    return b;
}

// Four bars at 120 beats per minute (8 s): C, A minor, F, G. Every note ends inside the loop, so it
// repeats without a seam.
Buffer MusicDefault() {
    constexpr int rate = 22050;
    constexpr double beat = 0.5;
    Buffer b(rate, 16 * beat);
    Noise n;
    const int roots[] = {48, 45, 41, 43};  // C3 A2 F2 G2
    const int chords[][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        double barStart = bar * 4 * beat;
        for (int q = 0; q < 4; ++q)  // bass on every beat
            AddTone(b, barStart + q * beat, beat * 0.9, NoteHz(roots[bar]), NoteHz(roots[bar]), 0.5, Triangle, 0.01,
                    0.25);
        for (int e = 0; e < 8; ++e) {  // lead arpeggio in eighths, an octave up
            int note = chords[bar][e % 3] + 12;
            AddTone(b, barStart + e * beat / 2, beat / 2 * 0.95, NoteHz(note), NoteHz(note), 0.18, SoftSquare, 0.005,
                    0.12);
        }
        for (int e = 0; e < 8; ++e)  // hi-hat on the off-beats
            if (e % 2 == 1) AddNoise(b, n, barStart + e * beat / 2, 0.05, 0.12, 8000, 0.001, 0.015);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder = argc > 1 ? argv[1] : "assets/sounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct Sound {
        const char* name;
        Buffer (*make)();
        double peakDb;
    } sounds[] = {
        {"LevelComplete", LevelComplete, -3},
        {"LevelFailed", LevelFailed, -3},
        {"ButtonClick", ButtonClick, -4},
        {"FlipperClick", FlipperClick, -4},
        {"CollisionSound", CollisionSound, -3},
        {"Eat", Eat, -4},
        {"Hit", Hit, -3},
        {"EnemyDie", EnemyDie, -4},
        {"Coin", Coin, -4},
        {"Unlock", Unlock, -4},
        {"MusicDefault", MusicDefault, -8},
    };
    bool ok = true;
    for (auto& s : sounds) ok = Write(folder, s.name, s.make(), s.peakDb) && ok;
    return ok ? 0 : 1;
}
