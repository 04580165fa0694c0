// Every window of the game, as its template builds it, at a phone size, a tall phone and a
// landscape window: each control lies whole on the screen, the parts a player reads keep clear of
// each other, and every label's text fits its box (measured as wide as the game's bold font draws),
// in every shipped language.
#include "ScreensFixture.h"

#include <functional>

#include "screens/CollectionScreen.h"
#include "screens/GameScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/RateUsScreen.h"
#include "screens/ResultScreens.h"

namespace screenstest {
namespace {

using platform::ui::Rect;

// One window to check. `show` brings it up and returns it, or null when it did not open; `name`
// labels the failures.
struct WindowCase {
    const char* name;
    std::function<kelvane::gui::GuiControllerBase*(ScreensTest&)> show;
    // Parts that must not touch, found by object name in the window.
    std::vector<const char*> apart;
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one from 0
// to 10 and one from 10 to 20 pass.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The cast is unchecked: the object must carry a RectTransform, as objects of the UI do.
Rect ScreenRectOf(GameObject* object) {
    return static_cast<platform::ui::RectTransform*>(object->transform())->screenRect();
}

struct LayoutTest : ScreensTest {
    void SetUp() override {
        ScreensTest::SetUp();
        // Bold capitals of DejaVu Sans, the game's font, are about 0.72 em wide: wider than the
        // default estimate, so a label that fits here fits on the screen.
        platform::ui::Text::SetMeasurer(
            [](std::string_view text, float size, const std::string&, platform::ui::FontStyle) {
                std::size_t widest = 0, glyphs = 0, lines = 1;
                // Finds the longest line in glyphs and the number of lines. In UTF-8 the bytes of
                // the form 10xxxxxx only continue a character, so a two-byte Arabic letter counts
                // once.
                for (unsigned char c : text) {
                    if (c == '\n') {
                        ++lines;
                        glyphs = 0;
                    } else if ((c & 0xC0) != 0x80) {
                        widest = std::max(widest, ++glyphs);
                    }
                }
                // For example "AB\nCDE" at size 10 has 3 glyphs in its longest line and 2 lines:
                // 21.6 wide and 24 high.
                return glm::vec2(static_cast<float>(widest) * 0.72f * size, static_cast<float>(lines) * 1.2f * size);
            });
    }
    // The measurer is set on the Text class, not on one label, so it would stay in force for later
    // tests if it were not taken back.
    void TearDown() override {
        platform::ui::Text::SetMeasurer(nullptr);
        ScreensTest::TearDown();
    }

