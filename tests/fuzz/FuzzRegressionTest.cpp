// Replays every saved fuzz finding (fuzz/regressions/TARGET/) and the shipped seeds through the
// fuzz targets' own entries, under the dev build's sanitizers: a finding that crashes, hangs or
// trips ASan or UBSan again fails here, without clang or libFuzzer.
#define HC_FUZZ_REPLAY 1
#include "fuzz/config.cpp"
#include "fuzz/level.cpp"
#include "fuzz/progress.cpp"
#include "fuzz/script.cpp"

#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Entry = int (*)(const std::uint8_t*, std::size_t);

// Every file under the folders, relative to the source tree.
std::vector<fs::path> FilesUnder(const std::vector<std::string>& folders) {
    std::vector<fs::path> files;
    for (const auto& folder : folders) {
        const fs::path dir = fs::path(HC_SOURCE_DIR) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

void Replay(Entry entry, const std::vector<std::string>& folders) {
    for (const auto& file : FilesUnder(folders)) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

}  // namespace

TEST(FuzzRegressions, LevelFindingsAndShippedLevels) { Replay(FuzzLevel, {"fuzz/regressions/level", "assets/levels"}); }
TEST(FuzzRegressions, ConfigFindingsAndShippedConfiguration) {
    Replay(FuzzConfig, {"fuzz/regressions/config", "assets/config"});
}
TEST(FuzzRegressions, StoredProgressFindings) {
    Replay(FuzzProgress, {"fuzz/regressions/progress", "fuzz/seeds/progress"});
}
TEST(FuzzRegressions, ScriptFindingsAndTestScripts) { Replay(FuzzScript, {"fuzz/regressions/script", "tests/scripts"}); }
