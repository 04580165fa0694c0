// The cycle of play: level index from the stored number, the first load behind the loading screen,
// rewards, replays, the rate-us check, the clean-up at the end of a level and the bad-data paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "contracts/CCamera.h"
#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CRateUs.h"
#include "contracts/IQualityManager.h"
#include "gamedata/level/LevelParser.h"
#include "gameplay/build/LevelTemplates.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gui/GuiTemplates.h"
#include "managers/ManagerTestKit.h"
#include "managers/game/MGame.h"
#include "managers/game/StandInScreens.h"
#include "modules/analytics/AnalyticsHelper.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/device/Application.h"
#include "platform/pool/SpawnPool.h"

namespace {

using namespace kelvane::hypercasual;
using tarnwick::common::App;
using tarnwick::common::Modules;

// PublishLevels searches this text for the health entry exactly as it is spelt here. With other
// spacing the search would find nothing and the replacement would throw std::out_of_range.
constexpr const char* kLevel =
    R"({"grid": ["###", "#1#", "#B#", "#=#", "#.#", "#P#", "###"], "player": {"health": 10}, "food": [], "enemies": []})";

// Stands in for the quality manager and counts how often it is initialised. It reports low
// quality, has no quality data and ignores requests to change.
class FakeQuality final : public kelvane::gamegraphics::IQualityManager {
public:
    int inits = 0;
    kelvane::gamegraphics::Quality Quality() const override { return kelvane::gamegraphics::Quality::Low; }
    const kelvane::gamegraphics::QualityData* CurrentQualityData() const override { return nullptr; }
    void InitManager() override { ++inits; }
    void SetQuality(kelvane::gamegraphics::Quality) override {}
    platform::Signal<>& OnQualityChanged() override { return _changed; }

private:
    platform::Signal<> _changed;
};

// Tests name only the fields they change. Designated initialisers must follow the order of
// declaration, so reordering these fields breaks the callers.
struct GameSetup {
    int templates = 10;
    int stored = 0;
    int cyclingLevelFrom = 0;
    std::vector<int> rewards{10, 20};
};

struct MGameTest : ::testing::Test {
    hc_test::Stage stage;
    kelvane::gui::GuiRig rig;
    std::shared_ptr<CData> data;
    std::shared_ptr<CRateUs> rateUs;
    std::shared_ptr<CCamera> camera;
    FakeQuality* quality = nullptr;
    MGame* flow = nullptr;
    // Raised by the subscriptions made in Start, so they count signals from the first load
    // onwards.
    int rateUsChecks = 0, cameraResets = 0, loadingFinished = 0;
    std::vector<std::string> errors;
    // Holds the subscriptions whose callbacks capture this fixture. They have to end before the
    // fixture is destroyed, which TearDown sees to.
    platform::DisposableBag bag;

