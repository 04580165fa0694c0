#pragma once
// DisplayMode: how a window joins the GUI stack (see GuiManager.h for the stacking rules).
// Modes 2 to 5 are the dialog modes: own canvas and sorting order, backdrop beneath.
#include <cstdint>

namespace kelvane::gui {

enum class DisplayMode : std::int32_t {
    Persistent = 0,
    Screen = 1,
    DialogAddFront = 2,
    DialogCloseOthers = 3,
    DialogHideScreen = 4,
    Dialog = 5,
};

inline const char* DisplayModeName(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Persistent: return "Persistent";
        case DisplayMode::Screen: return "Screen";
        case DisplayMode::DialogAddFront: return "DialogAddFront";
        case DisplayMode::DialogCloseOthers: return "DialogCloseOthers";
        case DisplayMode::DialogHideScreen: return "DialogHideScreen";
        case DisplayMode::Dialog: return "Dialog";
    }
    return "Unknown";
}

inline bool IsDialogMode(DisplayMode mode) {
    return mode == DisplayMode::DialogAddFront || mode == DisplayMode::DialogCloseOthers ||
           mode == DisplayMode::DialogHideScreen || mode == DisplayMode::Dialog;
}

}  // namespace kelvane::gui
