/*
 * Makes each shared material on its first request and keeps it in a map, so later calls for that
 * name, even one missing from the configuration, get the stored object.
 */
#include "contracts/MaterialLibrary.h"

#include "platform/scene3d/Color.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

const platform::MaterialPtr& MaterialLibrary::Get(const std::string& name) {
    auto found = _made.find(name);
    if (found != _made.end()) return found->second;
    auto material = std::make_shared<platform::Material>(name);
    auto entry = _config.materials.find(name);
    if (entry == _config.materials.end()) {
        kelvane::utils::KelvaneLog::LogWarningFormat("Unknown material \"{0}\": drawn white", name);
        material->SetColor(platform::Color::white());
    } else {
        // The loader has checked the colour texts; a bad one still must not stop a level.
        material->SetColor(platform::Color::ParseHex(entry->second.color).value_or(platform::Color::white()));
        // An emission text that does not parse falls back to black, which adds no glow.
        material->SetColor(platform::Material::kEmissionColor,
                           platform::Color::ParseHex(entry->second.emissionColor).value_or(platform::Color::black()));
    }
    // Map nodes do not move, so the returned reference stays valid while further names are added.
    return _made.emplace(name, std::move(material)).first->second;
}

}  // namespace kelvane::hypercasual
