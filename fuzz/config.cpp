// The text of a configuration file -> the loader of every configuration file (a text is tried as
// each of them, so the shipped files seed all of them), network.json and store.json included.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "gamedata/config/ConfigLoader.h"
#include "modules/network/NetworkSettings.h"
#include "screens/StoreSettings.h"
#include "fuzz/FuzzTarget.h"

using namespace kelvane::hypercasual;

namespace {

template <class T>
void Load(const std::string& text) {
    std::vector<DataError> errors;
    auto value = ParseConfigText<T>(text, "config.json", errors);
    if (value.has_value() != errors.empty()) __builtin_trap();  // a value is given exactly when nothing is wrong
    for (const auto& error : errors) (void)error.ToString();
}

}  // namespace

HC_FUZZ_TARGET(Config) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Load<CoreConfig>(text);
    Load<CameraConfig>(text);
    Load<ColorConfig>(text);
    Load<std::vector<CollectionConfig>>(text);
    Load<UpgradesConfig>(text);
    Load<QualityConfig>(text);
    Load<SoundConfig>(text);
    Load<VibrationsConfig>(text);
    Load<OfflineBonusConfig>(text);
    Load<MaterialsConfig>(text);
    Load<SkinLooksConfig>(text);
    try {
        kelvane::modules::ParseNetworkSettings(text, "network.json");
    } catch (const kelvane::modules::SettingsFileError&) {
    }
    try {
        screens::ParseStoreSettings(text, "store.json");
    } catch (const DataLoadError&) {
    }
    return 0;
}