    void SetUp() override {
        // A fixed seed makes the random level draws the same on every run.
        platform::Random::InitState(7);
        bag.Add(platform::Debug::LogMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, platform::LogType t) {
                // Only errors and exceptions are collected. The "TRK:" analytics lines arrive at
                // these levels too, so tests that look for them search the same list.
                if (t == platform::LogType::Error || t == platform::LogType::Exception) errors.push_back(m);
            }));
    }
    void TearDown() override {
        bag.Clear();
        // A static switch that would otherwise carry over into the next test in the same process.
        kelvane::modules::AnalyticsHelper::Track::LogToConsole = false;
        platform::Application::Reset();
    }

    // Builds everything the game flow depends on and enables the flow last, so that it finds each
    // contract, pool and screen in place when it starts.
    void Start(const GameSetup& s) {
        auto* config = stage.Add<MConfig>("MConfig");
        auto core = std::make_shared<CoreConfig>();
        core->cyclingLevelFrom = s.cyclingLevelFrom;
        core->levelRewards = s.rewards;
        core->tileSize = 1;
        config->coreConfig = core;
        auto levels = std::make_shared<LevelTemplateList>();
        // All templates share one text and differ only in name, so tests tell levels apart by
        // index and not by layout.
        for (int i = 0; i < s.templates; ++i)
            levels->Add("L" + std::to_string(i), ParseLevelText(kLevel, "L" + std::to_string(i) + ".json"));
        config->SetLevels(levels);
        hc_test::Stage::Enable(config);

        camera = stage.Publish<CCamera>(App::Common(), "MCamera");
        bag.Add(camera->ResetCamPos.Subscribe([this] { ++cameraResets; }));
        data = stage.Publish<CData>(App::Common(), "MData");
        // Set before the flow is enabled, because the first load takes its level index from this
        // number.
        data->CurrentLevelNumber.Set(s.stored);
        rateUs = stage.Publish<CRateUs>(App::Common(), "MRateUs");
        bag.Add(rateUs->RateUsCheck.Subscribe([this] { ++rateUsChecks; }));
        auto cqm = stage.Publish<kelvane::gamegraphics::CQM>(Modules::All(), "QualityManager");
        // The component goes on the object that Publish has just appended to the stage. Publishing
        // anything between these two lines would put it on the wrong object.
        quality = stage.objects.back()->AddComponent<FakeQuality>();
        cqm->QualityManager.Set(quality);

        rig = kelvane::gui::BuildGuiRig();
        standins::RegisterStandInScreens(*rig.pool);
        auto* effects = platform::SpawnPool::Create("SpawnPool");
        stage.objects.push_back(effects->gameObject());
        auto* app = stage.Add<App>("App");
        // Both pools are assigned before the component is enabled: one for effects, the other for
        // the GUI screens.
        app->_mainPool = effects;
        app->_uiPool = rig.pool;
        hc_test::Stage::Enable(app);

        flow = stage.Add<MGame>("MGame");
        flow->screens =
            GameScreens::Of<standins::LobbyScreen, standins::GameScreen, standins::WinScreen, standins::FailScreen>();
        // The contract is fetched before the flow is enabled, so the subscription is there when
        // the first load finishes. LoadingFinished is counted during Start, and a later subscriber
        // would miss it.
        bag.Add(CGame::Get(flow, "")->LoadingFinished.Subscribe([this] { ++loadingFinished; }));
        hc_test::Stage::Enable(flow);
        Frame();  // the GUI manager starts, CGUI is published and the first level is made
    }

    void Frame() { stage.engine.Tick(1.0f / 60.0f); }
    void Run(float seconds) { stage.engine.RunFor(seconds, 1.0f / 60.0f); }
    // Start-up through to the first lobby.
    void StartToLobby(const GameSetup& s) {
        Start(s);
        // Slightly more than the 0.5 s for which the loading screen is held.
        Run(0.6f);
        // A failed ASSERT inside a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE(flow->LoadingQueueFinished());
    }
    CGame& game() { return *flow->Contract(); }
    LevelInfo* level() { return game().Level(); }
    kelvane::gui::GuiControllerBase* top() { return rig.manager->GetStackLast(); }
    template <class T>
    bool Shows() {
        // Casting a null pointer gives null, so an empty window stack answers false for any screen
        // type.
        return dynamic_cast<T*>(top()) != nullptr;
    }
    // Plays a win up to the moment the next load is requested. LoadNextLevel pays the reward and
    // raises the stored number at once, but no frame runs here, so the old level is still in place
    // on return.
    void WinWith(int multiplier) {
        level()->SetScoreMultiplier(multiplier);
        game().OnLevelCompleted.Fire(true);
        game().LoadNextLevel.Fire();
    }
};

TEST_F(MGameTest, FirstLoadHappensBehindTheLoadingScreenThenTheLobbyShows) {
    Start({.templates = 10, .stored = 3});
    EXPECT_EQ(platform::Application::targetFrameRate(), 60);
    EXPECT_EQ(quality->inits, 1);
    ASSERT_EQ(App::Common().Resolve<CGame>(), flow->Contract());
    ASSERT_NE(level(), nullptr);
    // Levels are children of the flow's object, which is why later tests can count its children to
    // see whether old copies have gone.
    EXPECT_EQ(level()->transform()->parent(), flow->transform());
    EXPECT_EQ(game().LvlNum.Value(), 3);
    EXPECT_EQ(game().LastColorSchemeIndex.Value(), -1);
    EXPECT_EQ(loadingFinished, 1);
    EXPECT_EQ(cameraResets, 0);
    EXPECT_EQ(top(), nullptr);  // no screen until the loading screen has had its 0.5 s
    EXPECT_FALSE(flow->LoadingQueueFinished());

    Run(0.6f);
    EXPECT_TRUE(flow->LoadingQueueFinished());
    EXPECT_TRUE(Shows<standins::LobbyScreen>());
    EXPECT_EQ(loadingFinished, 1);
}

