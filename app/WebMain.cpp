// The game in a browser page: boots like a windowed desktop run without a script, on the html5
// backend, and hands one frame at a time to the browser's animation callback.
//   Page address: ?seed=N seeds the random numbers (else the time); ?trace=0 turns the console
//   trace (JSON lines on stdout, which the page shows as console.log) off.
//   Page hooks (each optional): Module.hcFatal(message) for an error that stops the game,
//   Module.hcFirstFrame() once the first frame is drawn, Module.hcLevelMessage(text, ok) after a
//   dropped level file was taken (ok) or refused (text: every problem as FILE:LINE:COL: message).
//   A level file dropped on the page: the page sets Module.hcDroppedLevel = {name, text}; the next
//   frame takes it, checks it with the game's own loader as `--level` would and, when it is sound,
//   plays it at once as the only level (trace `reload` with `file`, and `error` when refused).
//   Where a button is: the page (or a test) sets Module.hcButtonQuery = NAME; after the next frame
//   Module.hcButtonAnswer = {name, found, x, y, why, width, height} says where a tap on the active,
//   interactable button or toggle NAME of the topmost visible window lands, as a `click NAME` of a
//   scenario would make it (x, y: fractions of the canvas from its top-left corner; width, height:
//   the screen the game laid out, pixels), or why there is none to tap (found false).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/Trace.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/html5/Html5App.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Screen.h"
#include "scenes/GameScenes.h"

// The value of `name` in the page's query string as UTF-8 into `out`; its length, or -1 when absent.
EM_JS(int, hc_query_value, (const char* name, char* out, int size), {
    try {
        var value = new URLSearchParams(location.search).get(UTF8ToString(name));
        if (value == = null) return -1;
        stringToUTF8(value, out, size);
        return lengthBytesUTF8(value);
    } catch (e) {
        return -1;
    }
});

EM_JS(void, hc_page_fatal, (const char* message), {
    if (Module.hcFatal) Module.hcFatal(UTF8ToString(message));
});

EM_JS(void, hc_page_first_frame, (), {
    if (Module.hcFirstFrame) Module.hcFirstFrame();
});

// Bytes (with the terminating zero) of the dropped level's name (part 0) or text (part 1); -1 when
// nothing was dropped.
EM_JS(int, hc_dropped_part_size, (int part), {
    var d = Module.hcDroppedLevel;
    if (!d) return -1;
    return lengthBytesUTF8(String(part ? d.text : d.name)) + 1;
});
EM_JS(void, hc_dropped_part, (int part, char* out, int size), {
    var d = Module.hcDroppedLevel;
    stringToUTF8(String(part ? d.text : d.name), out, size);
});
EM_JS(void, hc_dropped_taken, (), { Module.hcDroppedLevel = null; });

// Bytes (with the terminating zero) of the button asked for; -1 when nobody asks.
EM_JS(int, hc_button_query_size, (), {
    var q = Module.hcButtonQuery;
    return q == null ? -1 : lengthBytesUTF8(String(q)) + 1;
});
EM_JS(void, hc_button_query, (char* out, int size), {
    stringToUTF8(String(Module.hcButtonQuery), out, size);
    Module.hcButtonQuery = null;
});
EM_JS(void, hc_button_answer, (const char* name, int found, double x, double y, const char* why, int width, int height), {
    Module.hcButtonAnswer = {
        name : UTF8ToString(name),
        found : !!found,
        x : x,
        y : y,
        why : UTF8ToString(why),
        width : width,
        height : height
    };
});

EM_JS(void, hc_page_level_message, (const char* text, int ok), {
    if (Module.hcLevelMessage) Module.hcLevelMessage(UTF8ToString(text), !!ok);
});

