#include "app/Game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/CommandLine.h"
#include "app/ContentWatch.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/Trace.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/sdl/SdlApp.h"
#include "platform/store/PrefsStore.h"
#include "scenes/GameScenes.h"

namespace hc::app {
namespace {

namespace scenes = kelvane::hypercasual::scenes;

// A player's first two shipped levels, reward collected after each, for a run without a script.
const char* kDemoScript =
    "1.25 start\n"
    "1.5 swipe left\n"
    "2.5 swipe up\n"
    "7.0 click continueBtn\n"
    "10.0 start\n"
    "10.25 swipe left\n"
    "11.25 swipe up\n"
    "17.0 click continueBtn\n"
    "20 quit\n";

constexpr const char* kLogFileName = "hypercasual.log";
constexpr std::size_t kLogFileBytes = std::size_t{512} * 1024;  // and as much again in the previous file

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::filesystem::path AssetsFolder(const Options& options) {
    if (options.assets) return *options.assets;
    if (const char* env = std::getenv("HC_ASSETS"); env && *env) return env;
    if (std::filesystem::is_directory("assets")) return "assets";
    return HC_DEFAULT_ASSETS;
}

struct Run {
    Options options;
    std::vector<ScriptCommand> commands;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<ScenarioRunner> runner;
    std::unique_ptr<ContentWatch> watch;
};

bool ReachedTheEnd(const Run& run) {
    if (run.runner->Finished()) return true;
    return platform::Engine::Current().GameTime() >= run.options.maxSeconds || platform::Engine::Current().IsQuitting();
}

int PlayHeadless(Run& run) {
    const float dt = static_cast<float>(run.options.dt);
    auto& engine = platform::Engine::Current();
    // Watching, the run is live: one frame per dt of real time, so edits land at a game time that
    // follows the clock.
    const auto frameTime =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(run.options.dt));
    auto nextFrame = std::chrono::steady_clock::now();
    while (!ReachedTheEnd(run)) {
        if (run.watch) {
            run.watch->Poll();
            nextFrame += frameTime;
            std::this_thread::sleep_until(nextFrame);
        }
        run.runner->BeforeFrame();
        engine.Tick(dt);
        run.runner->AfterFrame();
    }
    run.runner->WriteSummary();
    // What was played, for a reader of the terminal; a trace on standard output stays pure JSON.
    if (run.options.trace.value_or("") != "-")
        for (const std::string& line : run.runner->PlayedLevels()) std::puts(line.c_str());
    return 0;
}

int PlayWindowed(Run& run, platform::sdl::SdlApp& window) {
    const bool scripted = run.options.script.has_value() || run.options.screenshot.has_value();
    auto& engine = platform::Engine::Current();
    for (;;) {
        if (run.watch) run.watch->Poll();
        run.runner->BeforeFrame();
        const bool open = scripted ? window.Frame(static_cast<float>(run.options.dt)) : window.Frame();
        run.runner->AfterFrame();
        if (run.options.screenshot && engine.GameTime() >= run.options.at) {
            window.Screenshot(*run.options.screenshot);
            break;
        }
        if (!open || (run.options.script && ReachedTheEnd(run))) break;
    }
    run.runner->WriteSummary();
    return 0;
}

}  // namespace

int RunGame(const std::vector<std::string>& args) {
    Run run;
    std::shared_ptr<const scenes::GameContent> content;
    scenes::GameOptions gameOptions;
    try {
        run.options = ParseCommandLine(args);
        if (run.options.help) {
            std::fputs(UsageText(), stdout);
            return 0;
        }
        // A screenshot without a script shows the first level as it loads, in the lobby; a watching run
        // without one is the designer's to play.
        if (run.options.script)
            run.commands = LoadScript(*run.options.script);
        else if (!run.options.screenshot && !run.options.watch)
            run.commands = ParseScript(kDemoScript, "demo");
        gameOptions.assetsDir = AssetsFolder(run.options);
        if (run.options.levelFile) gameOptions.levelFile = *run.options.levelFile;
        if (run.options.levelsDir) gameOptions.levelsDir = *run.options.levelsDir;
        content = scenes::LoadContent(gameOptions);
        run.trace = std::make_unique<Trace>(run.options.trace.value_or(""));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "hypercasual: %s\n\n%s", e.what(), UsageText());
        return 2;
    } catch (const std::exception& e) {
        // A bad script, level file or setting: the message names the file and line.
        std::fprintf(stderr, "hypercasual: %s\n", e.what());
        return 2;
    }

    try {
        platform::Random::InitState(run.options.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
        // Headless runs are experiments: they keep no progress unless a store file is named.
        std::optional<std::filesystem::path> storeFile;
        if (run.options.store)
            storeFile = *run.options.store;
        else if (!run.options.headless)
            storeFile = platform::DefaultPrefsPath("hypercasual");
        // The log's warnings and errors are kept beside the progress they concern.
        if (storeFile) platform::Debug::OpenLogFile(storeFile->parent_path() / kLogFileName, kLogFileBytes);
        if (storeFile)
            platform::PlayerPrefs::Use(platform::PrefsStore::OpenFile(*storeFile));
        else
            platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());  // nothing carried over from an earlier run

        platform::Engine engine;
        std::unique_ptr<platform::sdl::SdlApp> window;
        bool headless = run.options.headless;
        if (!headless) {
            if (!HasDisplay()) {
                std::puts("No display found: playing headless.");
                headless = true;
            } else {
                platform::sdl::WindowDef def;
                def.width = run.options.width;
                def.height = run.options.height;
                def.hidden = run.options.screenshot.has_value();
                def.audio = !run.options.screenshot.has_value();
                try {
                    window = std::make_unique<platform::sdl::SdlApp>(def);
                } catch (const platform::InvalidOperationError& e) {
                    std::printf("No window (%s): playing headless.\n", e.what());
                    headless = true;
                }
            }
        }
        if (headless && run.options.screenshot) {
            std::fprintf(stderr, "hypercasual: --screenshot needs a display (run it under Xvfb)\n");
            return 2;
        }

        run.runner = std::make_unique<ScenarioRunner>(run.commands, *run.trace);
        if (run.options.traceSteps) run.runner->TraceSteps();
        if (window) run.runner->SetResizeHook([&window](int width, int height) { window->Resize(width, height); });
        if (run.options.watch)
            run.watch = std::make_unique<ContentWatch>(
                gameOptions, content, [runner = run.runner.get()](const std::string& ev, nlohmann::ordered_json fields) {
                    runner->Note(ev, std::move(fields));
                });
        scenes::Boot(engine, content);
        const int status = headless ? PlayHeadless(run) : PlayWindowed(run, *window);
        // A script command that could not run (a click on a button that is not there) is a script
        // error; the demonstration simply stops.
        const std::string scriptError = run.options.script ? run.runner->error() : std::string();
        run.watch.reset();
        run.runner.reset();
        if (!scriptError.empty()) {
            std::fprintf(stderr, "hypercasual: %s\n", scriptError.c_str());
            return 2;
        }
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hypercasual: %s\n", e.what());
        return 1;
    }
}

}  // namespace hc::app
