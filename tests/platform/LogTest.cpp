/*
 * Checks the severity filter and the size-limited log file. The output setting and the open file
 * belong to the process rather than to an object, so the fixture restores them after each test.
 * One test fills a small file until it is moved aside and then reopens it; another makes opening
 * fail and expects subscribers to go on receiving messages.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using platform::LogOutput;
using platform::LogType;
namespace Debug = platform::Debug;

// Returns an empty string when the file cannot be opened, so a missing file shows up as a failed
// text comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LogTest : ::testing::Test {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("hc_log_test_" + std::to_string(::getpid()));
    // The file is closed before its folder is deleted, so the log holds no open handle into it.
    void TearDown() override {
        Debug::CloseLogFile();
        Debug::SetOutput(LogOutput::All);
        fs::remove_all(dir);
    }
};

TEST_F(LogTest, TheOutputPassesBySeverity) {
    struct Case {
        LogOutput output;
        LogType type;
        bool passes;
    };
    const Case cases[] = {
        {LogOutput::All, LogType::Log, true},
        {LogOutput::WarningsAndErrors, LogType::Log, false},
        {LogOutput::WarningsAndErrors, LogType::Warning, true},
        {LogOutput::WarningsAndErrors, LogType::Error, true},
        {LogOutput::WarningsAndErrors, LogType::Assert, true},
        {LogOutput::WarningsAndErrors, LogType::Exception, true},
        {LogOutput::None, LogType::Error, false},
    };
    for (const Case& c : cases) {
        Debug::SetOutput(c.output);
        EXPECT_EQ(Debug::Passes(c.type), c.passes) << static_cast<int>(c.output) << " " << platform::LogTypeName(c.type);
    }
}

TEST_F(LogTest, TheLogFileKeepsWhatPassesWithinItsSizeAndMovesTheFullOneAside) {
    const fs::path file = dir / "data" / "game.log";  // its folder does not exist yet
    Debug::SetOutput(LogOutput::WarningsAndErrors);
    ASSERT_TRUE(Debug::OpenLogFile(file, 200));
    EXPECT_EQ(Debug::LogFilePath(), file);
    Debug::Log("chatter");
    Debug::LogWarning("the save was damaged");
    std::string text = ReadAll(file);
    EXPECT_EQ(text.find("chatter"), std::string::npos);
    // "YYYY-MM-DD HH:MM:SS [Warning] ..."
    ASSERT_GE(text.size(), 20u);
    // The timestamp fills the first 19 characters. Only 32 follow, fewer than the 40 asked for, so
    // equality also proves that nothing comes after this line.
    EXPECT_EQ(text.substr(19, 40), " [Warning] the save was damaged\n");

    // Each line takes 36 or 37 bytes, 434 in all, which overflows a 200-byte file more than once.
    for (int i = 0; i < 12; ++i) Debug::LogError("error " + std::to_string(i));
    EXPECT_LE(fs::file_size(file), 200u);
    EXPECT_LE(fs::file_size(fs::path(file.string() + ".1")), 200u);
    text = ReadAll(file);
    EXPECT_NE(text.find("[Error] error 11\n"), std::string::npos) << "the newest line is in the current file";
    EXPECT_EQ(text.find("the save was damaged"), std::string::npos) << "older lines moved aside or dropped";

    // Opening it again appends, and counts what is there against the limit.
    Debug::CloseLogFile();
    const auto before = fs::file_size(file);
    ASSERT_TRUE(Debug::OpenLogFile(file, 200));
    Debug::LogWarning("w");
    // Either outcome is fine: the new line was appended, or it did not fit and started a fresh
    // file.
    EXPECT_TRUE(fs::file_size(file) > before || fs::file_size(file) < 200u);
    EXPECT_NE(ReadAll(file).find("[Warning] w\n"), std::string::npos);
}

TEST_F(LogTest, ALogFileThatCannotBeOpenedLeavesTheLogWorking) {
    fs::create_directories(dir);
    // A plain file stands where a folder would be needed, so opening a path beneath it fails
    // whatever the user's permissions.
    std::ofstream(dir / "plain-file") << "x";
    EXPECT_FALSE(Debug::OpenLogFile(dir / "plain-file" / "game.log", 1000));
    EXPECT_TRUE(Debug::LogFilePath().empty());
    int seen = 0;
    auto sub = Debug::LogMessageReceived().Subscribe([&](const std::string&, const std::string&, LogType) { ++seen; });
    Debug::LogError("still logged");
    EXPECT_EQ(seen, 1);
}

}  // namespace
