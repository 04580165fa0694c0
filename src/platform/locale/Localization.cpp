/*
 * Holds the loaded text tables and the current language in one process-wide state, and turns text
 * into the order in which it is drawn. Files are parsed into a complete table before the state is
 * touched. Lookups load the default folder if nothing has been loaded yet, then try the current
 * language, then the fallback, then hand back the key. Switching the language updates the state
 * first and signals second. The bidirectional functions at the end use none of that state and work
 * on any UTF-8 text.
 */
#include "platform/locale/Localization.h"

#include <fribidi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

// The browser's language tag ("ar-EG") into `out`, or "" when the page cannot tell.
EM_JS(void, hc_navigator_language, (char* out, int size), {
    var tag = (typeof navigator == = "object" && navigator.language) ? String(navigator.language) : "";
    stringToUTF8(tag, out, size);
});
#endif

namespace platform {
namespace {

struct Table {
    std::string name;
    bool rightToLeft = false;
    std::map<std::string, std::string, std::less<>> strings;
};

// The keys of `tables` are language codes taken from file names. `warned` holds the ids of gaps
// already reported, and `loaded` records that a load was attempted, not that it succeeded.
// `changed` starts with the same value as `language`, and the two are set together afterwards.
struct LocaleState {
    std::map<std::string, Table, std::less<>> tables;
    std::string language = Localization::kFallbackLanguage;
    std::set<std::string> warned;
    bool loaded = false;
    std::unique_ptr<ObservableValue<std::string>> changed =
        std::make_unique<ObservableValue<std::string>>(std::string(Localization::kFallbackLanguage));
};

LocaleState& State() {
    static LocaleState state;
    return state;
}

std::filesystem::path DefaultFolder() {
    const char* assets = std::getenv("HC_ASSETS");
    // An unset and an empty variable are treated alike: both give the path relative to the working
    // directory.
    return assets && *assets ? std::filesystem::path(assets) / "locale" : std::filesystem::path("assets/locale");
}

// Called first by the lookups that need tables. LoadFolder sets the flag even when the folder
// cannot be read, so a failed load is not tried again at every lookup; Reset clears it.
void EnsureLoaded() {
    auto& state = State();
    if (!state.loaded) Localization::LoadFolder(DefaultFolder());
}

int LineOf(const std::string& text, std::size_t byte) {
    int line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// The line on which `"key"` first appears, for messages about a value.
int LineOfKey(const std::string& text, const std::string& key) {
    auto at = text.find('"' + key + '"');
    return at == std::string::npos ? 0 : LineOf(text, at);
}

[[noreturn]] void Refuse(const std::filesystem::path& file, int line, const std::string& key, const std::string& why) {
    throw InvalidOperationError(fmt::format("{}:{}: key '{}': {}", file.string(), line, key, why));
}

Table ParseTable(const std::filesystem::path& file, const std::string& text) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1 and LineOf from 0, hence the subtraction; 0 is kept from
        // wrapping around.
        throw InvalidOperationError(fmt::format("{}:{}: not valid JSON ({})", file.string(),
                                                LineOf(text, e.byte > 0 ? e.byte - 1 : 0), e.what()));
    }
    if (!json.is_object()) Refuse(file, 1, "", "the table must be a JSON object");
    Table table;
    auto direction = json.value("direction", std::string("ltr"));
    if (direction != "ltr" && direction != "rtl")
        Refuse(file, LineOfKey(text, "direction"), "direction", "must be \"ltr\" or \"rtl\"");
    table.rightToLeft = direction == "rtl";
    if (json.contains("name") && json["name"].is_string()) table.name = json["name"].get<std::string>();
    if (!json.contains("strings") || !json["strings"].is_object())
        Refuse(file, LineOfKey(text, "strings"), "strings", "missing, or not an object of texts");
    // One value that is not a string refuses the whole table, so a half-filled table is never
    // returned.
    for (auto& [key, value] : json["strings"].items()) {
        if (!value.is_string()) Refuse(file, LineOfKey(text, key), key, "the text must be a string");
        table.strings.emplace(key, value.get<std::string>());
    }
    return table;
}

// The language of a locale name or language tag: "ar_EG.UTF-8", "ar-EG", "AR" -> "ar".
std::string LanguageCodeOf(std::string_view name) {
    // The cut comes at the first separator: "ar_EG.UTF-8" stops at the underscore, and a name
    // without one is taken whole. The cast below is needed because std::tolower is undefined for
    // negative char values.
    std::string code(name.substr(0, name.find_first_of("_-.@:")));
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

void WarnOnce(const std::string& id, const std::string& message) {
    if (State().warned.insert(id).second) Debug::LogWarning(message);
}

}  // namespace

void Localization::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InvalidOperationError(fmt::format("{}: cannot be read", file.string()));
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Parsing may throw, so it comes before any change to the state. Marking the state as loaded
    // then keeps a later lookup from loading the default folder over this table.
    Table table = ParseTable(file, buffer.str());
    auto& state = State();
    state.loaded = true;
    // The file name without its extension is the language code: "ar.json" becomes "ar". A table
    // already held under that code is replaced.
    state.tables[file.stem().string()] = std::move(table);
}

