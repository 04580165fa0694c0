#pragma once
// The shipped configuration and levels, loaded once, for the tests that play every shipped level:
//   ShippedSet()             the configuration set of assets/config
//   ShippedLevelNames()      each level's source path inside the assets folder, in list order
//   FindShippedLevel(name)   the level of that source path, or nullptr
#include <algorithm>
#include <string>
#include <vector>

#include "app/ScenarioHarness.h"
#include "gamedata/config/ConfigLoader.h"

namespace shipped_levels {

inline const kelvane::hypercasual::ConfigSet& ShippedSet() {
    static const kelvane::hypercasual::ConfigSet set =
        kelvane::hypercasual::LoadConfigSet(hc::testing::AssetsDir() + "/config");
    return set;
}

inline std::vector<std::string> ShippedLevelNames() {
    std::vector<std::string> names;
    for (const auto& level : ShippedSet().levels) names.push_back(level.source);
    return names;
}

inline const kelvane::hypercasual::LevelData* FindShippedLevel(const std::string& name) {
    const auto& levels = ShippedSet().levels;
    const auto it = std::find_if(levels.begin(), levels.end(), [&](const auto& l) { return l.source == name; });
    return it == levels.end() ? nullptr : &*it;
}

}  // namespace shipped_levels
