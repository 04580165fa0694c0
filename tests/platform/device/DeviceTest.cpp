/*
 * Checks the device benchmark's scoring and the application-level settings. The benchmark takes
 * its clock as a function, so a stepping clock makes scores exact and a frozen one covers the case
 * with no elapsed time. Application and QualitySettings keep static state, so their tests reset it
 * before they start and compare the recorded change events.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/Task.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceBenchmark.h"

using namespace platform;

namespace {
// A clock that moves one millisecond each time it is read.
std::function<double()> SteppingClock() {
    // Held by shared pointer so that copies of the returned function advance one common time
    // instead of each starting again from zero.
    auto now = std::make_shared<double>(0);
    return [now] { return *now += 0.001; };
}
}  // namespace

TEST(DeviceBenchmark, WorkIsDeterministicAndTheScoreFollowsTheClock) {
    DeviceBenchmark first({12, 500, SteppingClock()});
    DeviceBenchmark second({12, 500, SteppingClock()});
    EXPECT_EQ(first.averageScore(), 0.0f);  // not run yet
    first.RunToEnd();
    second.RunToEnd();
    EXPECT_EQ(first.checksum(), second.checksum());
    EXPECT_EQ(first.slicesRun(), 12);
    // Each slice takes exactly 1 ms on this clock: 500 units per ms for every kind of work.
    EXPECT_FLOAT_EQ(first.averageScore(), 500.0f);
    EXPECT_FLOAT_EQ(second.averageScore(), 500.0f);

    // One more unit per slice, 501 instead of 500, must change the checksum.
    DeviceBenchmark other({12, 501, SteppingClock()});
    other.RunToEnd();
    EXPECT_NE(other.checksum(), first.checksum());  // the digest does reflect the work
}

TEST(DeviceBenchmark, AClockThatStandsStillCannotRate) {
    // Start and end read the same time, so there is nothing to divide by and the score is 0. A
    // benchmark with zero slices ends the same way.
    DeviceBenchmark frozen({6, 100, [] { return 42.0; }});
    EXPECT_EQ(frozen.RunToEnd(), 0.0f);
    DeviceBenchmark empty({0, 100, SteppingClock()});
    EXPECT_EQ(empty.RunToEnd(), 0.0f);
    DeviceBenchmark real;  // the steady clock: a real, positive rating
    EXPECT_GT(real.RunToEnd(), 0.0f);
}

namespace {
// Passes the result out through a pointer, so both the benchmark and the score must outlive the
// routine.
Task<> RunBenchmark(DeviceBenchmark* benchmark, float* score) { *score = co_await benchmark->RunAsync(); }
}  // namespace

TEST(DeviceBenchmark, RunsOneSlicePerFrame) {
    Engine engine;
    DeviceBenchmark benchmark({6, 200, SteppingClock()});
    float score = -1;
    auto routine = StartRoutine(RunBenchmark(&benchmark, &score));
    EXPECT_EQ(benchmark.slicesRun(), 1);  // the first slice runs at once
    engine.Tick(1.0f / 60);
    EXPECT_EQ(benchmark.slicesRun(), 2);
    engine.RunFor(0.2f);
    EXPECT_TRUE(benchmark.isDone());
    // 200 units in a slice of 1 ms rate as 200. The score starts at -1, so this also shows that
    // the routine ran to its end.
    EXPECT_FLOAT_EQ(score, 200.0f);
}

TEST(Application, OpensOnlyWebAddresses) {
    Application::Reset();
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.kelvane.hypercasual", true},
        {"HTTP://example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"https://", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
    ASSERT_NE(Application::RecordingOpener(), nullptr);
    EXPECT_EQ(Application::RecordingOpener()->opened.size(), 2u);
}

TEST(Application, FrameRatePlatformAndQualityConfigurations) {
    Application::Reset();
    QualitySettings::Reset();
    std::vector<int> rates, levels;
    auto rateSub = Application::TargetFrameRateChanged().Subscribe([&](int r) { rates.push_back(r); });
    auto levelSub = QualitySettings::QualityLevelChanged().Subscribe([&](int l) { levels.push_back(l); });
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(30);
    Application::SetTargetFrameRate(30);
    Application::SetTargetFrameRate(60);
    // The second request for 30 changes nothing and sends no event, so three calls leave two
    // entries.
    EXPECT_EQ(rates, (std::vector<int>{30, 60}));

#if defined(__EMSCRIPTEN__)
    EXPECT_EQ(Application::platformName(), "Web");
#else
    EXPECT_EQ(Application::platformName(), "Desktop");
#endif
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(Application::platformName(), "Android");

    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
    // Levels are indexes into the four names, so the default 3 is "Ultra" and 4 is the first value
    // out of range.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(1);
    QualitySettings::SetQualityLevel(1);
    EXPECT_THROW(QualitySettings::SetQualityLevel(4), OutOfRangeError);
    EXPECT_THROW(QualitySettings::SetQualityLevel(-1), OutOfRangeError);
    // The two rejected calls leave level 1 in place and send no event, as the single recorded
    // entry confirms.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(levels, std::vector<int>{1});
    Application::Reset();
    QualitySettings::Reset();
}

TEST(Application, SecondsSinceBootMatchTheSystemUptime) {
    double first = SecondsSinceBoot();
    double uptime = 0;
    // Read between the two calls under test. Where the file can't be read, uptime stays 0 and the
    // comparison below is skipped.
    std::ifstream("/proc/uptime") >> uptime;
    double second = SecondsSinceBoot();
    EXPECT_GT(first, 0);
    EXPECT_GE(second, first);
    if (uptime > 0) {
        EXPECT_NEAR(first, uptime, 1.0);
    }
}
