#pragma once
// StoreSettings: where the rate-us dialog sends the player, read from assets/config/store.json:
//   { "storeHost": "https://play.google.com" }
// The key is optional (that default); an unknown key, a value that is not text or an address that
// is not http(s) refuses the file with a DataLoadError naming the file, the line and the key.
#include <filesystem>
#include <string>

namespace kelvane::hypercasual::screens {

struct StoreSettings {
    std::string storeHost = "https://play.google.com";
};

// `file` names the text in errors.
StoreSettings ParseStoreSettings(std::string text, const std::string& file);
// An unreadable file is refused the same way.
StoreSettings LoadStoreSettings(const std::filesystem::path& path);

}  // namespace kelvane::hypercasual::screens
