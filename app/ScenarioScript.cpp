/*
 * Turns scenario script text into a list of commands ordered by time. LoadScript reads a file
 * whole and hands its text to ParseScript, which takes one line at a time, splits it into words,
 * checks the argument count and converts the numbers through ParseNumber and Coordinate. The first
 * problem throws ScriptError, so a caller gets the complete list or nothing. Range checks happen
 * here, before narrowing to float or int.
 */
#include "app/ScenarioScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace hc::app {
namespace {

// Script numbers are plain decimals ("1.5", "-20", "2e3"): no "nan", "inf" or hex, whose values
// would stop every later command or overflow the conversions that follow.
double ParseNumber(const std::string& token, const std::string& where, const char* what) {
    // The first character after an optional sign must be a digit, so ".5" and "-.5" are refused
    // while "0.5" and "5." pass. For a lone "-" the index equals the length, where std::string
    // yields a zero character, which is no digit.
    const bool plain = !token.empty() && token.find_first_not_of("0123456789.eE+-") == std::string::npos &&
                       std::isdigit(static_cast<unsigned char>(token[token[0] == '-' || token[0] == '+' ? 1 : 0])) != 0;
    if (plain) {
        try {
            std::size_t used = 0;
            const double value = std::stod(token, &used);
            // stod stops at the first character it can't use: "1-2" passes the character test
            // above but gives 1 with one character used out of three, and is refused here.
            if (used == token.size() && std::isfinite(value)) return value;
        } catch (const std::exception&) {
        }
    }
    // Reached by every kind of failure, including "1e999": the out_of_range that stod throws is
    // swallowed above so that the caller sees a ScriptError with the place in it.
    throw ScriptError(fmt::format("{0}: {1} is not a number: \"{2}\"", where, what, token));
}

// A screen position in pixels, well inside what a float holds.
float Coordinate(const std::string& token, const std::string& where, const char* what) {
    const double value = ParseNumber(token, where, what);
    // The limits themselves are allowed. The test runs on the double, before the cast rounds it.
    if (std::fabs(value) > kMaxScriptPixels)
        throw ScriptError(
            fmt::format("{0}: {1} {2} lies outside -{3} to {3} pixels", where, what, token, kMaxScriptPixels));
    return static_cast<float>(value);
}

}  // namespace

// Blank and comment lines yield no command, so a text holding nothing else gives an empty list.
std::vector<ScriptCommand> ParseScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before any line is skipped, so the number in messages matches the one an editor
        // shows.
        ++number;
        // Cuts at the first '#' wherever it stands, even inside a word, so a button name can't
        // contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        // Splitting on whitespace also drops the '\r' that a file with Windows line ends leaves on
        // each line. A name with a space in it becomes two arguments.
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        const std::string where = fmt::format("{0}:{1}", fileName, number);
        if (tokens.size() < 2) throw ScriptError(where + ": expected `SECONDS COMMAND [ARGS]`");

        ScriptCommand command;
        command.line = number;
        command.where = where;
        command.at = ParseNumber(tokens[0], where, "time");
        if (command.at < 0) throw ScriptError(where + ": time must not be negative");
        if (command.at > kMaxScriptSeconds)
            throw ScriptError(fmt::format("{0}: time {1} is beyond {2} seconds", where, tokens[0], kMaxScriptSeconds));
        const std::string& verb = tokens[1];
        // `n` leaves out the time and the verb: "2 swipe up" has three tokens and passes with n =
        // 1. Each branch must call this before it reads tokens[2] or beyond.
        auto expectArgs = [&](std::size_t n, const char* usage) {
            if (tokens.size() != n + 2) throw ScriptError(fmt::format("{0}: usage: {1}", where, usage));
        };
        if (verb == "start") {
            expectArgs(0, "SECONDS start");
            command.kind = ScriptCommand::Kind::Start;
            command.button = "playBtn";
        } else if (verb == "click") {
            expectArgs(1, "SECONDS click NAME");
            command.kind = ScriptCommand::Kind::Click;
            command.button = tokens[2];
        } else if (verb == "back") {
            expectArgs(0, "SECONDS back");
            command.kind = ScriptCommand::Kind::Back;
        } else if (verb == "labels") {
            expectArgs(0, "SECONDS labels");
            command.kind = ScriptCommand::Kind::Labels;
        } else if (verb == "quit") {
            expectArgs(0, "SECONDS quit");
            command.kind = ScriptCommand::Kind::Quit;
        } else if (verb == "swipe") {
            expectArgs(1, "SECONDS swipe up|down|left|right");
            command.kind = ScriptCommand::Kind::Swipe;
            const std::string& dir = tokens[2];
            if (dir == "up")
                command.direction = {0, 1};
            else if (dir == "down")
                command.direction = {0, -1};
            else if (dir == "left")
                command.direction = {-1, 0};
            else if (dir == "right")
                command.direction = {1, 0};
            else
                throw ScriptError(fmt::format("{0}: unknown swipe direction \"{1}\"", where, dir));
        } else if (verb == "drag") {
            expectArgs(5, "SECONDS drag X0 Y0 X1 Y1 SECONDS");
            command.kind = ScriptCommand::Kind::Drag;
            command.from = {Coordinate(tokens[2], where, "X0"), Coordinate(tokens[3], where, "Y0")};
            command.to = {Coordinate(tokens[4], where, "X1"), Coordinate(tokens[5], where, "Y1")};
            command.duration = ParseNumber(tokens[6], where, "duration");
            // Zero is accepted as a duration.
            if (command.duration < 0) throw ScriptError(where + ": duration must not be negative");
            if (command.duration > kMaxScriptSeconds)
                throw ScriptError(
                    fmt::format("{0}: duration {1} is beyond {2} seconds", where, tokens[6], kMaxScriptSeconds));
        } else if (verb == "tap") {
            expectArgs(2, "SECONDS tap X Y");
            command.kind = ScriptCommand::Kind::Tap;
            command.from = command.to = {Coordinate(tokens[2], where, "X"), Coordinate(tokens[3], where, "Y")};
        } else if (verb == "resize") {
            expectArgs(2, "SECONDS resize W H");
            command.kind = ScriptCommand::Kind::Resize;
            const double w = ParseNumber(tokens[2], where, "W"), h = ParseNumber(tokens[3], where, "H");
            // The range tests come first and short-circuit, so the casts to int only see values
            // that fit. The casts then catch fractions: 1080.5 becomes 1080 and differs, while
            // "1e3" passes as 1000.
            if (w < 1 || h < 1 || w > 16384 || h > 16384 || w != static_cast<int>(w) || h != static_cast<int>(h))
                throw ScriptError(fmt::format("{0}: resize needs whole pixel sizes from 1 to 16384, got {1} x {2}", where,
                                              tokens[2], tokens[3]));
            command.size = {static_cast<int>(w), static_cast<int>(h)};
        } else {
            throw ScriptError(fmt::format("{0}: unknown command \"{1}\"", where, verb));
        }
        commands.push_back(command);
    }
    // Commands written for times 3, 1, 3 come out as 1, 3, 3 with the two at 3 still in file
    // order. Each keeps its own `line` and `where`, so messages point at the right place after
    // sorting.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return commands;
}

// The path as given becomes the file name in every message. An empty file gives an empty list.
std::vector<ScriptCommand> LoadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(fmt::format("{0}: cannot open script", path));
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path);
}

}  // namespace hc::app
