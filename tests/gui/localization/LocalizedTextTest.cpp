/*
 * Checks that labels and rows follow the current language. The fixture writes two small language
 * files, one of them right to left, and loads them into the static Localization, which TearDown
 * resets. Switching the language then updates active labels within the call, both in text and in
 * alignment, while a hidden label catches up when it is enabled. A row with the mirror component
 * moves its children to the opposite side and back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "gui/localization/LocalizedText.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/locale/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

namespace fs = std::filesystem;
using kelvane::gui::LocalizedText;
using kelvane::gui::RightToLeftMirror;
using platform::GameObject;
using platform::Localization;
using platform::ui::RectTransform;
using platform::ui::TextAnchor;

struct LocalizedTextTest : ::testing::Test {
    platform::Engine engine;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("hc_localized_" + std::to_string(::getpid()));

    void SetUp() override {
        fs::create_directories(dir);
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before LoadFolder reads it.
        std::ofstream(dir / "en.json") << R"({"strings": {"PLAY": "PLAY", "LEVEL": "LEVEL {0}"}})";
        std::ofstream(dir / "he.json") << R"({"direction": "rtl", "strings": {"PLAY": "שחק", "LEVEL": "שלב {0}"}})";
        ASSERT_EQ(Localization::LoadFolder(dir), 2);
    }
    void TearDown() override {
        Localization::Reset();
        fs::remove_all(dir);
    }
    static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    GameObject* Labelled(const char* key, std::vector<std::string> arguments, TextAnchor alignment,
                         GameObject* parent = nullptr) {
        auto* go = GameObject::Create<RectTransform>("Label", parent ? parent->transform() : nullptr);
        // The Text comes first, with its alignment set, because LocalizedText works on the Text of
        // the same object.
        go->AddComponent<platform::ui::Text>()->SetAlignment(alignment);
        go->AddComponent<LocalizedText>()->SetKey(key, std::move(arguments));
        return go;
    }
};

TEST_F(LocalizedTextTest, ALabelFollowsTheLanguageWhileShownAndCatchesUpWhenShownAgain) {
    auto* level = Labelled("LEVEL", {"3"}, TextAnchor::MiddleLeft);
    auto* play = Labelled("PLAY", {}, TextAnchor::MiddleCenter);
    auto text = [](GameObject* go) { return go->GetComponent<platform::ui::Text>(); };
    EXPECT_EQ(text(level)->text(), "LEVEL 3");

    ASSERT_TRUE(Localization::SetLanguage("he"));
    EXPECT_EQ(text(level)->text(), "שלב 3");
    EXPECT_EQ(text(level)->alignment(), TextAnchor::MiddleRight);  // a left-aligned caption starts at the right
    // A centred caption has no side to swap, so its alignment stays the same in both directions.
    EXPECT_EQ(text(play)->alignment(), TextAnchor::MiddleCenter);

    play->SetActive(false);
    ASSERT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(text(play)->text(), "שחק");  // hidden: not redrawn
    // No tick follows: enabling the label is enough to bring its text up to date.
    play->SetActive(true);
    EXPECT_EQ(text(play)->text(), "PLAY");
    EXPECT_EQ(text(level)->text(), "LEVEL 3");
    EXPECT_EQ(text(level)->alignment(), TextAnchor::MiddleLeft);
}

TEST_F(LocalizedTextTest, ARowMirrorsItsChildrenInARightToLeftLanguageAndComesBack) {
    auto* row = GameObject::Create<RectTransform>("Row");
    Rect(row)->SetSizeDelta({500, 100});
    auto* caption = GameObject::Create<RectTransform>("Caption", row->transform());
    // The caption is stretched over the left 60% of the row and the toggle is pinned to its right
    // edge, so mirroring has to handle both kinds of anchoring as well as offsets and pivots.
    Rect(caption)->SetLayout({0, 0}, {0.6f, 1}, {0.5f, 0.5f}, {10, 0}, {0, 0});
    auto* toggle = GameObject::Create<RectTransform>("Toggle", row->transform());
    Rect(toggle)->SetLayout({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-8, 0}, {200, 96});
    row->AddComponent<RightToLeftMirror>();
    // Taken while the language still runs left to right, as the reference for the mirrored places
    // and for the way back.
    const auto before = std::make_pair(Rect(caption)->screenRect(), Rect(toggle)->screenRect());

    ASSERT_TRUE(Localization::SetLanguage("he"));
    // Each child now covers the mirror image of its place about the row's centre line.
    for (auto [child, was] : {std::make_pair(caption, before.first), std::make_pair(toggle, before.second)}) {
        const auto now = Rect(child)->screenRect();
        const float centre = Rect(row)->screenRect().center().x;
        // The new right edge must lie as far right of the centre as the old left edge lay left of
        // it. In row coordinates the toggle spans 292 to 492 about the centre 250, so its mirror
        // image spans 8 to 208: 208 - 250 = 250 - 292 = -42.
        EXPECT_NEAR(now.x + now.width - centre, centre - was.x, 0.01f) << child->name();
        EXPECT_NEAR(now.width, was.width, 0.01f) << child->name();
        EXPECT_NEAR(now.y, was.y, 0.01f) << child->name();
    }
    ASSERT_TRUE(Localization::SetLanguage("en"));
    // Checked for equality and not within a tolerance, so switching there and back must not shift
    // anything.
    EXPECT_EQ(Rect(caption)->screenRect(), before.first);
    EXPECT_EQ(Rect(toggle)->screenRect(), before.second);
}

}  // namespace
