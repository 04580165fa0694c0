#pragma once
// Sound clips by name and the process-wide audio output.
//   AudioClip::Load("ButtonClick")  the clip in <sounds folder>/ButtonClick.wav (the browser build
//                                   also finds ButtonClick.ogg), loaded once and shared; null (and
//                                   one warning) when it is missing or unreadable.
//   Audio::SetBackend(backend)      the output every AudioSource plays through; the headless
//                                   RecordingAudioBackend until a windowed backend is installed.
//   Audio::SetSoundsFolder(dir)     where clips are looked up: $HC_ASSETS/sounds, else assets/sounds.
// Clip names are plain file stems (letters, digits, '_', '-', '.'); anything that could leave the
// sounds folder is refused.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"

namespace platform {

class AudioClip {
public:
    AudioClip(std::string name, audio::ClipId id, float length) : _name(std::move(name)), _id(id), _length(length) {}

    static std::shared_ptr<AudioClip> Load(std::string_view name);

    const std::string& name() const { return _name; }
    audio::ClipId id() const { return _id; }
    float length() const { return _length; }  // seconds

private:
    std::string _name;
    audio::ClipId _id;
    float _length;
};

namespace Audio {
// Installs the output; clips loaded for the previous one are forgotten.
void SetBackend(std::shared_ptr<audio::AudioBackend> backend);
audio::AudioBackend& Backend();
// The backend as the recording one, or null when another is installed.
audio::RecordingAudioBackend* Recording();
void SetSoundsFolder(std::filesystem::path folder);
const std::filesystem::path& SoundsFolder();
}  // namespace Audio

}  // namespace platform