int Localization::LoadFolder(const std::filesystem::path& folder) {
    auto& state = State();
    // Warnings go together with the tables, since the new tables may have different gaps. The
    // current language is kept for now and checked once the files are in.
    state.tables.clear();
    state.warned.clear();
    state.loaded = true;
    int count = 0;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) Debug::LogError(fmt::format("[Localization] cannot read the folder '{}': {}", folder.string(), ec.message()));
    // Directory order is unspecified; sorting makes the load order and the log the same on every
    // run.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        try {
            LoadFile(file);
            ++count;
        } catch (const std::exception& e) {
            Debug::LogError(fmt::format("[Localization] {}", e.what()));
        }
    }
    // The new folder may lack the language in use. If it has it, nothing is switched here and no
    // change is signalled.
    if (!state.tables.count(state.language)) SetLanguage(kFallbackLanguage);
    return count;
}

std::string Localization::Get(std::string_view key) {
    EnsureLoaded();
    auto& state = State();
    if (auto table = state.tables.find(state.language); table != state.tables.end()) {
        if (auto it = table->second.strings.find(key); it != table->second.strings.end()) return it->second;
    }
    if (state.language != kFallbackLanguage) {
        if (auto table = state.tables.find(kFallbackLanguage); table != state.tables.end()) {
            if (auto it = table->second.strings.find(key); it != table->second.strings.end()) {
                // The id joins language and key with a newline, so the same gap is reported
                // separately for each language. A key found in no table uses an id with nothing
                // before the newline, which keeps the two kinds apart.
                WarnOnce(state.language + "\n" + std::string(key),
                         fmt::format("[Localization] '{}' has no text in '{}'; using '{}'", key, state.language,
                                     kFallbackLanguage));
                return it->second;
            }
        }
    }
    WarnOnce(std::string("\n") + std::string(key), fmt::format("[Localization] no text for '{}'", key));
    return std::string(key);
}

std::string Localization::Format(std::string_view key, const std::vector<std::string>& arguments) {
    std::string text = Get(key);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const auto close = text.find('}', i);
            std::size_t index = 0;
            const char* first = text.data() + i + 1;
            const char* last = close == std::string::npos ? first : text.data() + close;
            auto [end, error] = std::from_chars(first, last, index);
            // The whole span between the braces must be a number within the argument list. With
            // one argument "{0}" is replaced, while "{1}", "{}", "{0x}" and an unclosed brace are
            // copied as they stand. Only the original text is scanned, so braces inside an
            // argument are not expanded.
            if (close != std::string::npos && error == std::errc() && end == last && index < arguments.size()) {
                out += arguments[index];
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string Localization::GetVisual(std::string_view key) { return ToVisualOrder(Get(key)); }

// Looks in the current language only, so it can be false for a key that Get still answers from the
// fallback table.
bool Localization::Has(std::string_view key) {
    EnsureLoaded();
    auto& state = State();
    auto table = state.tables.find(state.language);
    return table != state.tables.end() && table->second.strings.count(key) > 0;
}

// Does not load tables itself: before the first load it finds none and returns false.
bool Localization::SetLanguage(std::string_view language) {
    auto& state = State();
    if (!state.tables.count(language)) {
        // Asking for the fallback while no table at all is loaded stays quiet; LoadFolder does
        // this after an empty or unreadable folder.
        if (language != kFallbackLanguage || !state.tables.empty())
            Debug::LogWarning(fmt::format("[Localization] no table for language '{}'", language));
        return false;
    }
    // The language is stored before the signal, so a subscriber that calls Get from its handler
    // reads the new texts.
    state.language = std::string(language);
    state.changed->Set(state.language);
    return true;
}

std::string Localization::CurrentLanguage() { return State().language; }
ObservableValue<std::string>& Localization::LanguageChanged() { return *State().changed; }

bool Localization::IsRightToLeft() {
    EnsureLoaded();
    auto& state = State();
    auto table = state.tables.find(state.language);
    return table != state.tables.end() && table->second.rightToLeft;
}

std::vector<std::string> Localization::Languages() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (auto& [code, table] : State().tables) out.push_back(code);
    return out;
}

std::string Localization::LanguageName(std::string_view language) {
    EnsureLoaded();
    auto table = State().tables.find(language);
    if (table == State().tables.end() || table->second.name.empty()) return std::string(language);
    return table->second.name;
}

std::string Localization::SystemLanguage() {
    EnsureLoaded();
#if defined(__EMSCRIPTEN__)
    char tag[64] = {};
    hc_navigator_language(tag, static_cast<int>(sizeof(tag)));
    const std::string code = LanguageCodeOf(tag);
    if (State().tables.count(code)) return code;
#else
    // LANGUAGE lists languages by preference ("fr:ar"); the others name one locale.
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            // An entry without a table is passed over: "fr:ar" with only ar loaded gives "ar".
            std::string code = LanguageCodeOf(rest.substr(0, colon));
            if (State().tables.count(code)) return code;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string code = LanguageCodeOf(value);
        if (State().tables.count(code)) return code;
        // The first variable naming a real language decides, even without a table: LC_ALL=fr_FR
        // with no fr table ends at the fallback and LANG is not read. "C" and "POSIX" name no
        // language, so the search goes on.
        if (code != "c" && code != "posix") break;  // the user asked for a language we lack
    }
#endif
    return kFallbackLanguage;
}

