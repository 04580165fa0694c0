#pragma once
// Colour-scheme markers.
//   ColorSchemeInfo          a base info with SetColorScheme(schemeId), which does nothing.
//   ColorSchemeMaterialInfo  sets its mesh renderer's shared material to materials[schemeId].
//   ColorSchemeHandleInfo    an object coloured by the level's scheme: which material it takes
//                            (ObjType) and the scheme applied so far (-1: none yet). Its renderer is
//                            its own, else the first one among its children (taken at creation).
#include <cstdint>
#include <vector>

#include "core/Infos.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/Renderer.h"

namespace kelvane::hypercasual {

enum class EColorObj : std::int32_t { Floor = 0, Wall = 1, Start = 2, Finish = 3 };

class ColorSchemeInfo : public tarnwick::common::BaseInfo<ColorSchemeInfo> {
public:
    virtual void SetColorScheme(int schemeId) {}
};

class ColorSchemeMaterialInfo : public ColorSchemeInfo {
public:
    std::vector<platform::MaterialPtr> materials;  // authored

    // OutOfRangeError for an id outside materials.
    void SetColorScheme(int schemeId) override;

protected:
    platform::Task<> OnInfoEnable() override;

private:
    platform::Weak<platform::MeshRenderer> _mesh;
};

class ColorSchemeHandleInfo : public tarnwick::common::BaseInfo<ColorSchemeHandleInfo> {
public:
    EColorObj _objType = EColorObj::Floor;  // authored
    platform::ObservableValue<std::int32_t> CurrentSchemeIndex{-1};

    platform::Renderer* Renderer() const { return _renderer.Get(); }
    EColorObj ObjType() const { return _objType; }

protected:
    void OnCreate() override;

private:
    platform::Weak<platform::Renderer> _renderer;
};

}  // namespace kelvane::hypercasual