    // Makes three passes over the open window: controls against the screen, label texts against
    // their boxes, and the named parts against each other.
    void ExpectFits(kelvane::gui::GuiControllerBase& window, const WindowCase& c, const std::string& size) {
        SCOPED_TRACE(std::string(c.name) + " at " + size);
        const float w = static_cast<float>(platform::ui::Screen::width());
        const float h = static_cast<float>(platform::ui::Screen::height());
        auto inside = [&](const Rect& r) {
            // Half a pixel of slack keeps rounding in the layout from failing a control that sits
            // right on the edge.
            return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f;
        };
        std::vector<platform::ui::Selectable*> controls;
        window.gameObject()->GetComponentsInChildren(controls);
        for (auto* control : controls) {
            // Hidden controls are passed over, including those under a hidden parent, since the
            // player does not see them.
            if (!control->gameObject()->activeInHierarchy()) continue;
            const Rect r = ScreenRectOf(control->gameObject());
            EXPECT_TRUE(inside(r)) << control->gameObject()->name() << " leaves the screen: (" << r.x << ", " << r.y
                                   << ") " << r.width << " x " << r.height;
        }

        std::vector<platform::ui::Text*> labels;
        window.gameObject()->GetComponentsInChildren(labels);
        for (auto* label : labels) {
            if (!label->gameObject()->activeInHierarchy() || label->text().empty()) continue;
            const glm::vec2 box = label->rectTransform()->rect().size();
            const glm::vec2 text = platform::ui::Text::Measure(label->plainText(), label->effectiveFontSize(),
                                                               label->font(), label->fontStyle());
            EXPECT_LE(text.x, box.x + 0.5f) << "\"" << label->text() << "\" runs out of " << label->gameObject()->name();
            EXPECT_LE(text.y, box.y + 0.5f) << "\"" << label->text() << "\" runs out of " << label->gameObject()->name();
        }

        std::vector<std::pair<std::string, Rect>> parts;
        for (const char* name : c.apart) {
            // A name that is not found fails and ends the check of this window, so a renamed part
            // cannot drop out of the comparison unnoticed.
            GameObject* object = FindIn(window.gameObject(), name);
            ASSERT_NE(object, nullptr) << name;
            parts.emplace_back(name, ScreenRectOf(object));
        }
        // Starting `j` after `i` takes each pair once and never a part with itself: five parts
        // make ten pairs.
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                    << parts[i].first << " touches " << parts[j].first;
    }
};

TEST_F(LayoutTest, EveryWindowFitsPhoneTallAndLandscapeScreensWithNothingOverlapping) {
    // The lobby appears three times, because the parts of a card and of the settings panel are
    // compared among themselves and not with the whole screen.
    const WindowCase windows[] = {
        {"lobby",
         [](ScreensTest& t) { return t.Show<LobbyScreen>(); },
         {"settingsButton", "MoneyPanel", "LevelCaption", "LevelStrip", "collectionButton", "buyUpgrade0", "playBtn"}},
        {"upgrade card",
         [](ScreensTest& t) { return t.Show<LobbyScreen>(); },
         {"title", "LevelBadge", "effect", "PricePill"}},
        {"settings panel",
         [](ScreensTest& t) {
             // The panel opens inside the lobby, so the lobby is the window returned and searched,
             // once the click has opened the panel.
             auto* lobby = t.Show<LobbyScreen>();
             t.Click("settingsButton");
             return lobby;
         },
         {"settingsButton", "soundToggleRow", "vibroToggleRow", "languageRow", "rateUsButton"}},
        {"in-game",
         [](ScreensTest& t) { return t.Show<GameScreen>(); },
         {"restartButton", "LevelCaption", "MoneyPanel", "TutorialFinger"}},
        {"win",
         [](ScreensTest& t) { return t.Show<WinScreen>(); },
         {"Title", "RewardCaption", "Coin", "rewardText", "continueBtn"}},
        {"fail", [](ScreensTest& t) { return t.Show<FailScreen>(); }, {"Title", "Face", "continueBtn"}},
        {"collection",
         [](ScreensTest& t) { return t.Show<CollectionScreen>(); },
         {"MoneyPanel", "Title", "closeButton", "viewport", "buyButton"}},
        {"rate us",
         [](ScreensTest& t) {
             // This window is opened by an event and fetched after a frame. If it did not come up
             // the result is null, which the caller's ASSERT reports.
             t.rateUs->RateUs.Fire();
             t.Frame();
             return static_cast<kelvane::gui::GuiControllerBase*>(t.gui().TryGet<RateUsScreen>());
         },
         {"Title", "Star0", "Star4", "Message", "rateUsButton", "backButton"}},
    };
    Start();
    SetLevel(true, 3);  // a tutorial level: the in-game screen shows its hint and money
    data->Money.Set(12345);
    data->CurrentLevelNumber.Set(99);  // "LEVEL 100": the longest caption a player soon sees
    // Two languages, three sizes and eight windows make 48 checks. Each window is opened anew
    // after the language and size are set, so it is laid out under both from the start.
    for (const char* language : {"en", "ar"}) {
        ASSERT_TRUE(platform::Localization::SetLanguage(language));
        for (const auto& size : {glm::ivec2(540, 960), glm::ivec2(1080, 2340), glm::ivec2(960, 540)}) {
            platform::ui::Screen::SetSize(size.x, size.y);
            for (const WindowCase& c : windows) {
                auto* window = c.show(*this);
                ASSERT_NE(window, nullptr) << c.name;
                // Half a second of frames gives the opening time to finish, so that the window is
                // measured at rest.
                Run(0.5f);
                ExpectFits(*window, c,
                           std::string(language) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
                // Everything is closed, and given time to go, before the next window: several
                // cases show the same lobby and must not meet a panel left open by the one before.
                gui().CloseAll();
                Run(0.5f);
            }
        }
    }
}

}  // namespace
}  // namespace screenstest