TEST_F(MGameTest, LevelIndexFollowsTheStoredNumberUntilTheListRunsOut) {
    // Numbers below the template count are used as they are and negative ones become 0. From 10
    // on, the index is drawn from 5 to 9, so 10, the first number without a template, behaves like
    // 1000.
    struct Case {
        int stored, lo, hi;  // the range of indices played
    };
    // Ten templates, cycling from index 5 once they have all been played.
    const Case cases[] = {{3, 3, 3}, {0, 0, 0}, {9, 9, 9}, {-4, 0, 0}, {10, 5, 9}, {12, 5, 9}, {1000, 5, 9}};
    Start({.templates = 10, .cyclingLevelFrom = 5});
    for (const Case& c : cases) {
        data->CurrentLevelNumber.Set(c.stored);
        std::set<int> seen;
        // Two hundred draws over five possible indices make it practically certain that each one
        // turns up.
        for (int i = 0; i < 200; ++i) {
            // Works out the index alone, without starting a load, so the loop needs no frames.
            flow->UpdateLvlNum();
            seen.insert(flow->LvlNum());
        }
        EXPECT_EQ(*seen.begin(), c.lo) << "stored " << c.stored;
        EXPECT_EQ(*seen.rbegin(), c.hi) << "stored " << c.stored;
        if (c.lo != c.hi) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << "every index is drawn";
        }
    }
}

TEST_F(MGameTest, WinningPaysMultiplierTimesTheLevelRewardAndAdvances) {
    struct Case {
        int stored, multiplier, paid;
    };
    // Rewards [10, 20]: index 0 pays 10 per multiplier point, index 1 and beyond 20.
    const Case cases[] = {{0, 3, 30}, {1, 3, 60}, {5, 3, 60}, {2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " multiplier " + std::to_string(c.multiplier));
        // The game starts once, in the first case; later cases continue with the same flow and
        // overwrite its state.
        if (!flow) StartToLobby({.templates = 10, .stored = c.stored, .rewards = {10, 20}});
        data->CurrentLevelNumber.Set(c.stored);
        // The reward follows the played index, which is kept apart from the stored number, so both
        // have to be set.
        flow->SetLvlNum(c.stored);
        data->Money.Set(100);
        WinWith(c.multiplier);
        // With index 1 and multiplier 3 the win pays 3 * 20 = 60, taking 100 to 160. Index 5 lies
        // past the two rewards and uses the last one, also 20.
        EXPECT_EQ(data->Money.Value(), 100 + c.paid);
        EXPECT_EQ(data->CurrentLevelNumber.Value(), c.stored + 1);
        Run(1.1f);  // the next level is in place
    }
}

