/*
 * Stores the scaling settings and turns a screen size into one scale factor. Each setter saves its
 * value and calls Reapply, which has the Canvas on the same object apply the screen again; without
 * a Canvas nothing happens. ComputeScaleFactor only reads the settings.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    _mode = mode;
    Reapply();
}

void CanvasScaler::SetScaleFactor(float factor) {
    // Written as a negated test so that NaN is refused as well as 0 and negative values.
    if (!(factor > 0.0f))
        throw OutOfRangeError("CanvasScaler scale factor must be above 0, got " + std::to_string(factor));
    _scaleFactor = factor;
    Reapply();
}

void CanvasScaler::SetReferenceResolution(glm::vec2 resolution) {
    if (!(resolution.x > 0.0f) || !(resolution.y > 0.0f))
        throw OutOfRangeError("CanvasScaler reference resolution must be above 0 on both sides");
    _referenceResolution = resolution;
    Reapply();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    _match = std::clamp(match, 0.0f, 1.0f);
    Reapply();
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
    _matchMode = mode;
    Reapply();
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (_mode == ScaleMode::ConstantPixelSize) return _scaleFactor;
    if (_matchMode == ScreenMatchMode::Expand)
        return std::min(screenWidth / _referenceResolution.x, screenHeight / _referenceResolution.y);
    const float logWidth = std::log2(screenWidth / _referenceResolution.x);
    const float logHeight = std::log2(screenHeight / _referenceResolution.y);
    // Blends the exponents, not the ratios. For an 800x600 reference on a 1600x300 screen the logs
    // are 1 and -1, so a match of 0.5 gives 2^0 = 1.
    return std::exp2(logWidth + (logHeight - logWidth) * _match);
}

void CanvasScaler::Reapply() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->ApplyScreen();
}

}  // namespace platform::ui
