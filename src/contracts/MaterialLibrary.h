#pragma once
// MaterialLibrary: the shared material behind each material name of the configuration, made once
// per name with its "_Color" and "_EmissionColor". A name the configuration does not know gives a
// white material of that name and logs one warning, so a level still builds and draws.
#include <map>
#include <memory>
#include <string>

#include "gamedata/config/ConfigTypes.h"
#include "platform/scene3d/Material.h"

namespace kelvane::hypercasual {

class MaterialLibrary {
public:
    MaterialLibrary() = default;
    explicit MaterialLibrary(MaterialsConfig config) : _config(std::move(config)) {}

    // The shared material of `name` (the same object on every call).
    const platform::MaterialPtr& Get(const std::string& name);
    bool Knows(const std::string& name) const { return _config.materials.count(name) > 0; }

private:
    MaterialsConfig _config;
    std::map<std::string, platform::MaterialPtr> _made;
};

}  // namespace kelvane::hypercasual
