// The game in a real window: the executable renders a level with a player, food and the finish
// block in view (the game's first hand-made level, tests/scripts/levels/classic/01.json) under an
// X display (Xvfb when the session has none) and writes a screenshot; the picture must show the
// level as the level file and the camera configuration place it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <unistd.h>

#include <glm/glm.hpp>

#include "desktop/Display.h"
#include "desktop/LevelLooks.h"
#include "desktop/PngDecode.h"
#include "gamedata/config/ConfigLoader.h"
#include "gamedata/level/LevelParser.h"
#include "support/TestPaths.h"

namespace hc::testing {
namespace {

namespace fs = std::filesystem;
using kelvane::hypercasual::ConfigSet;
using kelvane::hypercasual::TileCentre;

constexpr int kWidth = 540, kHeight = 960;
constexpr float kFieldOfView = 60.0f;  // the main camera's default
constexpr double kShotAt = 5.0;        // after the loading screen, once the camera has settled

// --- where things should be ------------------------------------------------------------------
// Pixel position (origin top-left) of a world point seen by a camera at `eye` looking at
// `target`, in the left-handed world (x right, y up, z forward).
glm::vec2 Project(const glm::vec3& point, const glm::vec3& eye, const glm::vec3& target) {
    const glm::vec3 forward = glm::normalize(target - eye);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    const glm::vec3 up = glm::cross(forward, right);
    const glm::vec3 d = point - eye;
    const float depth = glm::dot(d, forward);
    const float t = std::tan(glm::radians(kFieldOfView) / 2);
    const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    const glm::vec2 ndc(glm::dot(d, right) / (depth * t * aspect), glm::dot(d, up) / (depth * t));
    return {(ndc.x + 1) / 2 * kWidth, (1 - ndc.y) / 2 * kHeight};
}

struct Scene {
    std::map<Look, glm::vec2> bodies;  // screen positions of the models' centres
    std::map<Look, glm::vec2> labels;  // and of their hit-point labels
};

// The level shot, played with --level: its player, first food and the finish block stand in view.
std::string ShotLevelFile() { return ClassicLevelsDir() + "/01.json"; }

// The level as its file and the configuration place it: the camera has caught up with the player,
// at the follow offset, looking at it.
Scene ExpectedScene(const ConfigSet& config) {
    const auto level =
        kelvane::hypercasual::ParseLevelFile(ShotLevelFile(), {}, kelvane::hypercasual::LevelRules::From(config.core));
    const float s = static_cast<float>(config.core.tileSize);
    const glm::vec3 player = TileCentre(level.player, s);
    const glm::vec3 eye = player + config.camera.playerFollowOffset;
    auto at = [&](const glm::vec3& p) { return Project(p, eye, player); };
    const glm::vec3 food = TileCentre(level.foods.front().pos, s);
    const glm::vec3 enemy = TileCentre(level.enemies.empty() ? level.block.pos : level.enemies.front().pos, s);
    const glm::vec3 label(0, 0.9f * s, 0);
    Scene scene;
    // The character stands on the floor (feet half a tile down); food floats a little low.
    scene.bodies = {{Look::Player, at(player + glm::vec3(0, -0.15f * s, 0))},
                    {Look::Food, at(food + glm::vec3(0, -0.2f * s, 0))},
                    {Look::Enemy, at(enemy)}};
    scene.labels = {{Look::Player, at(player + label)}, {Look::Food, at(food + label)}, {Look::Enemy, at(enemy + label)}};
    return scene;
}

// --- the run ---------------------------------------------------------------------------------
struct Shot {
    std::optional<RgbaImage> image;
    std::string skipReason, failure;
};

const Shot& LevelOneShot() {
    static const Shot shot = [] {
        Shot result;
        const std::string exe = BuildDir() + "/app/hypercasual";
        if (!fs::exists(exe)) {
            result.skipReason = exe + " is not built";
            return result;
        }
        TestDisplay& display = TestDisplay::Get();
        if (!display.Available()) {
            result.skipReason = display.reason();
            return result;
        }
        const fs::path dir = fs::temp_directory_path() / ("hc_desktop_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const std::string png = (dir / "level1.png").string(), log = (dir / "run.log").string();
        std::ostringstream at;
        at << kShotAt;
        // With leak checking on: the third-party leaks are suppressed in the build, ours fail the run.
        const int status =
            RunProgram(exe,
                       {"--screenshot", png, "--at", at.str(), "--seed", "1", "--size", "540x960", "--store",
                        (dir / "store.json").string(), "--assets", AssetsDir(), "--level", ShotLevelFile()},
                       {"DISPLAY=" + display.name()}, log, 180);
        if (status != 0) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            result.failure = "hypercasual exited with " + std::to_string(status) + ":\n" + text.str();
            return result;
        }
        try {
            result.image = DecodePng(png);
        } catch (const std::exception& e) {
            result.failure = e.what();
        }
        fs::remove_all(dir);
        return result;
    }();
    return shot;
}

class LevelOneScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        const Shot& shot = LevelOneShot();
        if (!shot.skipReason.empty()) GTEST_SKIP() << shot.skipReason;
        ASSERT_TRUE(shot.failure.empty()) << shot.failure;
        image = &*shot.image;
        config = std::make_unique<ConfigSet>(kelvane::hypercasual::LoadConfigSet(fs::path(AssetsDir()) / "config"));
    }
    const RgbaImage* image = nullptr;
    std::unique_ptr<ConfigSet> config;
};