TEST_F(MGameTest, MoneyAndTheLevelNumberStopAtTheirCeilingsAndKeepWhatIsAbove) {
    struct Case {
        std::int32_t money, level, moneyAfter, levelAfter;
    };
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    // A win at multiplier 3 pays 60 (rewards [10, 20], index 1 and beyond).
    const Case cases[] = {
        {999'999'990, 5, 1'000'000'000, 6},
        {1'000'000'000, kTop - 2, 1'000'000'000, kTop - 1},
        {kTop, kTop, kTop, kTop},  // stored by an older build: kept, never wrapped
    };
    StartToLobby({.templates = 10, .stored = 1, .rewards = {10, 20}});
    for (const Case& c : cases) {
        SCOPED_TRACE("money " + std::to_string(c.money) + " level " + std::to_string(c.level));
        data->Money.Set(c.money);
        data->CurrentLevelNumber.Set(c.level);
        // Fixes the reward at 20 per point whatever huge level number the case stores.
        flow->SetLvlNum(1);
        WinWith(3);
        EXPECT_EQ(data->Money.Value(), c.moneyAfter);
        EXPECT_EQ(data->CurrentLevelNumber.Value(), c.levelAfter);
        Run(1.1f);
    }
}

TEST_F(MGameTest, WinningLoadsTheNextLevelBehindTheFadeAndAsksForRateUsOnce) {
    StartToLobby({.templates = 10, .stored = 0});
    kelvane::modules::AnalyticsHelper::Track::LogToConsole = true;
    LevelInfo* first = level();
    WinWith(2);
    EXPECT_EQ(top(), nullptr);  // the load closes every window first
    EXPECT_EQ(game().LastColorSchemeIndex.Value(), -1);
    Run(0.5f);  // still covered: the old level stays, no rate-us check yet
    EXPECT_EQ(level(), first);
    EXPECT_EQ(rateUsChecks, 0);
    // The swap falls between 0.5 s and 1.1 s after the request, so the two runs look at either
    // side of it.
    Run(0.6f);
    EXPECT_NE(level(), first);
    EXPECT_EQ(game().LvlNum.Value(), 1);
    EXPECT_TRUE(Shows<standins::LobbyScreen>());
    EXPECT_EQ(cameraResets, 1);
    EXPECT_EQ(rateUsChecks, 1);
    EXPECT_FALSE(flow->NeedCheckRateUs());
    if (hc_test::Stage::LogOpen()) {
        // Reports count levels from one: the stored number has become 1 and is reported as 2.
        EXPECT_NE(std::find(errors.begin(), errors.end(), "TRK: Player level 2"), errors.end());
    }

    // A replay after a loss shows the lobby again without another check.
    game().OnLevelCompleted.Fire(false);
    // With false the replay keeps the current index; with true it is worked out again.
    game().RestartLevel.Fire(false);
    Run(1.1f);
    EXPECT_TRUE(Shows<standins::LobbyScreen>());
    EXPECT_EQ(rateUsChecks, 1);
}

TEST_F(MGameTest, ReplayAfterALossKeepsTheDrawnIndexAndTheColourScheme) {
    StartToLobby({.templates = 10, .stored = 12, .cyclingLevelFrom = 5});
    // Stored 12 is past the ten templates, so the index is random. If replays drew again, five in
    // a row would all match it only about once in 3125 runs.
    const int drawn = game().LvlNum.Value();
    ASSERT_GE(drawn, 5);
    ASSERT_LE(drawn, 9);
    game().LastColorSchemeIndex.Set(2);  // as the colour-scheme system records its draw
    for (int replay = 0; replay < 5; ++replay) {
        LevelInfo* before = level();
        game().OnLevelCompleted.Fire(false);
        game().RestartLevel.Fire(false);
        Run(1.1f);
        EXPECT_NE(level(), before);
        EXPECT_EQ(game().LvlNum.Value(), drawn);
        EXPECT_EQ(game().LastColorSchemeIndex.Value(), 2);
    }
    game().RestartLevel.Fire(true);  // a load that works the index out anew draws a new scheme too
    Run(1.1f);
    EXPECT_EQ(game().LastColorSchemeIndex.Value(), -1);
}

TEST_F(MGameTest, StartAndCompletionShowTheirScreensAndReport) {
    StartToLobby({.templates = 3, .stored = 1});
    // Switched on after start-up, so lines tracked by the first load are not collected.
    kelvane::modules::AnalyticsHelper::Track::LogToConsole = true;
    game().StartGameplay.Fire();
    EXPECT_TRUE(Shows<standins::GameScreen>());
    game().OnLevelCompleted.Fire(false);
    EXPECT_TRUE(Shows<standins::FailScreen>());
    game().OnLevelCompleted.Fire(true);
    EXPECT_TRUE(Shows<standins::WinScreen>());
    // The win that follows adds no line of its own: completion with true shows its screen but is
    // not tracked here.
    const std::vector<std::string> expected{"TRK: Level Start 2", "TRK: Level Fail 2"};
    std::vector<std::string> tracked;
    for (auto& e : errors)
        if (e.rfind("TRK:", 0) == 0) tracked.push_back(e);
    if (hc_test::Stage::LogOpen()) {
        EXPECT_EQ(tracked, expected);
    }
}

TEST_F(MGameTest, CompletionTakesEffectsOutOfTheLevelAndBackIntoThePool) {
    StartToLobby({.templates = 2});
    auto* pool = platform::PoolManager::Get("SpawnPool");
    auto effect = platform::Template::Make(
        "fx", [](platform::Transform* parent) { return platform::GameObject::Create("fx", parent); });
    // Two effects sit under the level: one in use, and one already returned to the pool but moved
    // back by hand. Both must leave before the level is destroyed, or they would be destroyed as
    // its children.
    platform::GameObject* inLevel = pool->Spawn(effect, level()->transform());
    platform::GameObject* idle = pool->Spawn(effect, level()->transform());
    pool->Despawn(idle);
    idle->transform()->SetParent(level()->transform());
    game().OnLevelCompleted.Fire(true);
    EXPECT_FALSE(pool->IsSpawned(inLevel));
    EXPECT_FALSE(inLevel->activeSelf());
    EXPECT_EQ(inLevel->transform()->parent(), pool->transform());
    EXPECT_EQ(idle->transform()->parent(), pool->transform());

    // They survive the level they were placed in.
    platform::Weak<platform::GameObject> kept(inLevel);
    game().LoadNextLevel.Fire();
    Run(1.1f);
    EXPECT_TRUE(kept);
}

TEST_F(MGameTest, LoadSignalledDuringAnotherLoadsWaitRunsItsOwnLoad) {
    StartToLobby({.templates = 10, .stored = 0});
    const int before = loadingFinished;
    WinWith(1);
    Run(0.5f);
    // The second request comes 0.5 s after the first, and each load takes its own time. By 1.1 s
    // only the first has finished; by 1.6 s both have, and the two wins have taken the stored
    // number from 0 to 2.
    WinWith(1);  // during the first load's wait
    Run(0.6f);
    EXPECT_EQ(loadingFinished, before + 1);
    Run(0.5f);
    EXPECT_EQ(loadingFinished, before + 2);
    EXPECT_EQ(data->CurrentLevelNumber.Value(), 2);
    EXPECT_EQ(game().LvlNum.Value(), 2);
    EXPECT_EQ(flow->gameObject()->ChildCount(), 1u);  // each load dropped the copy before it
}

// The designer's reload: a new template list is published and the level being played is made from
// it at once, wherever the player was.
struct ReloadTest : MGameTest {
    // Publishes `templates` copies of a level whose player has `health` hit points.
    void PublishLevels(int templates, int health) {
        const std::string from = "\"health\": 10";
        std::string text = kLevel;
        text.replace(text.find(from), from.size(), "\"health\": " + std::to_string(health));
        auto levels = std::make_shared<LevelTemplateList>();
        for (int i = 0; i < templates; ++i)
            levels->Add("L" + std::to_string(i), ParseLevelText(text, "L" + std::to_string(i) + ".json"));
        // Replaces the list inside the contract already published. The level in play does not
        // change until ReloadLevel is fired.
        App::Common().Resolve<CConfig>()->LevelTemplates.Set(levels);
    }
    int PlayerHealth() {
        auto* player = level() ? level()->gameObject()->GetComponentInChildren<PlayerInfo>() : nullptr;
        // -1 means that there is no level or no player in it, which cannot be confused with a
        // health used by these tests.
        return player ? player->health : -1;
    }
};

TEST_F(ReloadTest, SwapsTheLevelAtOnceKeepingIndexAndSchemeAndWhereThePlayerWas) {
    struct Case {
        const char* name;
        bool inPlay;  // the in-game screen is showing
        bool play;    // the reload asks for play
        bool lobbyAfter;
    };
    const Case cases[] = {
        {"from the lobby", false, false, true},
        {"from play", true, false, false},
        {"asked to play", false, true, false},
    };
    StartToLobby({.templates = 4, .stored = 2});
    game().LastColorSchemeIndex.Set(3);
    int health = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inPlay) game().StartGameplay.Fire();
        // Health becomes 21, 22 and 23 in turn, so each reload is recognised by its own value and
        // not by one left from the case before.
        PublishLevels(4, ++health);
        LevelInfo* before = level();
        const int finished = loadingFinished;
        game().ReloadLevel.Fire(c.play);
        EXPECT_NE(level(), before);  // in the same frame: no fade, no wait
        EXPECT_EQ(PlayerHealth(), health);
        EXPECT_EQ(game().LvlNum.Value(), 2);
        EXPECT_EQ(game().LastColorSchemeIndex.Value(), 3);
        EXPECT_EQ(loadingFinished, finished + 1);
        EXPECT_EQ(c.lobbyAfter ? Shows<standins::LobbyScreen>() : Shows<standins::GameScreen>(), true);
        Frame();
        // Counted after a frame has passed, when the replaced copy is gone and only the new level
        // remains.
        EXPECT_EQ(flow->gameObject()->ChildCount(), 1u);
    }
}

