/*
 * Loads level files into a list of named templates and builds fresh level copies from them. A
 * folder scan collects and sorts the paths, the file loader parses each into a list entry, and
 * both ways of instantiating, like the platform template, end in BuildLevel with that entry's
 * shared read-only data.
 */
#include "gameplay/build/LevelTemplates.h"

#include <algorithm>
#include <string>

#include "gamedata/config/DataError.h"
#include "gamedata/level/LevelParser.h"
#include "gameplay/infos/LevelInfo.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"

namespace kelvane::hypercasual {

LevelInfo* LevelTemplate::Instantiate(const LevelBuildSettings& settings, platform::Transform* parent) const {
    return BuildLevel(*_data, _name, settings, parent);
}

LevelInfo* LevelTemplate::Instantiate(const CConfig& config, platform::Transform* parent) const {
    return Instantiate(BuildSettingsFrom(config), parent);
}

platform::TemplatePtr LevelTemplate::AsTemplate(const LevelBuildSettings& settings) const {
    // Copied into the builder instead of reached through this, so it stays usable after the
    // LevelTemplate is gone.
    auto data = _data;
    auto name = _name;
    return platform::Template::Make(_name, [data, name, settings](platform::Transform* parent) {
        return BuildLevel(*data, name, settings, parent)->gameObject();
    });
}

void LevelTemplateList::RegisterTemplates(const LevelBuildSettings& settings) const {
    for (const auto& t : _templates) platform::Templates::Register(t.AsTemplate(settings));
}

void LevelTemplateList::Add(std::string name, LevelData data) {
    _templates.emplace_back(std::move(name), std::make_shared<const LevelData>(std::move(data)));
}

const LevelTemplate& LevelTemplateList::at(std::size_t index) const {
    if (index >= _templates.size())
        throw platform::OutOfRangeError("level index " + std::to_string(index) + " outside the " +
                                        std::to_string(_templates.size()) + " levels");
    return _templates[index];
}

const LevelTemplate* LevelTemplateList::Find(const std::string& name) const {
    // Linear search: of two equal names the first wins. The pointer goes into the vector, so a
    // later Add can invalidate it.
    for (auto& t : _templates)
        if (t.Name() == name) return &t;
    return nullptr;
}

std::shared_ptr<LevelTemplateList> LevelTemplateList::FromFiles(const std::vector<std::filesystem::path>& files,
                                                                const LevelRules& rules) {
    auto list = std::make_shared<LevelTemplateList>();
    // Errors collect across all files, so one exception reports every bad file.
    std::vector<DataError> errors;
    for (const auto& file : files) {
        if (auto level = TryParseLevelFile(file, file.string(), errors, rules))
            list->Add(file.string(), std::move(*level));
    }
    if (!errors.empty()) throw DataLoadError(std::move(errors));
    return list;
}

std::shared_ptr<LevelTemplateList> LevelTemplateList::FromDirectory(const std::filesystem::path& directory,
                                                                    const LevelRules& rules) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty range instead of throwing, so ec is
    // checked before files.empty().
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec)
        throw platform::InvalidOperationError("Cannot read the level folder " + directory.string() + ": " + ec.message());
    if (files.empty())
        throw platform::InvalidOperationError("The level folder " + directory.string() + " holds no .json level files");
    // Directory order is unspecified, while list position is the level index. Names compare as
    // text: "level10.json" sorts before "level2.json".
    std::sort(files.begin(), files.end());
    return FromFiles(files, rules);
}

}  // namespace kelvane::hypercasual
