/*
 * Turns the argument list into an Options record in one pass from left to right, starting from the
 * defaults declared in the header. Options that take a value consume the next argument, and
 * numbers go through strict parsers that refuse trailing text and values out of range. The first
 * bad argument ends the pass with a UsageError, which RunGame catches and prints with the usage
 * text. An option given twice keeps its last value.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace hc::app {
namespace {

// Accepts what strtod reads, provided it reads to the end: "2.5" passes, while "2.5s" stops at the
// s and is refused. Overflow such as 1e999 becomes infinity and is refused too.
double ParsePositive(const std::string& option, const std::string& value) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // Written as !(v > 0) rather than v <= 0 so that NaN, for which both comparisons are false, is
    // refused.
    if (value.empty() || *end != '\0' || !(v > 0) || !std::isfinite(v))
        throw UsageError(fmt::format("{0} needs a positive number, not \"{1}\"", option, value));
    return v;
}

// A headless frame time: below the lower end the game clock would hardly move (at 1e-50 it does
// not move at all in float, and the run never ends); above the upper end a frame would skip whole
// slides.
constexpr double kShortestFrame = 0.0001, kLongestFrame = 1.0;  // seconds

double ParseFrameTime(const std::string& option, const std::string& value) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // NaN and infinity fail this range test as well, so no separate finiteness check is needed.
    if (value.empty() || *end != '\0' || !(v >= kShortestFrame && v <= kLongestFrame))
        throw UsageError(fmt::format("{0} needs a frame time from {1} to {2} seconds, not \"{3}\"", option,
                                     kShortestFrame, kLongestFrame, value));
    return v;
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the value so that the loop does not read it as an option next. arg was
        // bound before the step and still names the option in messages. Whatever follows is taken
        // as it is: after --script, "--watch" would be the file name.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(fmt::format("{0} needs a value", arg));
            return args[++i];
        };
        if (arg == "--headless")
            o.headless = true;
        else if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--level")
            o.levelFile = value();
        else if (arg == "--levels")
            o.levelsDir = value();
        else if (arg == "--seed") {
            const std::string& v = value();
            char* end = nullptr;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // An empty string is caught by itself, since strtoull gives 0 for it with end on the
            // terminator. The sign is checked because strtoull negates in unsigned arithmetic:
            // "-18446744073709551615" would come out as 1 and pass the range test.
            if (v.empty() || *end != '\0' || v[0] == '-' || n > 0xFFFFFFFFull)
                throw UsageError(fmt::format("--seed needs a whole number from 0 to 4294967295, not \"{0}\"", v));
            o.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--dt")
            o.dt = ParseFrameTime(arg, value());
        else if (arg == "--max-seconds")
            o.maxSeconds = ParsePositive(arg, value());
        else if (arg == "--script")
            o.script = value();
        else if (arg == "--trace")
            o.trace = value();
        else if (arg == "--trace-steps")
            o.traceSteps = true;
        else if (arg == "--size") {
            const std::string& v = value();
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions must succeed: "540x960" gives 3, "540x" gives 2, and
            // "540x960p" gives 4 because the last %c catches the extra character.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
                h < 64 || w > 8192 || h > 8192)
                throw UsageError(fmt::format("--size needs WIDTHxHEIGHT between 64 and 8192, not \"{0}\"", v));
            o.width = w;
            o.height = h;
        } else if (arg == "--screenshot")
            o.screenshot = value();
        else if (arg == "--at")
            o.at = ParsePositive(arg, value());
        else if (arg == "--store")
            o.store = value();
        else if (arg == "--assets")
            o.assets = value();
        else if (arg == "--watch")
            o.watch = true;
        else
            throw UsageError(fmt::format("unknown argument \"{0}\"", arg));
    }
    // Checked after the loop, so the two options conflict in either order.
    if (o.levelFile && o.levelsDir) throw UsageError("--level and --levels cannot be combined");
    return o;
}

const char* UsageText() {
    // The defaults and the frame time limits are typed into this text by hand, so a change to
    // Options or to kShortestFrame and kLongestFrame has to be repeated here.
    return "usage: hypercasual [options]\n"
           "  --headless            play without a window (default where there is no display)\n"
           "  --level FILE          play this level file as the only level\n"
           "  --levels DIR          play the level files of DIR in name order\n"
           "  --seed N              fix every random draw\n"
           "  --dt SECONDS          headless frame time, 0.0001 to 1 (default 1/60)\n"
           "  --max-seconds S       headless: end the run after S game seconds (default 120)\n"
           "  --script FILE         scenario script: `SECONDS COMMAND [ARGS]` a line; commands: start,\n"
           "                        click NAME, back, swipe up|down|left|right, drag X0 Y0 X1 Y1 SECONDS,\n"
           "                        tap X Y, resize W H, quit (the run ends at quit or --max-seconds)\n"
           "  --trace FILE          write the trace as JSON lines (- for standard output)\n"
           "  --trace-steps         add a `step` event to the trace after every fixed step: the\n"
           "                        player's position and hit points, and the pushed enemies' places\n"
           "  --size WxH            window size (default 540x960)\n"
           "  --screenshot FILE     write a PNG of the frame at --at seconds, then exit\n"
           "  --at SECONDS          game time of the screenshot (default 1)\n"
           "  --store FILE          the progress store file\n"
           "  --assets DIR          the assets folder\n"
           "  --watch               reload a level or configuration file when it changes on disk: the\n"
           "                        level restarts from it; a broken file shows its errors and the last\n"
           "                        good version stays (headless frames keep pace with real time)\n";
}

}  // namespace hc::app
