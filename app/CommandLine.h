#pragma once
// The executable's command line. Bad arguments are a UsageError whose message says what is wrong;
// main() prints it with the usage and exits with status 2.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hc::app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<std::string> levelFile;   // play this level file as the only level
    std::optional<std::string> levelsDir;   // play the level files of this folder in name order
    std::optional<std::uint32_t> seed;      // fixes every random draw
    double dt = 1.0 / 60.0;                 // headless frame time
    double maxSeconds = 120;                // headless: the run ends here
    std::optional<std::string> script;      // scenario script
    std::optional<std::string> trace;       // trace file, "-" for standard output
    bool traceSteps = false;                // the trace also gets a `step` event every fixed step
    int width = 540, height = 960;          // window size
    std::optional<std::string> screenshot;  // PNG of the frame at `at` seconds, then exit
    double at = 1.0;
    std::optional<std::string> store;   // the key-value store file
    std::optional<std::string> assets;  // the assets folder
    bool watch = false;                 // reload changed level and configuration files; headless
                                        // frames then keep pace with real time
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace hc::app
