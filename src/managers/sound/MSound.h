#pragma once
// MSound: plays the game's one-shot sounds, the looped sound and the background music by type from
// its SoundConfig, and mutes all three players while CData::SoundEnabled is false. While sound is
// off nothing new is started at all; turning it on unmutes the players and restarts the music from
// its beginning. A configured entry without a clip (or whose clip cannot be loaded) logs
// "[MSound] <type> sound is missing" and plays nothing; a type with no entry at all is a
// configuration fault, logged the same way.
//
// The three players are AudioSources assigned before enabling; any that is unset (or gone) is
// added to this object on enable. Start-up: wait for CData, subscribe the signals and the music,
// publish CSound, then bind the mute switch -- so with sound on the music starts before the players
// are unmuted.
#include <memory>

#include "contracts/CSound.h"
#include "gamedata/config/ConfigTypes.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/audio/AudioSource.h"

namespace kelvane::hypercasual {

class CData;

class MSound : public platform::Component {
public:
    SoundConfig settings;
    platform::Weak<platform::AudioSource> musicSource;
    platform::Weak<platform::AudioSource> soundSource;
    platform::Weak<platform::AudioSource> loopedSoundSource;

    // Null until the first enable.
    const std::shared_ptr<CSound>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> EnableAsync();
    // The entry's clip, or null (after the warning) when the type has no usable clip.
    std::shared_ptr<platform::AudioClip> FindClip(SoundType type, float& volume) const;
    void PlaySound(SoundType type);
    void PlayLoopedSound(SoundType type);
    void StopLoopedSound();
    void PlayMusic(const MusicClipSettings& music);
    void SetMuted(bool muted);
    platform::AudioSource* EnsureSource(platform::Weak<platform::AudioSource>& source);

    std::shared_ptr<CSound> _contract;
    std::shared_ptr<CData> _data;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::hypercasual
