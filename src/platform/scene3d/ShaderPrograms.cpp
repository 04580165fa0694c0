/*
 * Keeps one process-wide program set: Install replaces it, and Installed returns a shared pointer
 * that outlives a later replacement.
 */
#include "platform/scene3d/ShaderPrograms.h"

namespace platform::ShaderPrograms {

namespace {
std::shared_ptr<const ShaderProgramSet>& Current() {
    static std::shared_ptr<const ShaderProgramSet> set;
    return set;
}
}  // namespace

void Install(std::shared_ptr<const ShaderProgramSet> set) { Current() = std::move(set); }

std::shared_ptr<const ShaderProgramSet> Installed() { return Current(); }

}  // namespace platform::ShaderPrograms
