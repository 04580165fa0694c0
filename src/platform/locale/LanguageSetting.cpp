/*
 * Ties the player's stored choice to the loaded tables. At start a stored code is checked against
 * the loaded list before it is used. A later choice is stored only once the switch has succeeded,
 * so a rejected code is not written.
 */
#include "platform/locale/LanguageSetting.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/locale/Localization.h"
#include "platform/store/PrefsStore.h"

namespace platform {

std::string ApplyLanguageSetting() {
    auto& store = PlayerPrefs::Store();
    if (store.HasKey(kLanguageStoreKey)) {
        std::string stored = store.GetString(kLanguageStoreKey, "");
        const auto languages = Localization::Languages();
        if (std::find(languages.begin(), languages.end(), stored) != languages.end()) {
            Localization::SetLanguage(stored);
            return stored;
        }
        Debug::LogWarning(
            fmt::format("[Localization] the stored language \"{}\" has no table; following the system language", stored));
        // Left in place, the code would bring the same warning at the next start.
        store.DeleteKey(kLanguageStoreKey);
    }
    Localization::SetLanguage(Localization::SystemLanguage());
    return Localization::CurrentLanguage();
}

bool ChooseLanguage(std::string_view language) {
    if (!Localization::SetLanguage(language)) return false;
    PlayerPrefs::SetString(kLanguageStoreKey, language);
    return true;
}

std::string NextLanguage() {
    const auto languages = Localization::Languages();
    if (languages.empty()) return Localization::CurrentLanguage();
    auto at = std::find(languages.begin(), languages.end(), Localization::CurrentLanguage());
    // With ar, en and fr loaded, fr wraps to ar; a current language outside the list also gives
    // the first.
    if (at == languages.end() || ++at == languages.end()) return languages.front();
    return *at;
}

}  // namespace platform
