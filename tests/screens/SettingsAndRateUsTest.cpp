/*
 * Drives the lobby's settings panel, the rate-us dialog and the store settings parser. The panel
 * tests begin with Open, which builds the stage and keeps the lobby and its menu, then tap objects
 * and compare the switches with the contracts and the key-value store. Each recorded sound or
 * vibration carries the setting in force when it was requested, which separates a silent request
 * from no request. The panel starts folded, so a test taps the gear before anything inside it.
 */
#include "ScreensFixture.h"

#include <fstream>

#include "gamedata/config/DataError.h"
#include "screens/GameScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/RateUsScreen.h"
#include "screens/SettingsMenu.h"
#include "screens/StoreSettings.h"

namespace screenstest {
namespace {

// Both pointers belong to one showing of the lobby. A test that shows the lobby again has to fetch
// the menu anew before using it.
struct SettingsTest : ScreensTest {
    LobbyScreen* lobby = nullptr;
    SettingsMenu* menu = nullptr;
    // Values that the managers should load must be in the store before this call, because Start
    // creates the managers.
    void Open() {
        Start();
        lobby = Show<LobbyScreen>();
        menu = Get<SettingsMenu>("SettingsMenu");
        ASSERT_NE(menu, nullptr);
    }
};

TEST_F(SettingsTest, TheGearFoldsThePanelOpenAndShut) {
    Open();
    EXPECT_FALSE(menu->PanelShown());
    Click("settingsButton");
    EXPECT_TRUE(menu->PanelShown());
    Click("settingsButton");
    EXPECT_FALSE(menu->PanelShown());
}

TEST_F(SettingsTest, ShowingTheMenuOrChangingASettingElsewhereIsSilent) {
    Open();
    // Drops whatever the first showing recorded, so the empty checks below speak only for the
    // second showing and the outside changes.
    sounds.clear();
    vibrations.clear();
    Show<LobbyScreen>();  // a fresh showing enables a fresh menu
    Run(0.5f);
    menu = Get<SettingsMenu>("SettingsMenu");
    EXPECT_TRUE(menu->soundToggle.Get()->isOn());
    EXPECT_TRUE(menu->vibroToggle.Get()->isOn());
    // A setting changed by someone else moves its switch without a click or a pulse.
    data->SoundEnabled.Set(false);
    vibro->VibrationsEnabled.Set(false);
    EXPECT_FALSE(menu->soundToggle.Get()->isOn());
    EXPECT_FALSE(menu->vibroToggle.Get()->isOn());
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(vibrations.empty());
    // A tap still answers.
    Click("settingsButton");
    Click("soundToggle");
    EXPECT_TRUE(data->SoundEnabled.Value());
    // Sound was switched off above, so this tap turns it on and asks for one click. The gear tap
    // before it adds none.
    EXPECT_EQ(Count(SoundType::ButtonClick), 1);
}

TEST_F(SettingsTest, TheUnfoldedPanelDimsTheLobbyAndATapBesideItFoldsIt) {
    Open();
    int starts = 0;
    taps.Add(game->StartGameplay.Subscribe([&] { ++starts; }));
    // The backdrop is active only while the panel is unfolded. It then lies over the lobby and
    // takes the taps that miss the card.
    auto* backdrop = menu->backdrop.Get();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->gameObject()->activeInHierarchy());
    Click("settingsButton");
    EXPECT_TRUE(backdrop->gameObject()->activeInHierarchy());
    Click("settingsMenu");  // the card itself keeps the panel open
    EXPECT_TRUE(menu->PanelShown());
    Click(lobby->playBtn.Get()->gameObject());  // beside the card: folds it, and PLAY is not pressed
    EXPECT_FALSE(menu->PanelShown());
    EXPECT_FALSE(backdrop->gameObject()->activeInHierarchy());
    EXPECT_EQ(starts, 0);
    // Same point as the tap before, but the backdrop is now inactive, so the tap reaches the
    // button.
    Click(lobby->playBtn.Get()->gameObject());
    EXPECT_EQ(starts, 1);
}

TEST_F(SettingsTest, TheSoundSwitchWritesThroughAndClicksOnlyWhenTurnedOn) {
    Open();
    Click("settingsButton");
    // Cleared after the gear tap, so that the sizes below count the switch's requests alone.
    sounds.clear();
    Click("soundToggle");
    EXPECT_FALSE(data->SoundEnabled.Value());
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(stage.store().GetInt("Sound", -1), 0);
    // The switch asks for a sound in both directions, after the setting has changed. Turning off
    // therefore records false and turning on records true.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FALSE(sounds.back().second);  // asked for while already off: silent
    Click("soundToggle");
    EXPECT_TRUE(data->SoundEnabled.Value());
    EXPECT_EQ(stage.store().GetInt("Sound", -1), 1);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(sounds.back().second);
}

TEST_F(SettingsTest, TheVibrationSwitchPulsesOnlyWhenTurnedOn) {
    Open();
    Click("settingsButton");
    vibrations.clear();
    Click("vibroToggle");
    EXPECT_FALSE(vibro->VibrationsEnabled.Value());
    EXPECT_EQ(stage.store().GetInt("vibroEnabled", -1), 0);
    ASSERT_EQ(vibrations.size(), 1u);
    // Vibration 0 is requested both ways as well; the second member shows whether vibration was on
    // by then.
    EXPECT_EQ(vibrations.back(), std::make_pair(0, false));
    Click("vibroToggle");
    ASSERT_EQ(vibrations.size(), 2u);
    EXPECT_EQ(vibrations.back(), std::make_pair(0, true));
}

TEST_F(SettingsTest, TheSwitchesShowTheStoredSettings) {
    // Must come before Open: the data manager reads the store while it is being set up, and the
    // menu takes its first state from there.
    stage.store().SetInt("Sound", 0);
    Open();
    EXPECT_FALSE(menu->soundToggle.Get()->isOn());
    EXPECT_FALSE(data->SoundEnabled.Value());
    data->SoundEnabled.Set(true);
    EXPECT_TRUE(menu->soundToggle.Get()->isOn());
}

TEST_F(SettingsTest, RateUsFoldsThePanelAndOpensTheDialogWhoseBackClosesOnlyIt) {
    Open();
    Click("settingsButton");
    Click("rateUsButton");
    // The request passes from the menu through the rate-us manager to the GUI opener; the dialog
    // is looked up after one more frame.
    Frame();
    EXPECT_FALSE(menu->PanelShown());
    auto* dialog = gui().TryGet<RateUsScreen>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->CurrentDisplayMode(), DisplayMode::DialogHideScreen);
    // This display mode hides the lobby under the dialog without closing it, which is why the same
    // pointer is valid after the dialog has gone.
    EXPECT_TRUE(lobby->IsHidden());
    Click("backButton");
    Run(0.5f);
    EXPECT_EQ(gui().TryGet<RateUsScreen>(), nullptr);
    EXPECT_EQ(gui().TryGet<LobbyScreen>(), lobby);
    EXPECT_FALSE(lobby->IsHidden());
    // Going back must not count as rating: no page was opened.
    EXPECT_TRUE(platform::Application::RecordingOpener()->opened.empty());
}

