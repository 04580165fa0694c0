#pragma once
// CSound: the sound manager's contract (MSound publishes it in App::Common()). Nobody else touches
// audio: fire PlaySound(type) for a one-shot, PlayLoopedSound(type) for the loop player (restarted
// from its beginning), StopLoopedSound to stop it. Nothing is played while sound is switched off
// (CData::SoundEnabled). SoundType and MusicType live with the sound configuration.
#include "core/Contract.h"
#include "gamedata/config/ConfigTypes.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

class CSound : public tarnwick::common::Contract<CSound> {
public:
    platform::Signal<SoundType> PlaySound;
    platform::Signal<SoundType> PlayLoopedSound;
    platform::Signal<> StopLoopedSound;
};

}  // namespace kelvane::hypercasual
