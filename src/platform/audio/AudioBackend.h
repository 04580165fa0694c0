#pragma once
// The audio output that AudioSource plays through, and the headless one that records.
// A backend loads clips from sound files (SoundFile.h) and plays them on voices. A voice id is never reused: once
// a voice has finished or been stopped, every call with its id does nothing (IsPlaying is false),
// so a player never stops a sound that another player started later on the same channel.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::audio {

using ClipId = std::uint32_t;   // 0 = no clip
using VoiceId = std::uint64_t;  // 0 = no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Loads a sound file; 0 when it cannot be loaded.
    virtual ClipId LoadClip(const std::filesystem::path& file) = 0;
    // Starts `clip` from its beginning at `volume` (0..1), repeating while `loop`; 0 when no voice
    // could be started (no free channel, unknown clip).
    virtual VoiceId Play(ClipId clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
};

// Headless backend: plays nothing, remembers every call, and lets a voice end once its clip's
// length has passed on its clock (the current engine's real time unless one is given).
class RecordingAudioBackend final : public AudioBackend {
public:
    enum class Call { Load, Play, Stop, SetVolume };
    struct Event {
        Call call;
        VoiceId voice = 0;
        ClipId clip = 0;
        std::string clipName;  // file stem, e.g. "ButtonClick"
        float volume = 0;
        bool loop = false;
        double time = 0;
    };
    struct Voice {
        ClipId clip = 0;
        float volume = 0;
        bool loop = false;
        double startedAt = 0;
        bool stopped = false;
    };

    explicit RecordingAudioBackend(std::function<double()> clock = nullptr);

    ClipId LoadClip(const std::filesystem::path& file) override;
    VoiceId Play(ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    // The calls in order; only the latest kKeptEvents / 2 to kKeptEvents of them after a long run.
    static constexpr std::size_t kKeptEvents = 4096;
    const std::vector<Event>& events() const { return _events; }
    void ClearEvents() { _events.clear(); }
    // The voice's state, or null for an id this backend never gave out.
    const Voice* FindVoice(VoiceId voice) const;
    // Voices playing now, in start order.
    std::vector<VoiceId> PlayingVoices() const;
    // The clip's file stem.
    std::string ClipName(ClipId clip) const;

private:
    struct Clip {
        std::string name;
        double seconds = 0;
    };
    double Now() const;
    void Record(Event event);

    std::function<double()> _clock;
    std::vector<Clip> _clips;  // id - 1
    std::unordered_map<std::string, ClipId> _clipByPath;
    std::unordered_map<VoiceId, Voice> _voices;
    std::vector<VoiceId> _voiceOrder;
    std::vector<Event> _events;
    VoiceId _nextVoice = 1;
};

}  // namespace platform::audio