TEST_F(ReloadTest, CancelsALoadUnderWayAndTakesItsNewIndex) {
    StartToLobby({.templates = 4, .stored = 0});
    WinWith(1);  // the next level's load is covering the screen
    // Well inside the wait, so the load has not yet swapped the level when the reload arrives.
    Run(0.3f);
    PublishLevels(4, 33);
    game().ReloadLevel.Fire(false);
    // The win had already raised the stored number from 0 to 1, and the reload plays that level
    // instead of the one still on show.
    EXPECT_EQ(game().LvlNum.Value(), 1);  // the level the win went on to
    EXPECT_EQ(PlayerHealth(), 33);
    const int finished = loadingFinished;
    // Longer than a full load of about 1.1 s, so a load that was still alive would have finished
    // and raised the count.
    Run(1.5f);
    EXPECT_EQ(loadingFinished, finished);  // the cancelled load never swaps again
    EXPECT_TRUE(Shows<standins::LobbyScreen>());
    EXPECT_FLOAT_EQ(rig.staticCanvas->FadeCanvasGroup()->alpha(), 0.0f);  // the cover it had begun is lifted
}

TEST_F(ReloadTest, AShorterListOrAnEarlyReloadStillPlaysAValidLevel) {
    StartToLobby({.templates = 4, .stored = 3});
    PublishLevels(2, 12);  // the list no longer holds index 3: it is worked out anew (cycling from 0)
    game().ReloadLevel.Fire(false);
    // Index 3 does not exist in a list of two, so a new one is drawn from 0 and 1.
    EXPECT_LT(game().LvlNum.Value(), 2);
    EXPECT_EQ(PlayerHealth(), 12);
}

