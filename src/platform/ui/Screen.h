#pragma once
// Screen: the display the interface is drawn on: size in pixels, density, the safe area (the part
// not covered by notches and rounded corners, in screen pixels with the origin at the bottom-left)
// and the orientation. Backends and tests set it; canvases re-lay themselves out when it changes.
// It starts as a 1080 x 1920 portrait phone of 420 dpi and returns to that when an engine shuts down.
#include "platform/Reactive.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    static int width();
    static int height();
    // Dots per inch; 0 when the device does not tell.
    static float dpi();
    // Pixels per density-independent point (dpi / 160); 1 when the dpi is unknown.
    static float density();
    static Rect safeArea();
    static ScreenOrientation orientation();

    // A new size also resets the safe area to the whole screen. Sizes below 1 pixel are refused.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
    static void SetOrientation(ScreenOrientation orientation);
    // Back to the start values (tells subscribers).
    static void Reset();

    // Fired after every change of size, dpi, safe area or orientation.
    static Signal<>& OnChanged();
    // Bumped on every change.
    static unsigned version();
};

}  // namespace platform::ui
