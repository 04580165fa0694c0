#pragma once
// AudioSource: a player component. It holds one clip with a volume, looping and mute switch,
// plays it from the beginning (Play) and stops it (Stop); PlayOneShot starts further clips that
// overlap freely with each other and with the main clip. Muting keeps every sound running
// silently; volume and mute apply at once to everything the player is playing. Disabling or
// destroying the component stops all of its sounds. isPlaying() reports the main clip only.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace platform {

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // A different clip stops the main clip.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }  // takes effect at the next Play
    bool mute() const { return _mute; }
    void SetMute(bool mute);

    // Starts the clip from its beginning (restarting it if it plays); nothing without a clip.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    bool isPlaying() const;
    // Plays `clip` once at volume × volumeScale without touching other sounds.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

protected:
    void OnDisable() override { Stop(); }

private:
    float EffectiveVolume(float scale = 1.0f) const;
    void ForgetFinishedOneShots();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    bool _loop = false;
    bool _mute = false;
    audio::VoiceId _voice = 0;
    struct OneShot {
        audio::VoiceId voice;
        float scale;
    };
    std::vector<OneShot> _oneShots;
};

}  // namespace platform
