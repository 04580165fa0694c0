#pragma once
// ShaderPrograms: the renderer's shader programs as the layers above see them, so a start-up step
// can have the driver build them before the first frame that draws with them.
//   programs         how many programs the renderer has
//   statesPerTarget  how many drawing states warmUp draws into each kind of target
//   warmUp(samples)  draws every program in every state into the screen and into a target of
//                    each of the given sample counts (1 = no multisampling), so the kinds of
//                    target warmed are 1 + samples.size(); needs the renderer's GL context to be
//                    current (it is during the engine's frame)
// The GL scene renderer installs its set while it lives; headless there is none (null).
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct ShaderProgramSet {
    int programs = 0;
    int statesPerTarget = 0;
    std::function<void(const std::vector<int>& sampleCounts)> warmUp;
};

namespace ShaderPrograms {
// Null uninstalls.
void Install(std::shared_ptr<const ShaderProgramSet> set);
// The installed set, or null.
std::shared_ptr<const ShaderProgramSet> Installed();
}  // namespace ShaderPrograms

}  // namespace platform
