/*
 * Backs the header's templates and interface with plain functions: two logging wrappers that spare
 * the header the engine log include, a throttled click stream and per-axis vector comparison.
 */
#include "util/Extensions.h"

#include <cmath>

#include <memory>
#include <optional>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Selectable.h"

namespace tarnwick::common::extensions {

void WarnEmptyCollection() { platform::Debug::LogWarning("Trying to get random from empty collection!"); }
void LogError(const std::string& message) { platform::Debug::LogError(message); }

platform::Stream<platform::Unit> OnThrottledClickAsObservable(platform::ui::Button& button, float seconds) {
    using Clicks = platform::Stream<platform::Unit>;
    Clicks clicks = button.onClick.AsStream();
    return Clicks([clicks, seconds](const Clicks::OnNext& next, Clicks::OnCompleted done) {
        // The handler's captures are const, so the last passed time sits behind a pointer it can
        // write through.
        auto lastPassed = std::make_shared<std::optional<double>>();
        return clicks.Subscribe(
            [next, lastPassed, seconds](const platform::Unit& click) {
                const double now =
                    platform::Engine::HasCurrent() ? platform::Engine::Current().time().realtimeSinceStartup : 0.0;
                // An empty value lets the first click pass. With 0.5 seconds and a pass at 10.0, a
                // click at 10.3 is dropped without extending the wait, and one at 10.5 passes.
                if (*lastPassed && now - **lastPassed < seconds) return;
                *lastPassed = now;
                next(click);
            },
            std::move(done));
    });
}

// The tolerance is inclusive and per axis, not a distance: with sigma 0.1, an offset of (0.09,
// 0.09) matches.
bool ApproxEq(glm::vec2 a, glm::vec2 b, float sigma) {
    return std::abs(a.x - b.x) <= sigma && std::abs(a.y - b.y) <= sigma;
}
bool ApproxEq(glm::vec3 a, glm::vec3 b, float sigma) {
    return std::abs(a.x - b.x) <= sigma && std::abs(a.y - b.y) <= sigma && std::abs(a.z - b.z) <= sigma;
}

}  // namespace tarnwick::common::extensions
