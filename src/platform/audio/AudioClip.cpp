/*
 * Finds sound clips by name and keeps the process-wide output, folder and cache behind them. Load
 * checks the cache, then the name, then reads the file's info for the length and asks the backend
 * for an id. Changing the backend or the folder empties both the cache and the set of names
 * already warned about.
 */
#include "platform/audio/AudioClip.h"

#include <cstdlib>
#include <set>
#include <unordered_map>
#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/audio/SoundFile.h"

namespace platform {
namespace {

struct AudioState {
    std::shared_ptr<audio::AudioBackend> backend;
    std::filesystem::path folder;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
    std::set<std::string> warned;
};

// Defaults are filled in on each access, so setting an empty folder brings back the environment or
// built-in one.
AudioState& State() {
    static AudioState state;
    if (!state.backend) state.backend = std::make_shared<audio::RecordingAudioBackend>();
    if (state.folder.empty()) {
        const char* assets = std::getenv("HC_ASSETS");
        state.folder =
            assets && *assets ? std::filesystem::path(assets) / "sounds" : std::filesystem::path("assets/sounds");
    }
    return state;
}

// Two dots in a row are refused anywhere: "a.b" passes, "a..b" does not.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

void WarnOnce(AudioState& state, const std::string& name, const std::string& message) {
    if (state.warned.insert(name).second) Debug::LogWarning(message);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    auto& state = State();
    std::string key(name);
    // Only successes are cached; a missing clip is looked up again on each call, so it can load
    // once its file appears, while the warning is not repeated.
    if (auto it = state.clips.find(key); it != state.clips.end()) return it->second;
    if (!IsPlainName(name)) {
        WarnOnce(state, key, fmt::format("[Audio] '{}' is not a clip name", name));
        return nullptr;
    }
    auto file = audio::FindSoundFile(state.folder, key);
    std::string error;
    auto info = audio::ReadSoundInfo(file, &error);
    audio::ClipId id = info ? state.backend->LoadClip(file) : 0;
    if (!info || id == 0) {
        WarnOnce(state, key,
                 fmt::format("[Audio] cannot load clip '{}' from '{}' ({})", name, file.string(),
                             info ? "rejected by the audio output" : error));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(key, id, info->seconds());
    state.clips.emplace(key, clip);
    return clip;
}

namespace Audio {
void SetBackend(std::shared_ptr<audio::AudioBackend> backend) {
    auto& state = State();
    state.backend = backend ? std::move(backend) : std::make_shared<audio::RecordingAudioBackend>();
    // Cached ids were given out by the previous backend and mean nothing to the new one.
    state.clips.clear();
    state.warned.clear();
}
audio::AudioBackend& Backend() { return *State().backend; }
audio::RecordingAudioBackend* Recording() { return dynamic_cast<audio::RecordingAudioBackend*>(State().backend.get()); }
void SetSoundsFolder(std::filesystem::path folder) {
    auto& state = State();
    state.folder = std::move(folder);
    state.clips.clear();
    state.warned.clear();
}
const std::filesystem::path& SoundsFolder() { return State().folder; }
}  // namespace Audio

}  // namespace platform