TEST_F(LevelOneScreenshot, IsAFullDrawnFrame) {
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);
    // The background changes only from row to row; the level and the screens break the rows up.
    std::map<std::uint32_t, int> colours;
    int drawn = 0, samples = 0;
    for (int y = 0; y < kHeight; y += 2) {
        const auto edge = image->At(0, y);
        for (int x = 0; x < kWidth; x += 2, ++samples) {
            const auto p = image->At(x, y);
            ++colours[static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b)];
            if (std::max({std::abs(p.r - edge.r), std::abs(p.g - edge.g), std::abs(p.b - edge.b)}) > 24) ++drawn;
        }
    }
    EXPECT_GT(drawn, samples / 4) << "little but background";
    EXPECT_GT(colours.size(), 200u) << "too few colours for a lit scene";
}

TEST_F(LevelOneScreenshot, PlayerFoodAndEnemyAppearWhereTheyAreProjected) {
    const Scene scene = ExpectedScene(*config);
    for (const auto& [look, at] : scene.bodies) {
        SCOPED_TRACE(std::string(Name(look)) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
        const Window window{at, 12, 12};
        const int own = Count(*image, window, [look = look](const auto& p) { return Is(look, p); });
        EXPECT_GE(own, 40) << "its colour is missing there";
        // The three read apart: the others' colours do not dominate its spot.
        for (Look other : {Look::Player, Look::Food, Look::Enemy}) {
            if (other == look) continue;
            EXPECT_LT(Count(*image, window, [other](const auto& p) { return Is(other, p); }), own / 2)
                << Name(other) << " colour there";
        }
    }
}

TEST_F(LevelOneScreenshot, HitPointLabelsAreDrawnAboveEachOne) {
    const Scene scene = ExpectedScene(*config);
    for (const auto& [look, at] : scene.labels) {
        SCOPED_TRACE(std::string(Name(look)) + " label at " + std::to_string(at.x) + ", " + std::to_string(at.y));
        // The digits' dark outline: nothing else in the level is that dark.
        EXPECT_GE(Count(*image, Window{at, 28, 14}, IsLabelOutline), 12);
    }
    // And not over empty floor: between the player's label and the food the floor is bare.
    const glm::vec2 bare = (scene.labels.at(Look::Player) + scene.bodies.at(Look::Food)) * 0.5f;
    EXPECT_LT(Count(*image, Window{bare, 10, 4}, IsLabelOutline), 3);
}

}  // namespace
}  // namespace hc::testing
