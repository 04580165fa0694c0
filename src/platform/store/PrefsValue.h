#pragma once
// How the browser store lays out its values in window.localStorage, as pure functions so the
// layout is tested on every build.
//   key    "<namespace>/<key>", the namespace being the store file's stem ("hypercasual").
//   value  "i:<decimal int>" or "s:<text>"; anything else is damaged.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::prefs {

struct StoredValue {
    enum class Kind { Int, String };
    Kind kind = Kind::String;
    int intValue = 0;
    std::string text;
};

std::string EncodeInt(int value);
std::string EncodeString(std::string_view text);
// The value held in `raw`, or nothing when it is damaged (no known prefix, an integer that is not
// a plain decimal or does not fit an int).
std::optional<StoredValue> DecodeValue(std::string_view raw);

// The namespace of a store named by `file`: its stem, or "prefs" when it has none.
std::string NamespaceOf(const std::filesystem::path& file);
// "<ns>/" : every key of the store starts with it.
std::string KeyPrefix(std::string_view ns);
std::string StorageKey(std::string_view ns, std::string_view key);

}  // namespace platform::prefs
