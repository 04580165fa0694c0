#pragma once
// Scenario scripts for the headless runner: one command a line, `SECONDS COMMAND [ARGS]`, `#`
// starts a comment. SECONDS is game time since the first level became ready.
// Commands: start (clicks the lobby's play button), click NAME, back, swipe up|down|left|right,
// drag X0 Y0 X1 Y1 SECONDS, tap X Y, resize W H (the window, or headless the screen, to W x H
// pixels), labels (writes every label of the open windows to the trace), quit.
// Numbers are plain decimals; times and durations run from 0 to kMaxScriptSeconds, positions
// from -kMaxScriptPixels to kMaxScriptPixels.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace hc::app {

inline constexpr double kMaxScriptSeconds = 86400;  // a day of game time
inline constexpr double kMaxScriptPixels = 1e6;

struct ScriptCommand {
    enum class Kind { Start, Click, Back, Swipe, Drag, Tap, Resize, Labels, Quit };
    double at = 0;  // game seconds since the first level became ready
    Kind kind = Kind::Start;
    glm::ivec2 direction{0, 0};      // swipe: screen direction, +y up
    glm::vec2 from{0, 0}, to{0, 0};  // drag and tap, screen pixels
    double duration = 0;             // drag
    glm::ivec2 size{0, 0};           // resize, pixels
    std::string button;              // start and click: the scene object name of the button to press
    int line = 0;
    std::string where;  // "file:line", for messages about the command while it runs
};

// A script or command-line problem; the message names the file and line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole script; commands come back sorted by time (stable for equal times).
std::vector<ScriptCommand> ParseScript(const std::string& text, const std::string& fileName);
std::vector<ScriptCommand> LoadScript(const std::string& path);

}  // namespace hc::app
