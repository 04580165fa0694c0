/*
 * Checks how QualityManager picks a quality level, remembers it and applies its preset.
 * InitManager is the centre: it takes the stored level if that is usable, otherwise runs the
 * benchmark and sorts the score into a band, then stores the level and sets frame rate,
 * anti-aliasing and image effects. MakeManager supplies limits, presets and a counted benchmark,
 * so a test steers the result through `score` or through a value written to the preferences
 * beforehand. SetQuality covers only part of that path, which is why some tests initialise a
 * second time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Container.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/ImageEffects.h"
#include "graphics/QualityManager.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"

using namespace kelvane::gamegraphics;
using graphics_test::GraphicsTest;
using platform::GameObject;
namespace PlayerPrefs = platform::PlayerPrefs;
namespace QualitySettings = platform::QualitySettings;

namespace {

struct QualityManagerTest : GraphicsTest {
    // Tells a level that was measured from one that was read from the store, where the count does
    // not rise.
    int benchmarkRuns = 0;
    float score = 150;

    // Everything is set before the test calls InitManager, which uses it. With limits of 100, 200
    // and 300, the default score of 150 gives Medium. The benchmark reads `score` when it runs, so
    // a test may still change it after this call.
    QualityManager* MakeManager(QualityConfig config = graphics_test::TestPresets()) {
        auto* manager = GameObject::Create("QualityManager")->AddComponent<QualityManager>();
        manager->SetScoreLimits(100, 200, 300);
        manager->SetQualityConfig(std::move(config));
        manager->SetBenchmark([this] {
            ++benchmarkRuns;
            return score;
        });
        return manager;
    }
};

}  // namespace

TEST_F(QualityManagerTest, EnablingPublishesCQMAndDisablingWithdrawsIt) {
    auto* manager = MakeManager();
    auto cqm = tarnwick::common::Modules::All().Resolve<CQM>();
    ASSERT_NE(cqm, nullptr);
    EXPECT_EQ(cqm->QualityManager.Value().Get(), manager);
    EXPECT_EQ(manager->CurrentQualityData(), nullptr);  // nothing happens before InitManager
    EXPECT_EQ(benchmarkRuns, 0);
    manager->SetEnabled(false);
    EXPECT_EQ(tarnwick::common::Modules::All().Resolve<CQM>(), nullptr);
    manager->SetEnabled(true);
    // The same contract object comes back, so code that kept the pointer from before the disabling
    // still holds the right one.
    EXPECT_EQ(tarnwick::common::Modules::All().Resolve<CQM>(), cqm);
}

TEST_F(QualityManagerTest, FirstStartChoosesTheLevelByScoreBand) {
    struct Case {
        float score;
        Quality expected;
    };
    // Each limit belongs to the band below it: 100 is still Low and 100.5 is Medium, 300 is High
    // and 301 Ultra. A score of 0 also ends in Low, but is logged as a failed rating.
    const Case cases[] = {{0, Quality::Low},      {50, Quality::Low},   {100, Quality::Low},  {100.5f, Quality::Medium},
                          {200, Quality::Medium}, {250, Quality::High}, {300, Quality::High}, {301, Quality::Ultra}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // Every round needs an empty store, or the level saved by the round before would be taken
        // and the new score never measured. The log is cleared for the same reason: an old line
        // could satisfy the checks.
        PlayerPrefs::Use(platform::PrefsStore::InMemory());
        QualitySettings::Reset();
        log.clear();
        score = c.score;
        auto* manager = MakeManager();
        int changes = 0;
        // Subscribed before InitManager, because the single change is announced during that call.
        auto sub = manager->OnQualityChanged().Subscribe([&] { ++changes; });
        manager->InitManager();
        EXPECT_EQ(manager->Quality(), c.expected);
        EXPECT_EQ(PlayerPrefs::GetInt(QualityManager::QualityFileName, -1), static_cast<int>(c.expected));
        EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(c.expected));
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(Logged("Quality level: " + std::string(QualityName(c.expected))));
        if (c.score == 0)
            EXPECT_TRUE(Logged("Can't calculate Device Rating"));
        else
            EXPECT_TRUE(LoggedContaining("Device Rating: "));
        GameObject::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(QualityManagerTest, TheStoredChoiceIsFlushedAndReusedWithoutBenchmarking) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "needs a store that outlives its object: the browser's localStorage, absent under Node";
#endif
    const auto file = std::filesystem::temp_directory_path() /
                      ("hc_quality_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".sqlite");
    // A file left over from an earlier run would hold a level, and the first start below would not
    // measure.
    std::filesystem::remove(file);
    PlayerPrefs::Use(platform::PrefsStore::OpenFile(file));
    auto* first = MakeManager();
    first->InitManager();
    EXPECT_EQ(first->Quality(), Quality::Medium);
    {
        // The block closes this second connection before the store is opened again. It reads 1,
        // the number of Medium, while the first store is still in use, so the value was written
        // without waiting for shutdown.
        auto reader = platform::PrefsStore::OpenFile(file);  // a second connection sees the committed value
        EXPECT_EQ(reader->GetInt(QualityManager::QualityFileName, -1), 1);
    }
    GameObject::DestroyImmediate(first->gameObject());

    // Next start: a device that would now score Ultra keeps the stored level.
    PlayerPrefs::Use(platform::PrefsStore::OpenFile(file));
    score = 1000;
    QualitySettings::Reset();
    auto* second = MakeManager();
    second->InitManager();
    EXPECT_EQ(second->Quality(), Quality::Medium);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    // The single run belongs to the first manager; the second took its level from the file.
    EXPECT_EQ(benchmarkRuns, 1);
    // Replacing the store lets go of the file before it is deleted. The -wal and -shm files are
    // those SQLite keeps beside a database in write-ahead mode.
    PlayerPrefs::Use(platform::PrefsStore::InMemory());
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
}

TEST_F(QualityManagerTest, AStoredUltraActivatesTheUltraConfigurationAndItsPreset) {
    PlayerPrefs::SetInt(QualityManager::QualityFileName, 3);
    // Starts from the lowest level, so that reaching Ultra must be the work of InitManager.
    QualitySettings::SetQualityLevel(0);
    auto* manager = MakeManager();
    manager->InitManager();
    EXPECT_EQ(benchmarkRuns, 0);
    EXPECT_EQ(QualitySettings::names()[static_cast<std::size_t>(QualitySettings::GetQualityLevel())], "Ultra");
    ASSERT_NE(manager->CurrentQualityData(), nullptr);
    // Compared with a fresh set of presets, so the manager must hand out the Ultra entry unchanged
    // on a device that is not a dense Android one.
    EXPECT_EQ(*manager->CurrentQualityData(), graphics_test::TestPresets().Preset(Quality::Ultra));
    EXPECT_EQ(platform::Application::targetFrameRate(), 60);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
    EXPECT_TRUE(Logged("Target frame rate: Fps60"));
}

TEST_F(QualityManagerTest, ADamagedStoredValueIsReplacedWithAWarning) {
    // Valid levels are 0 to 3, so 7 and -1 miss on either side, and the string has the wrong type.
    // All three must lead to a new measurement, not to an exception.
    const std::optional<int> ints[] = {7, -1, std::nullopt};  // nullopt: a string under the key
    for (const auto& stored : ints) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "string");
        PlayerPrefs::Use(platform::PrefsStore::InMemory());
        log.clear();
        if (stored)
            PlayerPrefs::SetInt(QualityManager::QualityFileName, *stored);
        else
            PlayerPrefs::SetString(QualityManager::QualityFileName, "High");
        // 250 lies between 200 and 300 and rates as High, so the damaged entry is overwritten with
        // 2.
        score = 250;
        auto* manager = MakeManager();
        EXPECT_NO_THROW(manager->InitManager());
        EXPECT_EQ(manager->Quality(), Quality::High);
        EXPECT_EQ(PlayerPrefs::GetInt(QualityManager::QualityFileName, -1), 2);
        EXPECT_TRUE(LoggedContaining("stored \"qualitySettings\" is not a quality level"));
        GameObject::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(QualityManagerTest, DenseAndroidScreensDownsampleNativePresets) {
    struct Case {
        platform::RuntimePlatform platform;
        float dpi;
        Quality stored;
        GeneralDownsample expected;
    };
    // The limit is exclusive: 641 dpi halves a Native preset and 640 does not. The third case
    // shows that the rule is for Android alone, and the fourth that a preset which already
    // downsamples keeps its own factor, 4x4 here.
    const Case cases[] = {
        {platform::RuntimePlatform::Android, 641, Quality::Medium, GeneralDownsample::Downsample2x2},
        {platform::RuntimePlatform::Android, 640, Quality::Medium, GeneralDownsample::Native},
        {platform::RuntimePlatform::Desktop, 641, Quality::Medium, GeneralDownsample::Native},
        {platform::RuntimePlatform::Android, 641, Quality::Ultra, GeneralDownsample::Downsample4x4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Platform and density have to be set before InitManager, which adjusts the preset while
        // it applies it.
        platform::Application::SetPlatform(c.platform);
        platform::ui::Screen::SetDpi(c.dpi);
        PlayerPrefs::SetInt(QualityManager::QualityFileName, static_cast<int>(c.stored));
        auto* manager = MakeManager();
        manager->InitManager();
        EXPECT_EQ(manager->CurrentQualityData()->GeneralDownsample, c.expected);
        GameObject::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(QualityManagerTest, AMissingPresetIsAConfigurationError) {
    auto config = graphics_test::TestPresets();
    config.qualitySettingsDict.erase("High");
    // Level 2 is High, the entry just erased. With the level stored, the failure comes from the
    // lookup and not from a score.
    PlayerPrefs::SetInt(QualityManager::QualityFileName, 2);
    auto* manager = MakeManager(config);
    try {
        manager->InitManager();
        FAIL() << "expected OutOfRangeError";
    } catch (const platform::OutOfRangeError& e) {
        // The message must name the missing preset, in quotes, so that whoever edits the
        // configuration can find it; that is why the exception is caught by hand.
        EXPECT_NE(std::string(e.what()).find("\"High\""), std::string::npos);
    }
}

TEST_F(QualityManagerTest, SetQualityStoresAndActivatesButKeepsThePresetUntilTheNextInit) {
    auto* manager = MakeManager();
    manager->InitManager();  // Medium
    int changes = 0;
    auto sub = manager->OnQualityChanged().Subscribe([&] { ++changes; });
    manager->SetQuality(Quality::Ultra);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(manager->Quality(), Quality::Ultra);
    EXPECT_EQ(PlayerPrefs::GetInt(QualityManager::QualityFileName, -1), 3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    // Level and store have moved to Ultra, but the preset and the 30 fps target are still those of
    // Medium. Code that needs the new preset has to call InitManager again.
    EXPECT_EQ(*manager->CurrentQualityData(), graphics_test::TestPresets().Preset(Quality::Medium));
    EXPECT_EQ(platform::Application::targetFrameRate(), 30);
    // 9 is no level; it is refused with an exception.
    EXPECT_THROW(manager->SetQuality(static_cast<Quality>(9)), platform::OutOfRangeError);

    manager->InitManager();
    EXPECT_EQ(*manager->CurrentQualityData(), graphics_test::TestPresets().Preset(Quality::Ultra));
    // The second InitManager found level 3 in the store, so the count remains at the one run of
    // the first.
    EXPECT_EQ(benchmarkRuns, 1);
}

TEST_F(QualityManagerTest, InitialisationGivesTheQualityCameraItsImageEffects) {
    platform::ui::Screen::SetSize(1080, 2340);
    auto* mainCamera = GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
    mainCamera->SetTag(platform::Camera::kMainCameraTag);
    auto* qualityCamera = GameObject::Create("QualityCamera");
    qualityCamera->AddComponent<platform::Camera>();
    score = 250;  // High: 2x2
    // Camera, tag and screen size are ready by now, because InitManager adds ImageEffects, which
    // builds its buffer from them straight away.
    auto* manager = MakeManager();
    manager->SetQualityCamera(qualityCamera);
    manager->InitManager();
    auto* effects = qualityCamera->GetComponent<ImageEffects>();
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(mainCamera->targetTexture(), nullptr);
    EXPECT_EQ(mainCamera->targetTexture()->width(), 540);
    EXPECT_EQ(mainCamera->targetTexture()->height(), 1170);
    // High asks for 2x multisampling. The buffer takes its sample count from the engine setting,
    // so the manager must apply that setting before it adds the effects.
    EXPECT_EQ(mainCamera->targetTexture()->desc().msaaSamples, 2);

    // Initialising again reuses the component and rebuilds for the stored level.
    manager->SetQuality(Quality::Ultra);
    manager->InitManager();
    std::vector<ImageEffects*> all;
    qualityCamera->GetComponents(all);
    // A second component would fight over the main camera's target, so the existing one has to be
    // reused.
    EXPECT_EQ(all.size(), 1u);
    // Ultra divides by 4: 1080 / 4 = 270 and 2340 / 4 = 585.
    EXPECT_EQ(mainCamera->targetTexture()->width(), 270);
    EXPECT_EQ(mainCamera->targetTexture()->height(), 585);
}
