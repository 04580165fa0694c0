// The shipped game on screens of every shape, through the production scene: the lobby's buttons
// stay whole on the screen and clear of each other at phone, tall-phone and landscape sizes, also
// after the screen changes size while the lobby is up; and a swipe in the lobby does nothing
// wherever it starts, while the same swipe after PLAY steers the player.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gui/GuiManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "scenes/GameScenes.h"
#include "screens/LobbyScreen.h"
#include "support/SceneSearch.h"
#include "support/TestPaths.h"
#include "util/KelvaneLog.h"

namespace screenshapes {

using namespace kelvane::hypercasual;
using platform::GameObject;
using platform::ui::Rect;
using platform::ui::Screen;

constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<const scenes::GameContent> Shipped() {
    static const auto content = scenes::LoadContent({hc::testing::AssetsDir(), std::nullopt, std::nullopt});
    return content;
}

std::string SizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

struct ScreenShapesTest : ::testing::Test {
    platform::Engine engine;

    void SetUp() override {
        platform::Random::InitState(1);
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        platform::PlayerPrefs::SetInt("qualitySettings", 1);  // a known level: no benchmark at boot
    }

    // Boots the shipped game on a screen of this size and waits for the first lobby.
    screens::LobbyScreen* BootToLobby(int width, int height) {
        Screen::SetSize(width, height);
        kelvane::utils::KelvaneLog::Init();
        engine.scenes().SetBuildList(scenes::BuildList(Shipped()));
        engine.scenes().LoadScene(0);
        screens::LobbyScreen* lobby = nullptr;
        const bool shown = engine.RunUntil(
            [&] {
                lobby = Top<screens::LobbyScreen>();
                return lobby && engine.scenes().GetSceneByBuildIndex(0) == nullptr;
            },
            10.0f, kFrame);
        EXPECT_TRUE(shown) << "the first lobby never showed";
        engine.RunFor(0.5f, kFrame);  // its fade-in
        return shown ? lobby : nullptr;
    }
    template <class T>
    T* Top() {
        auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
        auto* manager = gui ? gui->GuiManager.Value().Get() : nullptr;
        return manager ? dynamic_cast<T*>(manager->GetStackLast()) : nullptr;
    }
    static Rect ScreenRectOf(GameObject* object) {
        return static_cast<platform::ui::RectTransform*>(object->transform())->screenRect();
    }
    void Tap(glm::vec2 at) {
        platform::ui::EventSystem::Current().PointerDown(0, at);
        engine.Tick(kFrame);
        platform::ui::EventSystem::Current().PointerUp(0, at);
        engine.Tick(kFrame);
    }
    // A quick drag of a fifth of the screen height upwards from `from`, as a finger swipes.
    // A drag over a fifth of the screen along `direction` (screen directions, +y up).
    void Swipe(glm::vec2 from, glm::vec2 direction = {0, 1}) {
        auto& events = platform::ui::EventSystem::Current();
        const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        const glm::vec2 to = from + direction * screen * 0.2f;
        events.PointerDown(0, from);
        engine.Tick(kFrame);
        for (int i = 1; i <= 6; ++i) {
            events.PointerMove(0, from + (to - from) * (static_cast<float>(i) / 6.0f));
            engine.Tick(kFrame);
        }
        events.PointerUp(0, to);
        engine.Tick(kFrame);
    }
};

// What the lobby shows, each a rectangle that must stay whole and clear of the others. The upgrade
// card counts with the level badge at its corner.
const char* const kLobbyWidgets[] = {"settingsButton",   "MoneyPanel",     "LevelCaption",   "LevelStrip",
                                     "collectionButton", "UpgradeButton0", "UpgradeButton1", "playBtn"};

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void ExpectLobbyFits(screens::LobbyScreen& lobby, const std::string& shape) {
    SCOPED_TRACE(shape);
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    constexpr float kSlack = 0.5f;  // pixels of rounding
    auto inside = [&](const Rect& r) {
        return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= screen.width + kSlack &&
               r.y + r.height <= screen.height + kSlack;
    };
    // Every control of the lobby is whole on the screen.
    std::vector<platform::ui::Selectable*> controls;
    lobby.gameObject()->GetComponentsInChildren(controls);
    for (auto* control : controls) {
        if (!control->gameObject()->activeInHierarchy()) continue;
        const Rect r = ScreenShapesTest::ScreenRectOf(control->gameObject());
        EXPECT_TRUE(inside(r)) << control->gameObject()->name() << " at (" << r.x << ", " << r.y << ") " << r.width
                               << " x " << r.height << " leaves the screen";
    }
    // The widgets keep clear of each other.
    std::vector<std::pair<std::string, Rect>> rects;
    for (const char* name : kLobbyWidgets) {
        GameObject* object = FindActiveNamed(lobby.gameObject(), name);
        ASSERT_NE(object, nullptr) << name;
        Rect r = ScreenShapesTest::ScreenRectOf(object);
        if (GameObject* badge = FindActiveNamed(object, "LevelBadge"))
            r = Union(r, ScreenShapesTest::ScreenRectOf(badge));
        EXPECT_TRUE(inside(r)) << name << " leaves the screen";
        EXPECT_GT(r.width, 0.0f) << name;
        rects.emplace_back(name, r);
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(rects[i].second, rects[j].second)) << rects[i].first << " overlaps " << rects[j].first;
}

struct Shape {
    int width, height;
    float scale;  // canvas units to pixels the interface should have there
};
void PrintTo(const Shape& s, std::ostream* os) { *os << SizeName(s.width, s.height); }

TEST_F(ScreenShapesTest, TheLobbyStaysWholeAndClearOnEveryScreenShapeAndFollowsLiveResizes) {
    screens::LobbyScreen* lobby = BootToLobby(540, 960);
    ASSERT_NE(lobby, nullptr);
    // One start, then the screen changes size under the running lobby, as a window being resized.
    const Shape shapes[] = {
        {540, 960, 0.5f},   {1080, 1920, 1.0f},           {960, 540, 540.0f / 1920}, {1920, 1080, 1080.0f / 1920},
        {1080, 2340, 1.0f}, {2560, 1080, 1080.0f / 1920}, {540, 960, 0.5f}};
    for (const Shape& s : shapes) {
        Screen::SetSize(s.width, s.height);
        engine.RunFor(0.1f, kFrame);
        const std::string name = SizeName(s.width, s.height);
        ExpectLobbyFits(*lobby, name);
        // The interface is drawn at the scale of this screen, not of the one it started on.
        const Rect play = ScreenRectOf(lobby->playBtn.Get()->gameObject());
        EXPECT_NEAR(play.width, 660.0f * s.scale, 1.0f) << name;
        // A wide screen keeps the portrait layout in its middle.
        EXPECT_NEAR(play.x + play.width / 2, static_cast<float>(s.width) / 2, 1.0f) << name;
    }
}

struct LobbySwipeTest : ScreenShapesTest, ::testing::WithParamInterface<Shape> {};

TEST_P(LobbySwipeTest, ASwipeInTheLobbyDoesNothingWhereverItStartsAndAfterPlayItSteers) {
    const Shape s = GetParam();
    screens::LobbyScreen* lobby = BootToLobby(s.width, s.height);
    ASSERT_NE(lobby, nullptr);
    auto game = tarnwick::common::App::Common().Resolve<CGame>();
    ASSERT_NE(game, nullptr);
    PlayerInfo* player = game->Level()->gameObject()->GetComponentInChildren<PlayerInfo>();
    ASSERT_NE(player, nullptr);
    int starts = 0;
    std::vector<glm::vec3> directions;
    platform::DisposableBag bag;
    bag.Add(game->StartGameplay.Subscribe([&] { ++starts; }));
    bag.Add(player->Direction.SubscribeChanges([&](const glm::vec3& d) { directions.push_back(d); }));

    // From empty space beside and below the track, from the level strip, from PLAY and SKINS.
    for (float fx : {0.05f, 0.3f, 0.5f, 0.7f, 0.95f})
        for (float fy : {0.02f, 0.12f, 0.2f, 0.5f, 0.75f})
            Swipe({fx * static_cast<float>(s.width), fy * static_cast<float>(s.height)});
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(directions.empty()) << "the player was steered from the lobby";
    EXPECT_EQ(Top<screens::LobbyScreen>(), lobby);

    Tap(ScreenRectOf(lobby->playBtn.Get()->gameObject()).center());
    EXPECT_EQ(starts, 1);
    // The first swipe of the level counts even while the lobby still fades out.
    // Left: the first level's way out.
    Swipe({static_cast<float>(s.width) * 0.7f, static_cast<float>(s.height) * 0.3f}, {-1, 0});
    ASSERT_FALSE(directions.empty()) << "the swipe after PLAY did not steer";
    EXPECT_EQ(directions.front(), glm::vec3(-1, 0, 0));
}

// A phone-shaped browser viewport and a landscape window.
INSTANTIATE_TEST_SUITE_P(Shapes, LobbySwipeTest, ::testing::Values(Shape{390, 844, 0}, Shape{960, 540, 0}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return SizeName(info.param.width, info.param.height);
                         });

}  // namespace screenshapes
