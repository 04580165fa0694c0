/*
 * Turns settings into tagged text and back, and builds the keys they are stored under. The
 * encoders put a tag before the value and DecodeValue picks the type by it, so both sides share
 * the same constants. StorageKey builds on KeyPrefix, which keeps each key under its namespace's
 * prefix.
 */
#include "platform/store/PrefsValue.h"

#include <charconv>

namespace platform::prefs {
namespace {
constexpr std::string_view kIntTag = "i:";
constexpr std::string_view kStringTag = "s:";
}  // namespace

std::string EncodeInt(int value) { return std::string(kIntTag) + std::to_string(value); }

std::string EncodeString(std::string_view text) {
    std::string out(kStringTag);
    out.append(text);
    return out;
}

std::optional<StoredValue> DecodeValue(std::string_view raw) {
    StoredValue value;
    if (raw.substr(0, kStringTag.size()) == kStringTag) {
        value.kind = StoredValue::Kind::String;
        value.text = std::string(raw.substr(kStringTag.size()));
        return value;
    }
    if (raw.substr(0, kIntTag.size()) != kIntTag) return std::nullopt;
    std::string_view digits = raw.substr(kIntTag.size());
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value.intValue);
    // from_chars stops at the first character it cannot use: "i:12x" yields 12 with ptr at the
    // 'x', so the ptr check rejects it. A number too big for int sets ec.
    if (digits.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    value.kind = StoredValue::Kind::Int;
    return value;
}

std::string NamespaceOf(const std::filesystem::path& file) {
    std::string stem = file.stem().string();
    return stem.empty() ? std::string("prefs") : stem;
}

std::string KeyPrefix(std::string_view ns) { return std::string(ns) + "/"; }

std::string StorageKey(std::string_view ns, std::string_view key) {
    std::string out = KeyPrefix(ns);
    out.append(key);
    return out;
}

}  // namespace platform::prefs