TEST_F(ScreensTest, RatingOpensTheStorePageAndClosesTheDialog) {
    Start();
    platform::Application::SetIdentifier("com.example.plump");
    // Fired on the contract directly, so the dialog opens with no lobby or settings panel beneath
    // it.
    rateUs->RateUs.Fire();
    Frame();
    auto* dialog = gui().TryGet<RateUsScreen>();
    ASSERT_NE(dialog, nullptr);
    // Set before the tap, since the address is built when the button is pressed. The trailing
    // slash is deliberate input: the result must still have a single slash between host and path.
    dialog->storeHost = "https://store.example.org/";
    Click("rateUsButton");
    Run(0.5f);
    EXPECT_EQ(platform::Application::RecordingOpener()->opened,
              (std::vector<std::string>{"https://store.example.org/store/apps/details?id=com.example.plump"}));
    EXPECT_EQ(gui().TryGet<RateUsScreen>(), nullptr);
}

TEST(StoreSettingsTest, ReadsTheHostAndRefusesBadFilesNamingTheKey) {
    EXPECT_EQ(ParseStoreSettings("{}", "store.json").storeHost, "https://play.google.com");
    EXPECT_EQ(ParseStoreSettings(R"({"storeHost": "http://localhost:8080"})", "store.json").storeHost,
              "http://localhost:8080");
    struct Bad {
        const char* text;
        const char* key;
        int line;
    };
    const Bad bad[] = {{"{\n  \"storeHost\": \"ftp://x\"\n}", "storeHost", 2},
                       {"{\n  \"storeHost\": 5\n}", "storeHost", 2},
                       {"{\n\n  \"storHost\": \"https://x\"\n}", "storHost", 3},
                       {"{ \"storeHost\": ", "", 1}};
    for (const auto& b : bad) {
        try {
            ParseStoreSettings(b.text, "store.json");
            // Records the failure without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const DataLoadError& e) {
            ASSERT_FALSE(e.Errors().empty());
            EXPECT_EQ(e.Errors()[0].file, "store.json");
            EXPECT_EQ(e.Errors()[0].line, b.line) << b.text;
            // The key is compared only for rows that name one; the broken-off text is checked by
            // file and line alone.
            if (*b.key) {
                EXPECT_EQ(e.Errors()[0].key, b.key);
            }
        }
    }
    EXPECT_EQ(LoadStoreSettings(hc::testing::AssetsDir() + "/config/store.json").storeHost, "https://play.google.com");
    // A file that cannot be read raises the same error type as one with bad content, so callers
    // need a single handler.
    EXPECT_THROW(LoadStoreSettings("/nonexistent/store.json"), DataLoadError);
}

}  // namespace
}  // namespace screenstest

