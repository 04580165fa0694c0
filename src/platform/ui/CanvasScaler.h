#pragma once
// CanvasScaler: picks the scale factor of the root canvas on the same object.
//   ConstantPixelSize    the factor is `scaleFactor` (1: one canvas unit is one pixel)
//   ScaleWithScreenSize  the factor fits `referenceResolution` to the screen: with the match mode
//                        MatchWidthOrHeight it blends between matching the width (0) and the height
//                        (1) by `matchWidthOrHeight` (logarithmically, so 0.5 treats halving and
//                        doubling alike); with Expand it takes the smaller of the two, so the whole
//                        reference rectangle always fits on the screen
// Every change re-lays the canvas out at once.
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace platform::ui {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1 };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode mode);
    float scaleFactor() const { return _scaleFactor; }
    // Refuses factors of 0 or less (OutOfRangeError).
    void SetScaleFactor(float factor);
    glm::vec2 referenceResolution() const { return _referenceResolution; }
    // Refuses sizes with a side of 0 or less (OutOfRangeError).
    void SetReferenceResolution(glm::vec2 resolution);
    float matchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    ScreenMatchMode screenMatchMode() const { return _matchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode);

    // The factor for a screen of the given size in pixels.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

protected:
    void OnEnable() override { Reapply(); }
    void OnDisable() override { Reapply(); }

private:
    void Reapply();

    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    glm::vec2 _referenceResolution{800.0f, 600.0f};
    float _match = 0.0f;
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
};

}  // namespace platform::ui
