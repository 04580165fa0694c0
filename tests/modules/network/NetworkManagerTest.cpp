/*
 * Tests the connectivity check of NetworkManager on the engine's simulated clock, with a fake web
 * backend that answers, fails or hangs by address, so timing can be checked without a network.
 * Start configures the manager before enabling it, resolves its contract and records the statuses
 * it reports. The tests then fire UpdateConnectionStatus, advance the engine in frames and check
 * the status, the number of requests and the elapsed time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Container.h"
#include "modules/network/NetworkManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/web/FakeWebBackend.h"

using namespace kelvane::modules;
using Status = NetworkManager::InternetStatus;
using platform::web::FakeWebBackend;

namespace {

// The two addresses differ so that the request list shows which one the manager picked.
constexpr const char* kUrl = "https://reachable.test/";
constexpr const char* kChinaUrl = "https://reachable-cn.test/";
constexpr float kFrame = 1.0f / 60;

// The timeout is the deadline for a whole check including its retries, not for one request. The
// delay of 10 s runs from a failed check to the automatic next one.
NetworkSettings TestSettings(float timeout = 5) {
    NetworkSettings s;
    s.timeout = timeout;
    s.autoCheckDelay = 10;
    s.testUrl = kUrl;
    s.testUrlChina = kChinaUrl;
    return s;
}

struct NetworkManagerTest : ::testing::Test {
    platform::Engine engine;
    std::shared_ptr<FakeWebBackend> web = std::make_shared<FakeWebBackend>();
    NetworkManager* manager = nullptr;
    std::shared_ptr<CNetworkManager> contract;
    std::vector<Status> seen;
    platform::Subscription watch;

    // The backend is global, so it is set before a manager can send a request. The destructor body
    // runs before the members are destroyed, so the backend is taken out while the engine still
    // exists.
    NetworkManagerTest() { platform::web::Web::SetBackend(web); }
    ~NetworkManagerTest() override { platform::web::Web::SetBackend(nullptr); }

    void Start(const NetworkSettings& settings = TestSettings()) {
        auto* object = platform::GameObject::Create("NetworkManager");
        // Configure before the first enable, as authored settings are.
        object->SetActive(false);
        manager = object->AddComponent<NetworkManager>();
        manager->Configure(settings);
        object->SetActive(true);
        contract = tarnwick::common::Modules::All().Resolve<CNetworkManager>();
        ASSERT_NE(contract, nullptr);
        // Subscribing delivers the current value at once, so seen begins with None before a check
        // has run.
        watch = contract->InternetStatus.Subscribe([this](const Status& s) { seen.push_back(s); });
    }
    Status status() const { return contract->InternetStatus.Value(); }
    std::size_t requests() const { return web->requested().size(); }
    double now() const { return engine.time().realtimeSinceStartup; }
    // Runs until the status is `wanted`; the time it took.
    double RunUntilStatus(Status wanted, float maxSeconds) {
        // Time moves in frames of about 0.017 s, so a result can be slightly off and callers allow
        // 0.05 s. EXPECT_TRUE does not leave the function: after a miss the test is marked failed
        // and the time that ran is still returned.
        const double start = now();
        EXPECT_TRUE(engine.RunUntil([&] { return status() == wanted; }, maxSeconds, kFrame));
        return now() - start;
    }
};

}  // namespace

TEST_F(NetworkManagerTest, NothingIsCheckedUntilSomeoneAsks) {
    Start();
    EXPECT_EQ(status(), Status::None);
    // Three times the re-check delay, so a check that started by itself would show up in the
    // request count.
    engine.RunFor(30, kFrame);
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(status(), Status::None);
}

TEST_F(NetworkManagerTest, ConnectedAsSoonAsTheFirstRequestSucceedsWithoutAReCheck) {
    web->Respond(kUrl, 200, "ok", 0.5f);
    Start();
    contract->UpdateConnectionStatus.Fire();
    EXPECT_NEAR(RunUntilStatus(Status::Connected, 2), 0.5, 0.05);
    EXPECT_EQ(manager->lastAttemptState(), NetworkManager::ConnectionAttemptState::Success);
    // After a success no re-check is due, so the count stays at 1 through three delay periods.
    engine.RunFor(30, kFrame);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(seen, (std::vector<Status>{Status::None, Status::Connected}));
}

TEST_F(NetworkManagerTest, FailuresAreRetriedUntilTheDeadlineThenReCheckedLater) {
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so each case can carry
        // its own backend setup.
        void (*arrange)(FakeWebBackend&);
        bool retried;        // a failure restarts the request; a hanging request stays the only one
        const char* reason;  // in the one warning of the check
    };
    const Case cases[] = {
        {"connection refused", [](FakeWebBackend& w) { w.Fail(kUrl, "refused", 0.2f); }, true, "refused"},
        {"page missing", [](FakeWebBackend& w) { w.Respond(kUrl, 404, "gone", 0.2f); }, true, "404"},
        {"no answer", [](FakeWebBackend& w) { w.Hang(kUrl); }, false, "no answer in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> warnings;
        auto sub = platform::Debug::LogMessageReceived().Subscribe(
            [&](const std::string& m, const std::string&, platform::LogType t) {
                if (t == platform::LogType::Warning) warnings.push_back(m);
            });
        web->Clear();
        c.arrange(*web);
        Start();
        // Requests are counted from here, so those of earlier cases do not matter.
        const auto before = requests();
        contract->UpdateConnectionStatus.Fire();
        // All three cases take the full 5 s. A failure after 0.2 s starts another request, which
        // leaves room for about 25 of them, while a hanging request is waited out as the only one.
        EXPECT_NEAR(RunUntilStatus(Status::NotReachable, 6), 5.0, 0.05);
        const auto during = requests() - before;
        EXPECT_EQ(during > 1, c.retried) << during;
        EXPECT_EQ(web->ActiveCount(), 0);  // the last request was released
        ASSERT_EQ(warnings.size(), 1u) << "one warning a check, whatever the retries";
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check; the reason may stand anywhere in the text.
        EXPECT_EQ(warnings[0].rfind(std::string("[MNetwork]: ") + kUrl + " is not reachable: ", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];

        // The automatic re-check starts 10 s after the failure, not before.
        engine.RunFor(9.9f, kFrame);
        EXPECT_EQ(requests() - before, during);
        // 9.9 s and 0.2 s make 10.1 s, which leaves 0.1 s on either side of the re-check for frame
        // rounding.
        engine.RunFor(0.2f, kFrame);
        EXPECT_GT(requests() - before, during);
        // Destroyed at once, so that the next case does not start with an old manager still
        // publishing its contract or sending re-checks.
        platform::GameObject::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(NetworkManagerTest, ADeadlineOfZeroFailsAtOnceAndKeepsReChecking) {
    Start(TestSettings(0));
    contract->UpdateConnectionStatus.Fire();
    // The check fails inside the Fire call itself, before a request is sent, so no engine tick is
    // needed to see the result.
    EXPECT_EQ(status(), Status::NotReachable);
    EXPECT_EQ(requests(), 0u);
    // The re-check 10 s later runs with the settings of its time: give it a deadline and a network.
    web->Respond(kUrl, 200, "ok");
    manager->Configure(TestSettings(5));
    // The new settings do not bring the re-check forward: just before the 10 s are over there is
    // still no request.
    engine.RunFor(9.9f, kFrame);
    EXPECT_EQ(requests(), 0u);
    // About 0.1 s of the delay is left and the answer is set up without a delay of its own, so
    // Connected is due within 0.2 s.
    EXPECT_LT(RunUntilStatus(Status::Connected, 1), 0.2);
}

TEST_F(NetworkManagerTest, AlwaysConnectedSkipsTheCheckWithAWarning) {
    std::vector<std::string> log;
    // Listening begins before Start, so the message is found whether it is logged on enabling or
    // during the check.
    auto sub = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, platform::LogType) { log.push_back(m); });
    auto settings = TestSettings();
    settings.stateAlwaysConnected = true;
    Start(settings);
    contract->UpdateConnectionStatus.Fire();
    EXPECT_EQ(status(), Status::Connected);
    EXPECT_EQ(requests(), 0u);
    EXPECT_NE(std::find(log.begin(), log.end(), "[MNetwork]: Connection state always is CONNECTED!!!"), log.end());
}

TEST_F(NetworkManagerTest, AskingAgainDuringACheckStartsOver) {
    web->Hang(kUrl);
    Start();
    contract->UpdateConnectionStatus.Fire();
    // This uses up 3 s of the first deadline. If the second ask kept that deadline, the failure
    // would come after 2 s more instead of 5.
    engine.RunFor(3, kFrame);
    contract->UpdateConnectionStatus.Fire();
    EXPECT_EQ(web->ActiveCount(), 1);  // the first request was dropped
    EXPECT_EQ(requests(), 2u);
    EXPECT_NEAR(RunUntilStatus(Status::NotReachable, 6), 5.0, 0.05);  // 5 s from the second ask
}

TEST_F(NetworkManagerTest, TheMainlandChinaAddressIsUsedWhenSet) {
    web->Respond(kChinaUrl, 200, "ok");
    auto settings = TestSettings();
    settings.wwwForChinese = true;
    Start(settings);
    contract->UpdateConnectionStatus.Fire();
    RunUntilStatus(Status::Connected, 1);
    // Comparing the whole list also rules out an earlier request to the standard address.
    EXPECT_EQ(web->requested(), (std::vector<std::string>{kChinaUrl}));
}

TEST_F(NetworkManagerTest, DisablingCancelsTheCheckAndWithdrawsTheContract) {
    web->Hang(kUrl);
    Start();
    contract->UpdateConnectionStatus.Fire();
    engine.Tick(kFrame);
    // The request hangs, so the active count can fall to 0 only because disabling releases it.
    manager->SetEnabled(false);
    EXPECT_EQ(web->ActiveCount(), 0);
    EXPECT_EQ(tarnwick::common::Modules::All().Resolve<CNetworkManager>(), nullptr);
    contract->UpdateConnectionStatus.Fire();  // nobody listens any more
    // Long enough for the 5 s deadline and the 10 s re-check delay together, so a check that had
    // survived would have changed the status or sent another request.
    engine.RunFor(20, kFrame);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(status(), Status::None);
}
