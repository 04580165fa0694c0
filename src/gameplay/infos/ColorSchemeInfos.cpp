/*
 * Each info looks up a renderer on its object during setup and holds it weakly; one swaps that
 * renderer's material by scheme id, the other hands the renderer to callers.
 */
#include "gameplay/infos/ColorSchemeInfos.h"

#include <string>

#include "platform/Errors.h"
#include "platform/GameObject.h"

namespace kelvane::hypercasual {

void ColorSchemeMaterialInfo::SetColorScheme(int schemeId) {
    // With 3 materials the ids 0 to 2 pass; an empty list refuses every id.
    if (schemeId < 0 || schemeId >= static_cast<int>(materials.size()))
        throw platform::OutOfRangeError("schemeId " + std::to_string(schemeId) + " outside the " +
                                        std::to_string(materials.size()) + " materials");
    // Once the renderer is gone, a valid id changes nothing.
    if (auto* mesh = _mesh.Get()) mesh->SetSharedMaterial(materials[static_cast<std::size_t>(schemeId)]);
}

platform::Task<> ColorSchemeMaterialInfo::OnInfoEnable() {
    _mesh = GetComponent<platform::MeshRenderer>();
    return platform::CompletedTask();
}

void ColorSchemeHandleInfo::OnCreate() {
    platform::Renderer* renderer = GetComponent<platform::Renderer>();
    if (!renderer) renderer = gameObject()->GetComponentInChildren<platform::Renderer>(true);
    _renderer = renderer;
}

}  // namespace kelvane::hypercasual
