#include "app/ScenarioScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace hc::app {
namespace {

double ParseNumber(const std::string& token, const std::string& where, const char* what) {
    try {
        std::size_t used = 0;
        const double value = std::stod(token, &used);
        if (used == token.size()) return value;
    } catch (const std::exception&) {
    }
    throw ScriptError(fmt::format("{0}: {1} is not a number: \"{2}\"", where, what, token));
}

}  // namespace

std::vector<ScriptCommand> ParseScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        const std::string where = fmt::format("{0}:{1}", fileName, number);
        if (tokens.size() < 2) throw ScriptError(where + ": expected `SECONDS COMMAND [ARGS]`");

        ScriptCommand command;
        command.line = number;
        command.where = where;
        command.at = ParseNumber(tokens[0], where, "time");
        if (command.at < 0) throw ScriptError(where + ": time must not be negative");
        const std::string& verb = tokens[1];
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
            if (dir == "up") command.direction = {0, 1};
            else if (dir == "down") command.direction = {0, -1};
            else if (dir == "left") command.direction = {-1, 0};
            else if (dir == "right") command.direction = {1, 0};
            else throw ScriptError(fmt::format("{0}: unknown swipe direction \"{1}\"", where, dir));
        } else if (verb == "drag") {
            expectArgs(5, "SECONDS drag X0 Y0 X1 Y1 SECONDS");
            command.kind = ScriptCommand::Kind::Drag;
            command.from = {ParseNumber(tokens[2], where, "X0"), ParseNumber(tokens[3], where, "Y0")};
            command.to = {ParseNumber(tokens[4], where, "X1"), ParseNumber(tokens[5], where, "Y1")};
            command.duration = ParseNumber(tokens[6], where, "duration");
            if (command.duration < 0) throw ScriptError(where + ": duration must not be negative");
        } else if (verb == "tap") {
            expectArgs(2, "SECONDS tap X Y");
            command.kind = ScriptCommand::Kind::Tap;
            command.from = command.to = {ParseNumber(tokens[2], where, "X"), ParseNumber(tokens[3], where, "Y")};
        } else if (verb == "resize") {
            expectArgs(2, "SECONDS resize W H");
            command.kind = ScriptCommand::Kind::Resize;
            const double w = ParseNumber(tokens[2], where, "W"), h = ParseNumber(tokens[3], where, "H");
            if (w < 1 || h < 1 || w > 16384 || h > 16384 || w != static_cast<int>(w) || h != static_cast<int>(h))
                throw ScriptError(fmt::format("{0}: resize needs whole pixel sizes from 1 to 16384, got {1} x {2}", where,
                                              tokens[2], tokens[3]));
            command.size = {static_cast<int>(w), static_cast<int>(h)};
        } else {
            throw ScriptError(fmt::format("{0}: unknown command \"{1}\"", where, verb));
        }
        commands.push_back(command);
    }
    std::stable_sort(commands.begin(), commands.end(), [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return commands;
}

std::vector<ScriptCommand> LoadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(fmt::format("{0}: cannot open script", path));
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path);
}

}  // namespace hc::app
