#pragma once
// ContentWatch: the designer's loop of `--watch`. It watches the files the run's content came from
// (every *.json of the configuration folder, the level files in play and, with --levels, that
// folder's listing) and, when one changes on disk, loads the whole content again with the game's own
// loader and checks:
//   - sound: the running game takes it (scenes::ReloadContent) and the level being played restarts
//     from it at once; trace `reload` with `file`.
//   - broken: nothing changes and the last good content stays; every problem ("FILE:LINE:COL: key:
//     message") is shown through the message overlay and written to standard error; trace `reload`
//     with `file` and `error`.
// Poll() is called once a frame and looks at the files at most every pollSeconds of real time, so a
// change shows within about that time plus one frame. A file caught half-written fails its checks
// and is read again once the write has finished (its time or size changes again).
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "scenes/GameScenes.h"

namespace hc::app {

class ContentWatch {
public:
    // Writes one trace event (the runner's clock).
    using TraceWriter = std::function<void(const std::string& ev, nlohmann::ordered_json fields)>;

    ContentWatch(kelvane::hypercasual::scenes::GameOptions options,
                 std::shared_ptr<const kelvane::hypercasual::scenes::GameContent> content, TraceWriter trace,
                 std::chrono::milliseconds pollInterval = std::chrono::milliseconds(100));

    void Poll();
    // The content in force: the last one that loaded.
    const std::shared_ptr<const kelvane::hypercasual::scenes::GameContent>& Content() const { return _content; }

private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    using Stamps = std::map<std::filesystem::path, Stamp>;

    Stamps Scan() const;
    // The first path whose stamp differs between the two scans (added, removed or changed); empty
    // when none does.
    static std::filesystem::path FirstChange(const Stamps& before, const Stamps& now);
    void Reload(const std::filesystem::path& changed);
    void Report(const std::filesystem::path& changed, const std::string& errors);

    kelvane::hypercasual::scenes::GameOptions _options;
    std::shared_ptr<const kelvane::hypercasual::scenes::GameContent> _content;
    TraceWriter _trace;
    std::chrono::milliseconds _pollInterval;
    std::chrono::steady_clock::time_point _nextPoll;
    Stamps _stamps;
};

}  // namespace hc::app
