#pragma once
// Loading the configuration assets from a folder of JSON files (see ConfigTypes.h for the files).
// Every file is read in full and checked; a file with any problem is refused, and the set is
// refused if any file is: LoadConfigSet throws one DataLoadError listing every problem of every
// file, each as "file:line: key: message". Nothing is half-loaded.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/config/ConfigTypes.h"
#include "gamedata/config/DataError.h"
#include "gamedata/config/ObjectReader.h"
#include "gamedata/level/LevelData.h"

namespace kelvane::hypercasual {

struct ConfigSet {
    CoreConfig core;
    CameraConfig camera;
    ColorConfig color;
    std::vector<CollectionConfig> collectionPages;  // in display order
    UpgradesConfig upgrades;
    QualityConfig quality;
    SoundConfig sound;
    VibrationsConfig vibrations;
    OfflineBonusConfig offlineBonus;
    MaterialsConfig materials;
    SkinLooksConfig skins;          // every collection preview names one of its looks
    std::vector<LevelData> levels;  // the files of core.levels, parsed, in the same order
};

// Loads every asset from directory (normally assets/config). The level files named by
// core.levels are relative to directory's parent (the assets folder) and are parsed and checked
// as well, by the level rules of the core tuning values (LevelRules: enough multiplier tiles for
// maxMult).
ConfigSet LoadConfigSet(const std::filesystem::path& directory);
// The same without throwing: nothing and the errors appended when the set is refused.
std::optional<ConfigSet> TryLoadConfigSet(const std::filesystem::path& directory, std::vector<DataError>& errors);

// One asset file: read, checked on its own, or nothing with the errors appended.
template <class T>
std::optional<T> LoadConfigFile(const std::filesystem::path& path, std::string file, std::vector<DataError>& errors);
// The same for the text of one asset file.
template <class T>
std::optional<T> ParseConfigText(std::string text, std::string file, std::vector<DataError>& errors);

// Reads one asset from the root object of its file, checking what the file alone can tell.
void ReadConfig(ObjectReader& in, CoreConfig& out);
void ReadConfig(ObjectReader& in, CameraConfig& out);
void ReadConfig(ObjectReader& in, ColorConfig& out);
void ReadConfig(ObjectReader& in, std::vector<CollectionConfig>& out);  // { "collectionConfig": [pages] }
void ReadConfig(ObjectReader& in, UpgradesConfig& out);
void ReadConfig(ObjectReader& in, QualityConfig& out);
void ReadConfig(ObjectReader& in, SoundConfig& out);
void ReadConfig(ObjectReader& in, VibrationsConfig& out);
void ReadConfig(ObjectReader& in, OfflineBonusConfig& out);
void ReadConfig(ObjectReader& in, MaterialsConfig& out);
void ReadConfig(ObjectReader& in, SkinLooksConfig& out);

}  // namespace kelvane::hypercasual
