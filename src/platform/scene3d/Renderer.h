#pragma once
// Renderer: the base of components that draw something with a material (MeshRenderer,
// SkinnedMeshRenderer). It holds a shared material; material() swaps in a private instance copy
// on first use, so changing it leaves every other holder of the shared material alone.
#include <string>

#include "platform/Component.h"
#include "platform/scene3d/Material.h"

namespace platform {

class Renderer : public Component {
public:
    Renderer() = default;
    ~Renderer() override = default;

    // The material as assigned; changing it changes every renderer that shares it.
    const MaterialPtr& sharedMaterial() const { return _material; }
    void SetSharedMaterial(MaterialPtr material) {
        _material = std::move(material);
        _ownsInstance = false;
    }

    // This renderer's own material: the first call replaces the shared material with a copy
    // (a white "Default" one when none is set) and later calls return that copy.
    const MaterialPtr& material() {
        if (!_ownsInstance) {
            _material = _material ? _material->Clone() : Material::Create("Default");
            _ownsInstance = true;
        }
        return _material;
    }
    // Assigns `material` as this renderer's own (it is not copied).
    void SetMaterial(MaterialPtr material) {
        _material = std::move(material);
        _ownsInstance = true;
    }
    bool HasInstanceMaterial() const { return _ownsInstance; }

    // Whether this renderer casts shadows (for the renderer's shadow pass).
    bool castShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }
    bool receiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool receive) { _receiveShadows = receive; }

    // Drawn when enabled and its object is active in the hierarchy.
    bool IsVisible() const { return isActiveAndEnabled(); }

private:
    MaterialPtr _material;
    bool _ownsInstance = false;
    bool _castShadows = true;
    bool _receiveShadows = true;
};

}  // namespace platform
