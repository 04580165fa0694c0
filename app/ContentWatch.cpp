#include "app/ContentWatch.h"

#include <cstdio>
#include <sstream>
#include <system_error>
#include <vector>

#include "contracts/CGUI.h"
#include "core/Container.h"
#include "gamedata/config/DataError.h"
#include "gui/GuiManager.h"

namespace hc::app {

namespace fs = std::filesystem;
namespace scenes = kelvane::hypercasual::scenes;

namespace {

void AddJsonFiles(const fs::path& folder, std::vector<fs::path>& out) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") out.push_back(entry.path());
}

// Each problem on a line of its own.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Breaks a message into lines of at most `width` characters at spaces (a longer word stays whole),
// for a label that does not wrap by itself.
std::string Wrap(const std::string& text, std::size_t width) {
    std::string out, line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

void ShowOnScreen(const std::vector<std::string>& lines) {
    constexpr std::size_t kMessageWidth = 48;  // characters a line of the overlay holds readably
    auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
    kelvane::gui::GuiManager* manager = gui ? gui->GuiManager.Value().Get() : nullptr;
    if (!manager) return;
    for (const auto& line : lines) manager->ShowWarning(Wrap(line, kMessageWidth));
}

}  // namespace

ContentWatch::ContentWatch(scenes::GameOptions options, std::shared_ptr<const scenes::GameContent> content,
                           TraceWriter trace, std::chrono::milliseconds pollInterval)
    : _options(std::move(options)), _content(std::move(content)), _trace(std::move(trace)), _pollInterval(pollInterval) {
    _stamps = Scan();
    _nextPoll = std::chrono::steady_clock::now() + _pollInterval;
}

ContentWatch::Stamps ContentWatch::Scan() const {
    std::vector<fs::path> files;
    AddJsonFiles(_content->assetsDir / "config", files);
    if (_options.levelFile) {
        files.push_back(*_options.levelFile);
    } else if (_options.levelsDir) {
        AddJsonFiles(*_options.levelsDir, files);
    } else {
        // Level paths in core.json are relative to the assets folder.
        for (const auto& level : _content->config.core.levels) files.push_back(_content->assetsDir / level);
    }
    Stamps stamps;
    for (const auto& file : files) {
        std::error_code ec;
        Stamp stamp;
        stamp.time = fs::last_write_time(file, ec);
        if (!ec) stamp.size = fs::file_size(file, ec);
        if (ec) stamp = Stamp{};  // missing or unreadable: a change when it comes back
        stamps[file] = stamp;
    }
    return stamps;
}

fs::path ContentWatch::FirstChange(const Stamps& before, const Stamps& now) {
    for (const auto& [path, stamp] : now) {
        auto it = before.find(path);
        if (it == before.end() || !(it->second == stamp)) return path;
    }
    for (const auto& [path, stamp] : before)
        if (!now.count(path)) return path;
    return {};
}

void ContentWatch::Poll() {
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextPoll) return;
    _nextPoll = now + _pollInterval;
    const fs::path changed = FirstChange(_stamps, Scan());
    if (!changed.empty()) Reload(changed);
}

void ContentWatch::Reload(const fs::path& changed) {
    const Stamps seen = Scan();
    std::shared_ptr<const scenes::GameContent> content;
    try {
        content = scenes::LoadContent(_options);
    } catch (const std::exception& e) {
        _stamps = seen;  // read again at its next change
        Report(changed, e.what());
        return;
    }
    if (!scenes::CanReloadContent()) return;  // the game is not up yet: tried again at the next poll
    _trace("reload", nlohmann::ordered_json{{"file", changed.generic_string()}});
    scenes::ReloadContent(*content, false);
    _content = std::move(content);
    // A changed level list brings other files into view; those already seen keep their stamps from
    // before the load, so a write during it still counts as a change.
    _stamps = Scan();
    for (const auto& [path, stamp] : seen)
        if (_stamps.count(path)) _stamps[path] = stamp;
}

void ContentWatch::Report(const fs::path& changed, const std::string& errors) {
    const std::vector<std::string> lines = Lines(errors);
    _trace("reload", nlohmann::ordered_json{{"file", changed.generic_string()}, {"error", errors}});
    for (const auto& line : lines) std::fprintf(stderr, "hypercasual: %s\n", line.c_str());
    ShowOnScreen(lines);
}

}  // namespace hc::app
