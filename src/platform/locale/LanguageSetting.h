#pragma once
// The player's language, kept in the process-wide store (PlayerPrefs) under "language" as a
// language code. Nothing is stored until the player chooses, so until then every start follows
// the system language.
//   ApplyLanguageSetting()  at start, once the tables are loaded: the stored choice when a table
//                           for it is loaded, else Localization::SystemLanguage(). A stored code
//                           without a table (or not text) is removed with a warning.
//   ChooseLanguage(code)    switches to `code` and stores it; false (nothing changes) without a
//                           table for it.
//   NextLanguage()          the loaded language after the current one, in code order, wrapping.
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kLanguageStoreKey = "language";

// Returns the language now in use.
std::string ApplyLanguageSetting();
bool ChooseLanguage(std::string_view language);
std::string NextLanguage();

}  // namespace platform
