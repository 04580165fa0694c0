#pragma once
// Voice ids over a fixed set of output slots (mixer channels, OpenAL sources), for backends that
// play on slots: each Start gives the slot a new id, so the id of a sound that was stopped, or
// whose slot went to a later sound, no longer finds the slot (ids are never reused).
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform::audio {

class VoiceSlots {
public:
    void Resize(std::size_t slots) { _slotVoice.assign(slots, 0); }
    std::size_t size() const { return _slotVoice.size(); }

    // A new voice for `slot`; the slot's previous voice is gone.
    VoiceId Start(std::size_t slot) {
        const VoiceId voice = _nextVoice++;
        if (VoiceId previous = _slotVoice[slot]) _voiceSlot.erase(previous);
        _slotVoice[slot] = voice;
        _voiceSlot[voice] = static_cast<int>(slot);
        return voice;
    }
    // The slot `voice` still holds, or -1.
    int SlotOf(VoiceId voice) const {
        auto it = _voiceSlot.find(voice);
        if (it == _voiceSlot.end()) return -1;
        return _slotVoice[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
    }
    // Forgets `voice` (stopped); its slot is free for the next Start.
    void Release(VoiceId voice) {
        const int slot = SlotOf(voice);
        if (slot < 0) return;
        _slotVoice[static_cast<std::size_t>(slot)] = 0;
        _voiceSlot.erase(voice);
    }

private:
    std::vector<VoiceId> _slotVoice;  // the last voice started on each slot, 0 when none
    std::unordered_map<VoiceId, int> _voiceSlot;
    VoiceId _nextVoice = 1;
};

}  // namespace platform::audio
