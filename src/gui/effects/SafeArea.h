#pragma once
// Fitting a panel into the screen's safe area (the part not covered by notches and corners).
//   ApplySafeAreaAnchors(panel, r)  anchors := r / screen size (lower-left and upper-right corners)
//   SafeArea        applies the safe area once, at the end of its first frame. An object without a
//                   rectangle transform logs "Cannot apply safe area - no RectTransform found on
//                   <name>" and is destroyed.
//   SafeAreaFitter  re-applies it in every frame the area or the panel's anchors changed (nothing
//                   otherwise), optionally only horizontally or only vertically, on the chosen
//                   platforms (desktop runs count as the authoring tool and always apply).
#include <optional>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Rect.h"

namespace platform::ui {
class RectTransform;
}

namespace tarnwick::common::modules::ui {

struct SafeAreaAnchors {
    glm::vec2 min{0.0f};
    glm::vec2 max{1.0f};
};
// The anchors that fit a panel to `r` (screen pixels); none while the screen has no size.
std::optional<SafeAreaAnchors> AnchorsFor(const platform::ui::Rect& r);
void ApplySafeAreaAnchors(platform::ui::RectTransform* panel, const platform::ui::Rect& r);

class SafeArea : public platform::Component {
public:
    void ApplySafeArea(const platform::ui::Rect& r);
    const platform::ui::Rect& SafeAreaRect() const { return safeAreaRect; }

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Task<> ApplyAtEndOfFrame();

    platform::Weak<platform::ui::RectTransform> panel;
    platform::ui::Rect safeAreaRect;
};

}  // namespace tarnwick::common::modules::ui

class SafeAreaFitter : public platform::Component {
public:
    enum class TargetPlatforms { All = 0, Android = 1, IOS = 2 };

    SafeAreaFitter() { UsePhases(platform::kPhaseUpdate); }

    TargetPlatforms platforms = TargetPlatforms::All;
    bool fitHorizontaly = true;
    bool fitVerticaly = true;

    void TryUpdateSafeArea();
    bool CorrectPlatform() const;
    platform::ui::Rect ProvideSafeArea() const;

protected:
    void Update() override { TryUpdateSafeArea(); }

private:
    platform::Weak<platform::ui::RectTransform> rectTransform;
    platform::ui::Rect lastSafeArea;
};