namespace {

namespace scenes = kelvane::hypercasual::scenes;

struct WebGame {
    std::shared_ptr<const scenes::GameContent> content;
    std::unique_ptr<hc::app::Trace> trace;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::html5::Html5App> app;
    std::unique_ptr<hc::app::ScenarioRunner> runner;
    bool drewFirstFrame = false;
};

// Lives past main(): the browser calls Frame until the page closes.
std::unique_ptr<WebGame> g_game;

std::optional<std::string> QueryValue(const char* name) {
    std::vector<char> buffer(256, '\0');
    int length = hc_query_value(name, buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return std::nullopt;
    if (length >= static_cast<int>(buffer.size())) return std::string();  // far too long for any setting of ours
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::uint32_t SeedFromPage() {
    auto text = QueryValue("seed");
    if (text) {
        std::uint32_t seed = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), seed);
        if (ec == std::errc() && end == text->data() + text->size() && !text->empty()) return seed;
        platform::Debug::LogWarning("seed=" + *text + " is not a number from 0 to 4294967295; seeding from the time");
    }
    return static_cast<std::uint32_t>(std::time(nullptr));
}

void ReportFatal(const char* message) {
    std::fprintf(stderr, "hypercasual: %s\n", message);
    hc_page_fatal(message);
}

constexpr int kMaxDroppedLevelBytes = 1 << 20;  // far beyond any level; refuses other files early
constexpr const char* kDroppedFolder = "/dropped";

std::string DroppedPart(int part) {
    const int size = hc_dropped_part_size(part);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    hc_dropped_part(part, text.data(), size);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

// The file's own name, kept to letters, digits and ". _-": it names the file in messages and is
// written in the page's own memory file system, never outside its folder.
std::string SafeFileName(const std::string& name) {
    std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' && c != ' ') c = '_';
    if (base.empty() || base == "." || base == "..") base = "dropped.json";
    return base;
}

// A level file dropped on the page: the same checks as `--level FILE`, then played at once.
void TakeDroppedLevel(WebGame& game) {
    const int textSize = hc_dropped_part_size(1);
    if (textSize < 0) return;
    const std::string name = SafeFileName(DroppedPart(0));
    std::string text = textSize > kMaxDroppedLevelBytes ? std::string() : DroppedPart(1);
    hc_dropped_taken();
    auto refuse = [&](const std::string& errors) {
        game.runner->Note("reload", nlohmann::ordered_json{{"file", name}, {"error", errors}});
        hc_page_level_message(errors.c_str(), 0);
    };
    if (textSize > kMaxDroppedLevelBytes) return refuse(name + ": is too large for a level file");
    if (!scenes::CanReloadContent()) return refuse(name + ": the game is still starting; drop it again in a moment");
    try {
        // Relative to the folder, so messages name the file as the designer knows it.
        std::filesystem::create_directories(kDroppedFolder);
        std::filesystem::current_path(kDroppedFolder);
        std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
        scenes::GameOptions options;
        options.assetsDir = game.content->assetsDir;
        options.levelFile = name;
        auto content = scenes::LoadContent(options);
        game.runner->Note("reload", nlohmann::ordered_json{{"file", name}});
        scenes::ReloadContent(*content, true);
        game.content = std::move(content);
        hc_page_level_message(("Playing " + name).c_str(), 1);
    } catch (const std::exception& e) {
        refuse(e.what());
    }
}

// Answers the page's question where a button is, from the frame just drawn.
void AnswerButtonQuery(WebGame& game) {
    const int size = hc_button_query_size();
    if (size <= 0) return;
    std::string name(static_cast<std::size_t>(size), '\0');
    hc_button_query(name.data(), size);
    name.resize(static_cast<std::size_t>(size - 1));
    std::string why;
    const std::optional<glm::vec2> at = game.runner->FindButton(name, why);
    const int width = std::max(platform::ui::Screen::width(), 1), height = std::max(platform::ui::Screen::height(), 1);
    const double x = at ? double(at->x) / width : 0.0, y = at ? 1.0 - double(at->y) / height : 0.0;
    hc_button_answer(name.c_str(), at ? 1 : 0, x, y, why.c_str(), width, height);
}

void Frame() {
    WebGame& game = *g_game;
    try {
        // An animation frame before the target frame rate's next one is skipped: the canvas keeps
        // showing the last frame.
        if (!game.app->FrameDue()) return;
        TakeDroppedLevel(game);
        game.runner->BeforeFrame();
        const bool open = game.app->Frame();
        game.runner->AfterFrame();
        AnswerButtonQuery(game);
        if (!game.drewFirstFrame) {
            game.drewFirstFrame = true;
            hc_page_first_frame();
        }
        if (!open) {
            emscripten_cancel_main_loop();
            game.runner->WriteSummary();
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        ReportFatal(e.what());
    }
}

}  // namespace

int main() {
    auto game = std::make_unique<WebGame>();
    try {
        scenes::GameOptions options;
        options.assetsDir = "/assets";  // embedded with the page
        auto content = scenes::LoadContent(options);
        game->content = content;
        const auto trace = QueryValue("trace");
        game->trace = std::make_unique<hc::app::Trace>(trace && *trace == "0" ? "" : "-");

        platform::Random::InitState(SeedFromPage());
        platform::PlayerPrefs::Use(platform::PrefsStore::OpenFile(platform::DefaultPrefsPath("hypercasual")));
        game->engine = std::make_unique<platform::Engine>();
        game->app = std::make_unique<platform::html5::Html5App>();
        game->runner = std::make_unique<hc::app::ScenarioRunner>(std::vector<hc::app::ScriptCommand>{}, *game->trace);
        scenes::Boot(*game->engine, content);
    } catch (const std::exception& e) {
        // Bad content or no WebGL2: the page shows the message in place of the game.
        ReportFatal(e.what());
        return 1;
    }
    g_game = std::move(game);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
