// soak: plays N levels in one process headless (the levels of a folder in name order, then the
// game's own random draw), swiping at random from a seed, on a real store file. Prints one JSON
// line: levels ended and won, resident memory after level 50 and after the last, the store's writes
// per level (most and mean), and the warnings and errors logged. Exits 1 when the memory grew by
// more than 10% between the two, or a level wrote the store more than kMaxWritesPerLevel times.
//   soak --levels-dir DIR --store FILE [--levels N] [--seed S] [--assets DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/store/PrefsStore.h"
#include "scenes/GameScenes.h"
#include "tools/soak/SoakDriver.h"

namespace {

namespace scenes = kelvane::hypercasual::scenes;

constexpr int kMemoryBaseLevel = 50;
constexpr double kMaxMemoryGrowth = 0.10;
constexpr int kMemorySampleEvery = 100;
// A level writes the level number and the money once each at its end, the selected skin and the
// switches only when the player changes them: a few writes, whatever the level's length.
constexpr std::uint64_t kMaxWritesPerLevel = 8;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kMaxGameSecondsPerLevel = 600;  // a level that long means the game hangs

// The process's resident memory in KiB (VmRSS), 0 when unknown.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "soak: %s\nusage: soak --levels-dir DIR --store FILE [--levels N] [--seed S] [--assets DIR]\n",
                 problem.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 1000;
    std::uint32_t seed = 1;
    std::string levelsDir, store, assets;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage(fmt::format("{} needs a value", arg));
        const std::string value = argv[++i];
        try {
            if (arg == "--levels")
                levels = std::stoi(value);
            else if (arg == "--seed")
                seed = static_cast<std::uint32_t>(std::stoul(value));
            else if (arg == "--levels-dir")
                levelsDir = value;
            else if (arg == "--store")
                store = value;
            else if (arg == "--assets")
                assets = value;
            else
                return Usage(fmt::format("unknown option {}", arg));
        } catch (const std::exception&) {
            return Usage(fmt::format("{}: not a number: {}", arg, value));
        }
    }
    if (levelsDir.empty() || store.empty()) return Usage("--levels-dir and --store are needed");
    if (levels < 1) return Usage("--levels must be at least 1");

    int warnings = 0, errors = 0;
    std::string firstProblem;
    platform::Debug::SetOutputEnabled(false);
    auto logSubscription = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, platform::LogType type) {
            if (type != platform::LogType::Warning && type != platform::LogType::Error) return;
            (type == platform::LogType::Warning ? warnings : errors) += 1;
            if (firstProblem.empty()) firstProblem = message;
        });

    platform::Random::InitState(seed);
    platform::PlayerPrefs::Use(platform::PrefsStore::OpenFile(store));
    scenes::GameOptions options;
    if (!assets.empty()) options.assetsDir = assets;
    options.levelsDir = levelsDir;
    long memoryAtBase = 0, memoryAtEnd = 0;
    std::vector<long> memorySamples;  // after every kMemorySampleEvery levels
    std::vector<std::uint64_t> writes;
    int won = 0, ended = 0, givenUp = 0;
    double longest = 0;
    bool hung = false;
    try {
        const auto content = scenes::LoadContent(options);
        platform::Engine engine;
        hc::soak::SoakDriver driver(seed, [&engine] { return engine.GameTime(); });
        scenes::Boot(engine, content);
        double levelEndedAt = 0;
        int lastEnded = 0;
        while (driver.levelsEnded() < levels) {
            driver.BeforeFrame();
            engine.Tick(static_cast<float>(kFrameSeconds));
            if (driver.levelsEnded() != lastEnded) {
                lastEnded = driver.levelsEnded();
                levelEndedAt = engine.GameTime();
                if (lastEnded == std::min(kMemoryBaseLevel, levels)) memoryAtBase = ResidentKiB();
                if (lastEnded % kMemorySampleEvery == 0) memorySamples.push_back(ResidentKiB());
            } else if (engine.GameTime() - levelEndedAt > kMaxGameSecondsPerLevel) {
                hung = true;
                std::fprintf(stderr, "soak: stuck: %s\n", driver.Describe().c_str());
                break;
            }
        }
        memoryAtEnd = ResidentKiB();
        writes = driver.writesPerLevel();
        won = driver.levelsWon();
        givenUp = driver.levelsGivenUp();
        ended = driver.levelsEnded();
        longest = driver.longestLevel();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
    platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());

    const std::uint64_t mostWrites = writes.empty() ? 0 : *std::max_element(writes.begin(), writes.end());
    const double meanWrites = writes.empty()
                                  ? 0
                                  : static_cast<double>(std::accumulate(writes.begin(), writes.end(), std::uint64_t{0})) /
                                        static_cast<double>(writes.size());
    const double growth =
        memoryAtBase > 0 ? static_cast<double>(memoryAtEnd - memoryAtBase) / static_cast<double>(memoryAtBase) : 0;
    std::printf(
        "{\"levels\":%d,\"won\":%d,\"givenUp\":%d,\"longestLevelSeconds\":%.1f,\"rssKiBAfterLevel%d\":%ld,"
        "\"rssKiBAtEnd\":%ld,"
        "\"rssGrowth\":%.4f,\"storeWritesPerLevelMax\":%llu,\"storeWritesPerLevelMean\":%.2f,\"warnings\":%d,"
        "\"errors\":%d,\"rssKiBEvery%dLevels\":[%s]}\n",
        ended, won, givenUp, longest, std::min(kMemoryBaseLevel, levels), memoryAtBase, memoryAtEnd, growth,
        static_cast<unsigned long long>(mostWrites), meanWrites, warnings, errors, kMemorySampleEvery,
        fmt::format("{}", fmt::join(memorySamples, ",")).c_str());
    int status = 0;
    if (hung) {
        std::fprintf(stderr, "soak: level %d did not end within %.0f game seconds\n", ended + 1, kMaxGameSecondsPerLevel);
        status = 1;
    }
    if (levels > kMemoryBaseLevel && growth > kMaxMemoryGrowth) {
        std::fprintf(stderr, "soak: resident memory grew by %.1f%% from level %d to level %d\n", growth * 100,
                     kMemoryBaseLevel, ended);
        status = 1;
    }
    if (mostWrites > kMaxWritesPerLevel) {
        std::fprintf(stderr, "soak: a level wrote the store %llu times (at most %llu expected)\n",
                     static_cast<unsigned long long>(mostWrites), static_cast<unsigned long long>(kMaxWritesPerLevel));
        status = 1;
    }
    if (errors > 0) {
        std::fprintf(stderr, "soak: %d errors logged, the first: %s\n", errors, firstProblem.c_str());
        status = 1;
    }
    return status;
}
