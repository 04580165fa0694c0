/*
 * Checks how rich text is split into styled runs and how a label picks its font size. The parser
 * test compares runs directly, while the label test goes through a Text component and its
 * rectangle. A label finds its largest fitting size from an estimate or from a measurer shared by
 * all labels, so a test that installs one has to remove it again.
 */
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Text.h"

using namespace uitest;

namespace {

// The defaults describe text without tags: no colour of its own, no absolute size (0) and a
// relative size of 1. A size tag in units sets the first, one in percent the second.
TextRun MakeRun(std::string text, std::optional<Color> color = std::nullopt, bool bold = false, bool italic = false,
                float absoluteSize = 0, float relativeSize = 1) {
    TextRun r;
    r.text = std::move(text);
    r.color = color;
    r.bold = bold;
    r.italic = italic;
    r.absoluteSize = absoluteSize;
    r.relativeSize = relativeSize;
    return r;
}

const Color kRed{1, 0, 0, 1};

struct RichCase {
    const char* source;
    std::vector<TextRun> expected;
};

TEST(RichTextTest, TagsBecomeRunsAndAnythingElseStaysText) {
    // The last two hex digits are alpha: 80 is 128 of 255.
    const Color halfGreen{0, 1, 0, 128 / 255.0f};
    const RichCase cases[] = {
        {"plain", {MakeRun("plain")}},
        {"+<color=#FF0000>90</color> coins", {MakeRun("+"), MakeRun("90", kRed), MakeRun(" coins")}},
        {"<color=#ff0000>a<b>b</b></color>c", {MakeRun("a", kRed), MakeRun("b", kRed, true), MakeRun("c")}},
        {"<COLOR=red>x</color>", {MakeRun("x", kRed)}},
        {"<color=#00FF0080>g</color>", {MakeRun("g", halfGreen)}},
        {"<color=#F00>r</color>", {MakeRun("r", kRed)}},
        {"<i>it</i><size=40>big</size><size=50%>small</size>",
         {MakeRun("it", std::nullopt, false, true), MakeRun("big", std::nullopt, false, false, 40),
          MakeRun("small", std::nullopt, false, false, 0, 0.5f)}},
        {"a <wave>b</wave>", {MakeRun("a <wave>b</wave>")}},
        {"x</b>y", {MakeRun("x</b>y")}},
        {"<color=#GG0000>bad</color>", {MakeRun("<color=#GG0000>bad</color>")}},
        {"1 < 2 <b>yes</b>", {MakeRun("1 < 2 "), MakeRun("yes", std::nullopt, true)}},
        {"<b>unclosed", {MakeRun("unclosed", std::nullopt, true)}},
        {"<b></b>", {}},
    };
    // One vector serves every case, so the parser must replace its contents. The last case shows
    // it: an empty tag pair has to leave no runs after the case before left one.
    std::vector<TextRun> runs;
    for (const auto& c : cases) {
        ParseRichText(c.source, runs);
        EXPECT_EQ(runs, c.expected) << c.source;
    }
}

TEST_F(UiTest, LabelsParseOnDemandAndAutoSizeToTheirRectangle) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* label = MakeRect("label", canvas->transform(), {0, 0}, {200, 50})->AddComponent<Text>();
    label->SetText("<b>Hello</b>");
    EXPECT_EQ(label->plainText(), "Hello");
    label->SetRichText(false);
    EXPECT_EQ(label->plainText(), "<b>Hello</b>");
    label->SetRichText(true);

    label->SetFontSize(30);
    EXPECT_EQ(label->effectiveFontSize(), 30);
    // Estimated: 5 characters x 0.55 em wide fits 200 up to 72; 1.2 em high fits 50 up to 41.
    label->SetAutoSize(true, 10, 72);
    EXPECT_EQ(label->effectiveFontSize(), 41);
    label->SetText("a label far too long to fit in two hundred units at any size");
    // By the same estimate the 60 characters are 60 x 0.55 x 10 = 330 wide even at the minimum, so
    // the search stops at 10 and lets the text overflow.
    EXPECT_EQ(label->effectiveFontSize(), 10);
    // The refused range leaves 10 to 72 in force, which the later result of 72 depends on.
    EXPECT_THROW(label->SetAutoSize(true, 20, 10), OutOfRangeError);

    // A renderer's measurer takes over.
    Text::SetMeasurer([](std::string_view, float size, const std::string&, FontStyle) { return glm::vec2(size, size); });
    // The label itself didn't change since the last read, so installing a measurer must discard
    // the kept size. A square of side 50 is the largest that fits 200 x 50.
    EXPECT_EQ(label->effectiveFontSize(), 50);
    Text::SetMeasurer(nullptr);

    // The result is kept, and measured again when the rectangle or the style changes.
    label->SetText("Hello");
    EXPECT_EQ(label->effectiveFontSize(), 41);
    label->rectTransform()->SetSizeDelta({200, 100});
    // At 72 the estimate is 5 x 0.55 x 72 = 198 wide and 86.4 high, which fits 200 x 100.
    EXPECT_EQ(label->effectiveFontSize(), 72);
    Text::SetMeasurer([](std::string_view text, float size, const std::string&, FontStyle style) {
        const float em = style == FontStyle::Bold ? 1.0f : 0.5f;
        return glm::vec2(static_cast<float>(text.size()) * em * size, size);
    });
    EXPECT_EQ(label->effectiveFontSize(), 72);  // 5 x 0.5 em: 80 would fit, the maximum is 72
    label->SetFontStyle(FontStyle::Bold);
    EXPECT_EQ(label->effectiveFontSize(), 40);  // 5 x 1 em in 200
    // The measurer is static and would outlive this test, changing the sizes in later ones.
    Text::SetMeasurer(nullptr);
}

}  // namespace