namespace screenstest {
namespace {

TEST_F(SettingsTest, TheLanguageButtonSwitchesEveryScreenAndKeepsTheChoice) {
    Open();
    Click("settingsButton");
    // Several objects are called Caption, so the search is limited to the subtree of a named
    // parent. A name that is not found gives a visible marker, and the comparison fails with
    // readable output.
    auto text = [this](const std::string& parent, const std::string& name) {
        GameObject* under = Find(parent);
        GameObject* found = under ? FindIn(under, name) : nullptr;
        return found ? found->GetComponent<platform::ui::Text>()->text() : std::string("(none)");
    };
    EXPECT_EQ(text("languageButton", "languageName"), "English");
    EXPECT_EQ(text("playBtn", "Caption"), "PLAY");
    // Both transforms are kept across the language change, so the same row and switch are measured
    // before and after the layout is mirrored.
    auto* row = static_cast<platform::ui::RectTransform*>(Find("soundToggleRow")->transform());
    auto* toggle = static_cast<platform::ui::RectTransform*>(Find("soundToggle")->transform());
    EXPECT_GT(toggle->screenRect().center().x, row->screenRect().center().x);  // the switch on the right

    sounds.clear();
    vibrations.clear();
    // One tap must change the current language, the stored choice, the texts already on screen and
    // the reading direction, with one click and one pulse.
    Click("languageButton");
    EXPECT_EQ(platform::Localization::CurrentLanguage(), "ar");
    EXPECT_EQ(stage.store().GetString("language"), "ar");
    EXPECT_EQ(text("languageButton", "languageName"), "العربية");
    EXPECT_EQ(text("playBtn", "Caption"), "العب");
    EXPECT_EQ(Get<platform::ui::Text>("LevelLabel")->text(), "المستوى 1");
    EXPECT_EQ(text("UpgradeButton0", "title"), "الصحة");
    EXPECT_LT(toggle->screenRect().center().x, row->screenRect().center().x);  // and on the left
    EXPECT_EQ(Count(SoundType::ButtonClick), 1);
    EXPECT_EQ(vibrations.size(), 1u);
    EXPECT_TRUE(menu->PanelShown());  // the player sees the change where they made it

    // A window shown later speaks the new language too.
    SetLevel(true, 1);
    Show<GameScreen>();
    EXPECT_EQ(text("TutorialFinger", "Caption"), "اسحب للتحرك");
    Show<LobbyScreen>();
    // The new showing has its panel folded, so the gear comes first. The next tap leads from
    // Arabic back to English.
    Click("settingsButton");
    Click("languageButton");
    EXPECT_EQ(platform::Localization::CurrentLanguage(), "en");
    EXPECT_EQ(stage.store().GetString("language"), "en");
    EXPECT_EQ(text("playBtn", "Caption"), "PLAY");
}

}  // namespace
}  // namespace screenstest