void Localization::Reset() {
    auto& state = State();
    state.tables.clear();
    state.warned.clear();
    state.loaded = false;
    state.language = kFallbackLanguage;
    // The signal object is kept and only given a new value, so references from LanguageChanged
    // stay valid.
    state.changed->Set(state.language);
}

namespace {
std::vector<FriBidiChar> ToFriBidi(std::string_view utf8) {
    // A code point takes at least one byte in UTF-8, so the byte count is enough room; the vector
    // is then cut to the number decoded.
    std::vector<FriBidiChar> chars(utf8.size() + 1);
    const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                         static_cast<FriBidiStrIndex>(utf8.size()), chars.data());
    chars.resize(static_cast<std::size_t>(std::max<FriBidiStrIndex>(n, 0)));
    return chars;
}
}  // namespace

std::string ToVisualOrder(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) ascii = ascii && (static_cast<unsigned char>(c) & 0x80u) == 0;
    if (ascii) return std::string(utf8);  // no right-to-left characters possible

    std::string out;
    std::size_t start = 0;
    // The comparison includes the end so that text ending in a newline gets one last empty line.
    // The break below ends the loop, and "a\n" keeps its newline.
    while (start <= utf8.size()) {
        auto end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        const std::string_view line = utf8.substr(start, end - start);
        if (!line.empty()) {
            std::vector<FriBidiChar> logical = ToFriBidi(line);
            std::vector<FriBidiChar> visual(logical.size() + 1);
            const auto length = static_cast<FriBidiStrIndex>(logical.size());
            // A neutral base lets the first strong character of each line set that line's
            // direction, independently of the other lines.
            FriBidiParType base = FRIBIDI_PAR_ON;
            if (fribidi_log2vis(logical.data(), length, &base, visual.data(), nullptr, nullptr, nullptr) == 0) {
                out += line;  // the algorithm failed (out of memory): keep the logical order
            } else {
                // UTF-8 needs at most four bytes for a code point, and one more holds the
                // terminator.
                std::vector<char> bytes(static_cast<std::size_t>(length) * 4 + 1);
                auto size = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(), length, bytes.data());
                out.append(bytes.data(), static_cast<std::size_t>(size));
            }
        }
        if (end == utf8.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

bool IsRightToLeft(std::string_view utf8) {
    for (FriBidiChar c : ToFriBidi(utf8)) {
        const FriBidiCharType type = fribidi_get_bidi_type(c);
        // Digits, spaces and punctuation are not strong and are skipped, so "12" followed by
        // Arabic letters counts as right-to-left. Text with no strong character gives false.
        if (FRIBIDI_IS_STRONG(type)) return FRIBIDI_IS_RTL(type);
    }
    return false;
}

std::vector<std::uint32_t> Utf8Codepoints(std::string_view utf8) {
    const std::vector<FriBidiChar> chars = ToFriBidi(utf8);
    return std::vector<std::uint32_t>(chars.begin(), chars.end());
}

}  // namespace platform
