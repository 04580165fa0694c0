/*
 * Holds one shared set of screen values that the getters read directly. Each setter stores its
 * value and then calls Changed, which raises the version and fires OnChanged even if the value is
 * the same, so callers can subscribe or compare versions. Call SetSize before SetSafeArea, because
 * a new size resets the safe area to the full screen.
 */
#include "platform/ui/Screen.h"

#include <string>

#include "platform/Errors.h"
#include "platform/scene3d/Camera.h"
#include "platform/ui/UiStatics.h"

namespace platform::ui {

namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    Rect safeArea{0, 0, 1080, 1920};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    unsigned version = 1;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

void Changed() {
    detail::EnsureUiShutdownHook();
    // Raised before the signal fires, so listeners already read the new version.
    ++State().version;
    Screen::OnChanged().Fire();
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
// At 420 dpi this gives 2.625; a dpi of 0 gives 1.
float Screen::density() { return State().dpi > 0 ? State().dpi / 160.0f : 1.0f; }
Rect Screen::safeArea() { return State().safeArea; }
ScreenOrientation Screen::orientation() { return State().orientation; }
unsigned Screen::version() { return State().version; }

void Screen::SetSize(int width, int height) {
    // Checked before any write, so a rejected size leaves the state unchanged.
    if (width < 1 || height < 1)
        throw OutOfRangeError("Screen size must be at least 1 x 1 pixels, got " + std::to_string(width) + " x " +
                              std::to_string(height));
    auto& s = State();
    s.width = width;
    s.height = height;
    s.safeArea = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // Cameras convert with the same size, so pointer positions and viewports always agree.
    Camera::SetScreenSize(width, height);
    Changed();
}

void Screen::SetDpi(float dpi) {
    State().dpi = dpi < 0 ? 0 : dpi;
    Changed();
}

void Screen::SetSafeArea(const Rect& area) {
    State().safeArea = area;
    Changed();
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    State().orientation = orientation;
    Changed();
}

void Screen::Reset() {
    unsigned version = State().version;
    State() = ScreenState{};
    // Carried over the reset, since restarting at 1 could match a version some reader had stored
    // earlier.
    State().version = version;
    Changed();
}

Signal<>& Screen::OnChanged() {
    static Signal<> changed;
    return changed;
}

}  // namespace platform::ui
