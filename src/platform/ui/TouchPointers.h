#pragma once
// Pointer ids for a window's touches, next to the mouse as pointer 0: a touch gets the lowest id
// free when it starts (0 only while the mouse is up) and keeps it until it ends. The window
// backends share it so touches number alike on every platform.
#include <cstdint>
#include <unordered_map>

namespace platform::ui {

class TouchPointers {
public:
    // The pointer of `touch`: a new one when `starting` and the touch is unknown, its own when
    // known, else -1. `mouseDown`: the mouse holds pointer 0.
    int Pointer(std::int64_t touch, bool starting, bool mouseDown) {
        if (auto it = _pointers.find(touch); it != _pointers.end()) return it->second;
        if (!starting) return -1;
        int id = 0;
        while ((id == 0 && mouseDown) || Holds(id)) ++id;
        _pointers.emplace(touch, id);
        return id;
    }
    void End(std::int64_t touch) { _pointers.erase(touch); }
    // True when a touch holds `pointer`.
    bool Holds(int pointer) const {
        for (const auto& entry : _pointers)
            if (entry.second == pointer) return true;
        return false;
    }
    // Calls `action(pointer)` for every touch held, then forgets them all.
    template <class Action>
    void EndAll(Action action) {
        for (const auto& entry : _pointers) action(entry.second);
        _pointers.clear();
    }

private:
    std::unordered_map<std::int64_t, int> _pointers;  // touch -> pointer id
};

}  // namespace platform::ui
