#pragma once
// Localised texts: one JSON table per language in the locale folder (<lang>.json, see
// assets/locale/en.json for the shape), a current language with a change signal, and
// right-to-left text put into visual order for drawing.
//   Localization::Get("STR_LOADING_DEFAULT")  the text in the current language; the English text
//                                             when the language lacks the key; the key itself when
//                                             no table has it (each gap is warned about once).
//   Localization::Format(key, {"3"})          Get with "{0}", "{1}", ... replaced by the arguments.
//   Localization::GetVisual(key)              Get, then ToVisualOrder (for drawing outside ui::Text,
//                                             which puts its text in visual order itself).
//   ToVisualOrder(text)                       the Unicode bidirectional algorithm (with Arabic
//                                             shaping) applied line by line; plain left-to-right
//                                             text comes back unchanged. The one reordering of the
//                                             system: the renderer draws through it too.
//   IsRightToLeft(text)                       true when the text's first strong character is
//                                             right-to-left.
//   Utf8Codepoints(text)                      the text's Unicode code points.
// Tables load from $HC_ASSETS/locale (else assets/locale) on first use unless LoadFolder was
// called. A malformed table is reported naming its file, line and key, and refused.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Reactive.h"

namespace platform {

class Localization {
public:
    static constexpr const char* kFallbackLanguage = "en";

    // Replaces all tables with the folder's; returns how many loaded. Bad files are logged and skipped.
    static int LoadFolder(const std::filesystem::path& folder);
    // Adds (or replaces) one language's table; throws InvalidOperationError naming the file, line
    // and key when it is malformed, leaving the loaded tables as they were.
    static void LoadFile(const std::filesystem::path& file);

    static std::string Get(std::string_view key);
    // Get(key) with each "{i}" replaced by arguments[i]; other braces stay as written.
    static std::string Format(std::string_view key, const std::vector<std::string>& arguments);
    static std::string GetVisual(std::string_view key);
    static bool Has(std::string_view key);

    // Switches language; false (and nothing changes) when no table for it is loaded.
    static bool SetLanguage(std::string_view language);
    static std::string CurrentLanguage();
    // The current language code; subscribers get it at once and on every change.
    static ObservableValue<std::string>& LanguageChanged();
    static bool IsRightToLeft();
    // The loaded languages' codes, in code order.
    static std::vector<std::string> Languages();
    // A language's own name for itself (the table's "name"; the code when it has none).
    static std::string LanguageName(std::string_view language);
    // The language of the user's system when a table for it is loaded, else the fallback language.
    // On the desktop the environment (the first of LANGUAGE's list with a table, then the first of
    // LC_ALL, LC_MESSAGES, LANG that names a language: "ar_EG.UTF-8" -> "ar"),
    // in the browser navigator.language ("ar-EG" -> "ar").
    static std::string SystemLanguage();

    // Forgets every table and warning and returns to the fallback language (tests).
    static void Reset();
};

std::string ToVisualOrder(std::string_view utf8);
bool IsRightToLeft(std::string_view utf8);
std::vector<std::uint32_t> Utf8Codepoints(std::string_view utf8);

}  // namespace platform
