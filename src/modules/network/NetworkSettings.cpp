#include "modules/network/NetworkSettings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kelvane::modules {
namespace {

int LineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The line of a key's first appearance (settings files are flat, so the first one is the one), or
// with last its last appearance as written.
int LineOfKey(std::string_view text, std::string_view key, bool last = false) {
    const std::string quoted = fmt::format("\"{}\"", key);
    const auto at = last ? text.rfind(quoted) : text.find(quoted);
    return at == std::string_view::npos ? 1 : LineAt(text, at);
}

[[noreturn]] void Fail(const std::string& file, int line, std::string_view key, std::string_view message) {
    throw SettingsFileError(fmt::format("{}:{}: {}: {}", file, line, key, message));
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

NetworkSettings ParseNetworkSettings(std::string_view text, const std::string& file) {
    // A UTF-8 byte-order mark (some editors write one) is no part of the data.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    nlohmann::json root;
    // The keys of the settings object as nlohmann-json decodes them: it keeps only the last of
    // two equal ones, so equal keys are caught while parsing.
    std::set<std::string> keys;
    std::string lastKey, duplicate;
    const nlohmann::json::parser_callback_t watchKeys = [&](int depth, nlohmann::json::parse_event_t event,
                                                            nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
            lastKey = parsed.get<std::string>();
            if (!keys.insert(lastKey).second && duplicate.empty()) duplicate = lastKey;
        }
        return true;
    };
    try {
        root = nlohmann::json::parse(text.begin(), text.end(), watchKeys);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(file, LineAt(text, e.byte > 0 ? e.byte - 1 : 0), "(syntax)", e.what());
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the range of double, the only other refusal: named at the key it follows.
        Fail(file, lastKey.empty() ? 1 : LineOfKey(text, lastKey), lastKey.empty() ? "(syntax)" : lastKey,
             fmt::format("a number is beyond the range of numbers ({})", e.what()));
    }
    if (!root.is_object()) Fail(file, 1, "(root)", "expected an object");
    if (!duplicate.empty())
        Fail(file, LineOfKey(text, duplicate, true), duplicate, "duplicate key (only one is allowed)");

    NetworkSettings out;
    for (const auto& item : root.items()) {
        // Named references rather than a structured binding: the lambdas below capture them.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        const int line = LineOfKey(text, key);
        auto number = [&](float& field) {
            if (!value.is_number()) Fail(file, line, key, "expected a number of seconds");
            const double seconds = value.get<double>();
            if (!(std::fabs(seconds) <= 1e9)) Fail(file, line, key, "expected at most 1e9 seconds");
            field = static_cast<float>(seconds);
            if (!(field >= 0)) Fail(file, line, key, "must not be negative");
        };
        auto flag = [&](bool& field) {
            if (!value.is_boolean()) Fail(file, line, key, "expected true or false");
            field = value.get<bool>();
        };
        auto address = [&](std::string& field) {
            if (!value.is_string()) Fail(file, line, key, "expected a text");
            field = value.get<std::string>();
            if (!IsWebAddress(field)) Fail(file, line, key, "expected an http or https address");
        };
        if (key == "timeout")
            number(out.timeout);
        else if (key == "autoCheckDelay")
            number(out.autoCheckDelay);
        else if (key == "stateAlwaysConnected")
            flag(out.stateAlwaysConnected);
        else if (key == "wwwForChinese")
            flag(out.wwwForChinese);
        else if (key == "testUrl")
            address(out.testUrl);
        else if (key == "testUrlChina")
            address(out.testUrlChina);
        else
            Fail(file, line, key, "unknown key");
    }
    return out;
}

NetworkSettings LoadNetworkSettings(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsFileError(fmt::format("{}: cannot be read", path.string()));
    std::ostringstream text;
    text << in.rdbuf();
    return ParseNetworkSettings(text.str(), path.filename().string());
}

}  // namespace kelvane::modules
