/*
 * Turns a screen rectangle in pixels into anchor fractions and writes them to a panel. SafeArea
 * goes through this once: Awake finds the panel, Start launches a routine, and the routine reads
 * the area at the end of the frame. SafeAreaFitter polls from Update instead and compares before
 * it writes. Both rely on AnchorsFor, so a screen without a size leaves the panel as it is on
 * either path.
 */
#include "gui/effects/SafeArea.h"

#include "platform/Async.h"
#include "platform/GameObject.h"
#include "platform/device/Application.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "util/KelvaneLog.h"

namespace tarnwick::common::modules::ui {

std::optional<SafeAreaAnchors> AnchorsFor(const platform::ui::Rect& r) {
    const float w = static_cast<float>(platform::ui::Screen::width());
    const float h = static_cast<float>(platform::ui::Screen::height());
    if (w <= 0 || h <= 0) return std::nullopt;
    // On a 1000 x 2000 screen, an area at (0, 100) of 1000 x 1800 gives min (0, 0.05) and max (1,
    // 0.95).
    return SafeAreaAnchors{{r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h}};
}

void ApplySafeAreaAnchors(platform::ui::RectTransform* panel, const platform::ui::Rect& r) {
    const auto anchors = AnchorsFor(r);
    if (panel && anchors) panel->SetAnchors(anchors->min, anchors->max);
}

void SafeArea::Awake() {
    panel = dynamic_cast<platform::ui::RectTransform*>(transform());
    if (!panel) {
        kelvane::utils::KelvaneLog::LogError("Cannot apply safe area - no RectTransform found on " +
                                             gameObject()->name());
        platform::GameObject::Destroy(gameObject());
    }
}

void SafeArea::Start() {
    // The panel stays null when Awake found no rectangle transform, so nothing is scheduled on an
    // object that is being destroyed.
    if (panel) StartRoutine(ApplyAtEndOfFrame());
}

platform::Task<> SafeArea::ApplyAtEndOfFrame() {
    co_await platform::WaitForEndOfFrame();
    safeAreaRect = platform::ui::Screen::safeArea();
    ApplySafeArea(safeAreaRect);
}

void SafeArea::ApplySafeArea(const platform::ui::Rect& r) { ApplySafeAreaAnchors(panel.Get(), r); }

}  // namespace tarnwick::common::modules::ui

bool SafeAreaFitter::CorrectPlatform() const {
    if (platform::Application::platform() == platform::RuntimePlatform::Desktop) return true;
    return platforms == TargetPlatforms::All || (platforms == TargetPlatforms::Android &&
                                                 platform::Application::platform() == platform::RuntimePlatform::Android);
}

platform::ui::Rect SafeAreaFitter::ProvideSafeArea() const {
    platform::ui::Rect r = platform::ui::Screen::safeArea();
    // An axis that is not fitted takes the whole screen: on a 2000 pixel wide screen x = 0 and
    // width = 2000, which become anchors 0 and 1.
    if (!fitHorizontaly) {
        r.x = 0;
        r.width = static_cast<float>(platform::ui::Screen::width());
    }
    if (!fitVerticaly) {
        r.y = 0;
        r.height = static_cast<float>(platform::ui::Screen::height());
    }
    return r;
}

void SafeAreaFitter::TryUpdateSafeArea() {
    // Looked up on first use, and again whenever the weak reference is empty.
    if (!rectTransform) rectTransform = dynamic_cast<platform::ui::RectTransform*>(transform());
    if (!CorrectPlatform()) return;
    const platform::ui::Rect r = ProvideSafeArea();
    auto* panel = rectTransform.Get();
    if (!panel) return;
    // Like with like: the anchors this area gives against the panel's own (its rectangle is in the
    // canvas's units, the area in screen pixels).
    const auto anchors = tarnwick::common::modules::ui::AnchorsFor(r);
    if (!anchors) return;
    // Comparing the area alone would miss anchors that other code has changed since; comparing
    // both restores them on the next update.
    if (r == lastSafeArea && panel->anchorMin() == anchors->min && panel->anchorMax() == anchors->max) return;
    lastSafeArea = r;
    panel->SetAnchors(anchors->min, anchors->max);
}
