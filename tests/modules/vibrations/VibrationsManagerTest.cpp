/*
 * Checks the vibration manager through its published contract, with a headless haptics backend
 * recording each call instead of shaking a device. PlayVibration looks up an id in the configured
 * table and is rate limited; PlayVibrate plays the default vibration without that limit. The
 * fixture moves game time by ticking the engine, so gaps of a few milliseconds can be reproduced.
 * The tests also pin down which switches silence which request, what is logged, and how the
 * contract behaves while the manager is disabled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Container.h"
#include "modules/vibrations/VibrationsManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/haptics/Haptics.h"
#include "util/KelvaneLog.h"

namespace {

using kelvane::hypercasual::HapticType;
using kelvane::hypercasual::VibrationsConfig;
using kelvane::modules::CVibrationsManager;
using kelvane::modules::VibrationsManager;
using kelvane::utils::KelvaneLog;
using platform::Engine;
using platform::GameObject;
using platform::HeadlessHaptics;
using tarnwick::common::Modules;

// The record expected for configured pulses. Its first field is false, whereas the call made by
// PlayVibrate records true.
const HeadlessHaptics::Call kPulse{false, 10, 10};

struct VibrationsTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<HeadlessHaptics> haptics = std::make_shared<HeadlessHaptics>();
    GameObject* object = nullptr;
    VibrationsManager* manager = nullptr;
    std::vector<std::string> logs;
    platform::Subscription logSubscription;

    // The object stays inactive while the component is added, so the table and the log flag are in
    // place before activation. The log subscription comes last, which keeps messages from the
    // setup out of `logs`.
    void SetUp() override {
        platform::Haptics::SetCurrent(haptics);
        auto config = std::make_shared<VibrationsConfig>();
        config->Vibrations = {{"button", 0, HapticType::Selection}, {"win", 2, HapticType::Success}};
        object = GameObject::Create("Vibrations");
        object->SetActive(false);
        manager = object->AddComponent<VibrationsManager>();
        manager->_config = config;
        manager->_enableLog = true;
        object->SetActive(true);
        logSubscription = platform::Debug::LogMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, const platform::LogType&) {
                logs.push_back(message);
            });
    }
    // The current backend is shared by the whole process, so it is reset rather than left for the
    // next test.
    void TearDown() override { platform::Haptics::SetCurrent(nullptr); }

    // Dereferences the result of the lookup, so it may be called only while the manager is enabled
    // and its contract is published.
    CVibrationsManager& Contract() { return *Modules::All().Resolve<CVibrationsManager>(); }
    // Advances game time by `seconds` in one frame.
    void Wait(float seconds) { engine.Tick(seconds); }
    std::size_t Pulses() const { return haptics->calls().size(); }
};

TEST_F(VibrationsTest, PublishesItsContractWithTheSwitchOn) {
    ASSERT_NE(Modules::All().Resolve<CVibrationsManager>(), nullptr);
    EXPECT_TRUE(Contract().VibrationsEnabled.Value());
    EXPECT_TRUE(Contract().CanVibrate.Value());
}

struct RateCase {
    std::vector<float> gaps;  // seconds before each PlayVibration(0) after the first
    std::size_t pulses;
};

class RateLimit : public VibrationsTest, public ::testing::WithParamInterface<RateCase> {};

// The gap is measured from the latest request for a known id, even if that request was swallowed.
// With gaps of 5 and 8 ms the last request comes 13 ms after the pulse but only 8 ms after its
// predecessor, so it gives no second pulse.
TEST_P(RateLimit, CloseRequestsShareOnePulseAndMoveTheReference) {
    Contract().PlayVibration.Fire(0);
    for (float gap : GetParam().gaps) {
        Wait(gap);
        Contract().PlayVibration.Fire(0);
    }
    EXPECT_EQ(Pulses(), GetParam().pulses);
    for (const auto& call : haptics->calls()) EXPECT_EQ(call, kPulse);
}

// A gap of 8 ms is still swallowed and one of 12 ms is not. Six gaps of 5 ms span 30 ms and still
// yield one pulse, because each request pushes the reference forward.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateLimit,
    ::testing::Values(RateCase{{}, 1}, RateCase{{0.005f}, 1}, RateCase{{0.012f}, 2}, RateCase{{0.0f}, 1},  // same frame
                      RateCase{{0.005f, 0.008f}, 1},  // 13 ms after the first, 8 after the last
                      RateCase{{0.005f, 0.012f}, 2},
                      RateCase{{0.005f, 0.005f, 0.005f, 0.005f, 0.005f, 0.005f}, 1}));  // a steady stream

TEST_F(VibrationsTest, AnUnknownIdWarnsAndLeavesTheReferenceTime) {
    Contract().PlayVibration.Fire(0);
    Wait(0.005f);
    logs.clear();
    // Had this unknown id moved the reference, the request 7 ms later would be swallowed; measured
    // from the first request it comes after 5 + 7 = 12 ms and pulses.
    Contract().PlayVibration.Fire(7);
    EXPECT_EQ(Pulses(), 1u);
    // Message texts are compared only while the log gate is open; the pulse counts must hold
    // either way.
    if (KelvaneLog::IsGateOpen()) {
        EXPECT_EQ(logs, (std::vector<std::string>{"There is no config data for #id = 7# vibration."}));
    }
    Wait(0.007f);  // 12 ms after the last accepted request
    Contract().PlayVibration.Fire(0);
    EXPECT_EQ(Pulses(), 2u);
    if (KelvaneLog::IsGateOpen()) {
        EXPECT_EQ(logs.back(), "Played #id = 0# vibration clip.");
    }
}

TEST_F(VibrationsTest, WithoutATableEveryIdIsUnknown) {
    // The table is taken away after activation, so the lookup has to cope with a null table at the
    // time of the request.
    manager->_config = nullptr;
    Contract().PlayVibration.Fire(0);
    EXPECT_EQ(Pulses(), 0u);
}

TEST_F(VibrationsTest, TheSwitchSilencesBothRequestsAndTheirLogs) {
    Contract().VibrationsEnabled.Set(false);
    logs.clear();
    Contract().PlayVibration.Fire(0);
    Contract().PlayVibrate.Fire();
    // Id 7 would normally log a warning, so the empty log shows that the switch is tested before
    // the lookup can complain.
    Contract().PlayVibration.Fire(7);
    EXPECT_EQ(Pulses(), 0u);
    EXPECT_TRUE(logs.empty());
}

TEST_F(VibrationsTest, CanVibrateGatesOnlyConfiguredPulses) {
    Contract().CanVibrate.Set(false);
    Contract().PlayVibration.Fire(0);
    EXPECT_EQ(Pulses(), 0u);
    logs.clear();
    // Both calls fall in the same frame, where a second PlayVibration would be swallowed, yet two
    // records are expected.
    Contract().PlayVibrate.Fire();
    Contract().PlayVibrate.Fire();  // no rate limit here
    EXPECT_EQ(haptics->calls(),
              (std::vector<HeadlessHaptics::Call>(2, {true, HeadlessHaptics::kDefaultVibrationMs, -1})));
    if (KelvaneLog::IsGateOpen()) {
        EXPECT_EQ(logs.back(), "Played \"vibrate\" clip.");
    }
}

TEST_F(VibrationsTest, TheDefaultVibrationNeedsADeviceThatCanVibrate) {
    haptics->SetSupported(false);
    Contract().PlayVibrate.Fire();
    EXPECT_EQ(Pulses(), 0u);
}

TEST_F(VibrationsTest, DisablingWithdrawsTheContractAndEnablingSwitchesBackOn) {
    // Kept across the disabling so that the withdrawn contract can still be used and later
    // compared with the one published again.
    auto contract = Modules::All().Resolve<CVibrationsManager>();
    contract->VibrationsEnabled.Set(false);
    object->SetActive(false);
    EXPECT_EQ(Modules::All().Resolve<CVibrationsManager>(), nullptr);
    // Turning the switch on by hand must not revive a disabled manager.
    contract->VibrationsEnabled.Set(true);
    contract->PlayVibration.Fire(0);
    EXPECT_EQ(Pulses(), 0u);
    // Left off on purpose: enabling the object has to publish the same contract again and set its
    // switch back to true by itself.
    contract->VibrationsEnabled.Set(false);
    object->SetActive(true);
    EXPECT_EQ(Modules::All().Resolve<CVibrationsManager>(), contract);
    EXPECT_TRUE(contract->VibrationsEnabled.Value());
}

}  // namespace
