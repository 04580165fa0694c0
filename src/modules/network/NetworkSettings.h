#pragma once
// NetworkSettings: the authored settings of the connectivity check, read from a JSON file
// (assets/config/network.json):
//   { "timeout": 5, "autoCheckDelay": 10, "stateAlwaysConnected": false, "wwwForChinese": false,
//     "testUrl": "https://...", "testUrlChina": "https://..." }
// Every key is optional (the defaults below); an unknown key, a value of the wrong type, a negative
// time or a test address that is not http(s) refuses the file with a SettingsFileError naming the
// file, the line and the key.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvane::modules {

class SettingsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NetworkSettings {
    float timeout = 0;          // seconds: the deadline of one check
    float autoCheckDelay = 10;  // seconds between a failed check and the next
    bool stateAlwaysConnected = false;
    bool wwwForChinese = false;  // use testUrlChina
    std::string testUrl;
    std::string testUrlChina;
};

// `file` names the text in errors.
NetworkSettings ParseNetworkSettings(std::string_view text, const std::string& file);
// An unreadable file is a SettingsFileError too.
NetworkSettings LoadNetworkSettings(const std::filesystem::path& path);

}  // namespace kelvane::modules