TEST_F(ReloadTest, AReloadBeforeTheFirstLobbyRunsRightAfterIt) {
    Start({.templates = 3});
    PublishLevels(3, 44);
    // Fired before the first lobby has appeared, so the request is kept. The level with health 10
    // stays until the loading screen is done; then the reload runs and, as it asks for play, the
    // game screen replaces the lobby.
    game().ReloadLevel.Fire(true);
    EXPECT_EQ(PlayerHealth(), 10);  // still behind the loading screen
    Run(0.6f);
    EXPECT_EQ(PlayerHealth(), 44);
    EXPECT_TRUE(Shows<standins::GameScreen>());
}

TEST_F(MGameTest, BadLevelDataEndsTheLoadWithoutALevel) {
    Start({.templates = 0});
    EXPECT_EQ(level(), nullptr);
    // A load that fails logs an error and does not signal LoadingFinished, so listeners cannot
    // take it for a level that is ready.
    EXPECT_EQ(loadingFinished, 0);
    EXPECT_FALSE(errors.empty());
    // The flow itself goes on: CGame is published and the lobby still comes.
    EXPECT_NE(App::Common().Resolve<CGame>(), nullptr);
    Run(0.6f);
    EXPECT_TRUE(Shows<standins::LobbyScreen>());
}

TEST_F(MGameTest, ACyclingStartOutsideTheListEndsTheLoad) {
    // Stored 5 is past the three templates, so an index has to be drawn, but indices end at 2 and
    // a start of 3 leaves nothing to draw from.
    Start({.templates = 3, .stored = 5, .cyclingLevelFrom = 3});
    EXPECT_EQ(level(), nullptr);
    EXPECT_FALSE(errors.empty());
}

TEST_F(MGameTest, NoRewardsMeansTheRewardCannotBePaid) {
    StartToLobby({.templates = 3, .stored = 0, .rewards = {}});
    data->Money.Set(5);
    // The exception comes out of Fire to whoever raised the signal, and it is thrown before either
    // value changes, so money stays at 5 and the level number at 0.
    EXPECT_THROW(game().LoadNextLevel.Fire(), platform::OutOfRangeError);
    EXPECT_EQ(data->Money.Value(), 5);
    EXPECT_EQ(data->CurrentLevelNumber.Value(), 0);
}

TEST_F(MGameTest, DisablingEndsTheSubscriptionsAndWithdrawsTheContract) {
    StartToLobby({.templates = 3});
    flow->gameObject()->SetActive(false);
    EXPECT_EQ(App::Common().Resolve<CGame>(), nullptr);
    // The contract can still be reached through the flow, but the flow no longer listens, so the
    // signal leaves the lobby on top.
    game().StartGameplay.Fire();
    EXPECT_TRUE(Shows<standins::LobbyScreen>());
}

}  // namespace
