#pragma once
// Level templates: a named, checked level file from which level copies are made.
//   LevelTemplate       Instantiate() builds a fresh copy (see LevelBuilder.h).
//   LevelTemplateList   the levels in playing order (index = level index). Made from the parsed
//                       levels of the configuration, or from level files: one file (--level) or
//                       every *.json of a folder in name order (--levels), checked by the level
//                       rules of the configuration in force. A file that fails its checks refuses
//                       the whole list (DataLoadError naming file, line and column).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/level/LevelData.h"
#include "gamedata/level/LevelParser.h"
#include "gameplay/build/LevelBuilder.h"
#include "platform/pool/Template.h"

namespace kelvane::hypercasual {

class LevelTemplate {
public:
    LevelTemplate(std::string name, std::shared_ptr<const LevelData> data)
        : _name(std::move(name)), _data(std::move(data)) {}

    const std::string& Name() const { return _name; }
    const LevelData& Data() const { return *_data; }

    LevelInfo* Instantiate(const LevelBuildSettings& settings, platform::Transform* parent = nullptr) const;
    LevelInfo* Instantiate(const CConfig& config, platform::Transform* parent = nullptr) const;
    // The same as a platform template (builder of a fresh copy) named like this one.
    platform::TemplatePtr AsTemplate(const LevelBuildSettings& settings) const;

private:
    std::string _name;
    std::shared_ptr<const LevelData> _data;
};

class LevelTemplateList {
public:
    void Add(std::string name, LevelData data);

    std::size_t size() const { return _templates.size(); }
    bool empty() const { return _templates.empty(); }
    // OutOfRangeError outside 0..size()-1.
    const LevelTemplate& at(std::size_t index) const;
    const LevelTemplate& operator[](std::size_t index) const { return at(index); }
    // The template of that name, or null.
    const LevelTemplate* Find(const std::string& name) const;
    const std::vector<LevelTemplate>& Templates() const { return _templates; }
    // Registers every level as a platform template under its name (see platform/pool/Template.h).
    void RegisterTemplates(const LevelBuildSettings& settings) const;

    static std::shared_ptr<LevelTemplateList> FromFiles(const std::vector<std::filesystem::path>& files,
                                                        const LevelRules& rules = {});
    // Every *.json directly in `directory`, in name order; an empty folder is an InvalidOperationError.
    static std::shared_ptr<LevelTemplateList> FromDirectory(const std::filesystem::path& directory,
                                                            const LevelRules& rules = {});

private:
    std::vector<LevelTemplate> _templates;
};

}  // namespace kelvane::hypercasual
