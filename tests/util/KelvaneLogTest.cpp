/*
 * Checks the bounded stack, the in-game log that keeps its messages in such a stack, and the
 * component base that puts a class name before its messages. Log lines reach the buffer either
 * from the engine log, which the log object listens to, or straight through HandleLog. The log's
 * state is static and outlasts a test, so the fixture calls Init, empties the buffer and resets
 * the filter before each one. Whether plain writes get through depends on a gate that may be open
 * or closed in a given build, so the tests ask for its state and expect accordingly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "util/ExtendedStack.h"
#include "util/KelvaneLog.h"
#include "util/MBWithLog.h"

using kelvane::utils::ExtendedStack;
using kelvane::utils::KelvaneLog;
using platform::LogType;

namespace A::B {
// Sits in a nested namespace so that the prefix test has a qualifier to strip.
class Widget : public kelvane::utils::MBWithLog {};
}  // namespace A::B

namespace {

std::vector<int> Items(const ExtendedStack<int>& s) { return s.ToArray(); }

TEST(ExtendedStackTest, LimitDropsFromTheOppositeEnd) {
    // Add appends at the back and drops from the front, so 1, 2, 3 leaves {2, 3}. Push inserts at
    // the front and drops from the back, so 4 then pushes out the 3.
    ExtendedStack<int> s(2);
    s.Add(1);
    s.Add(2);
    s.Add(3);
    EXPECT_EQ(Items(s), (std::vector<int>{2, 3}));
    s.Push(4);
    EXPECT_EQ(Items(s), (std::vector<int>{4, 2}));
}

TEST(ExtendedStackTest, EmptyStackPeeksDefaultAndRefusesPopAndOverride) {
    ExtendedStack<int> s;
    // Peek answers an empty stack with a default value, whereas Pop and PushOverride throw.
    EXPECT_EQ(s.Peek(), 0);
    EXPECT_THROW(s.Pop(), platform::InvalidOperationError);
    EXPECT_THROW(s.PushOverride(1), platform::InvalidOperationError);
    s.Push(5);
    // Replaces the top item and does not add one, so a single Pop empties the stack.
    s.PushOverride(6);
    EXPECT_EQ(s.Pop(), 6);
    EXPECT_EQ(s.Count(), 0);
}

TEST(ExtendedStackTest, RemoveAndRemoweAllTakeFirstEqualItems) {
    ExtendedStack<int> s;
    for (int v : {1, 2, 1, 3, 2}) s.Add(v);
    // Only the first 1 goes; the one further back stays. The predicate form below takes out both
    // 2s.
    s.Remove(1);
    EXPECT_EQ(Items(s), (std::vector<int>{2, 1, 3, 2}));
    EXPECT_TRUE(s.Contains(3));
    s.RemoweAll([](const int& v) { return v == 2; });
    EXPECT_EQ(Items(s), (std::vector<int>{1, 3}));
    // Without a predicate everything is removed.
    s.RemoweAll();
    EXPECT_EQ(s.Count(), 0);
}

struct KelvaneLogTest : ::testing::Test {
    platform::Engine engine;
    void SetUp() override {
        KelvaneLog::Init();
        // Messages buffered by an earlier test would otherwise spoil the counts.
        KelvaneLog::Clear();
        KelvaneLog::SetLogFilter(LogType::Error);
    }
    // One test switches the engine output off; turning it on here restores it even when that test
    // stops early.
    void TearDown() override { platform::Debug::SetOutputEnabled(true); }
    static std::vector<LogType> BufferedTypes() {
        std::vector<LogType> types;
        for (auto& m : KelvaneLog::CurrentMessages()) types.push_back(m.Type);
        return types;
    }
};

TEST_F(KelvaneLogTest, InitCreatesOnePersistentObjectAndListens) {
    KelvaneLog::Init();  // a second call changes nothing
    auto& persistent = engine.scenes().PersistentScene();
    int count = 0;
    // Counts by name, since a second Init that built another object would show up only as a second
    // root.
    for (auto* root : persistent.GetRootGameObjects())
        if (root->name() == "KelvaneLog [Created in runtime]") ++count;
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(KelvaneLog::HandlingEnabled());
    EXPECT_FALSE(KelvaneLog::GUIEnabled());
    EXPECT_EQ(KelvaneLog::LogFilter(), LogType::Error);
    // The whole engine output stays on only where the gate is open; warnings and errors always do.
    EXPECT_EQ(platform::Debug::Output(),
              KelvaneLog::IsGateOpen() ? platform::LogOutput::All : platform::LogOutput::WarningsAndErrors);
}

TEST_F(KelvaneLogTest, FilterKeepsErrorsAndAlwaysExceptions) {
    struct Case {
        LogType filter;
        LogType type;
        bool kept;
    };
    // An Error filter still lets exceptions through, and a Warning filter lets asserts through but
    // not plain logs.
    const Case cases[] = {
        {LogType::Error, LogType::Warning, false},  {LogType::Error, LogType::Error, true},
        {LogType::Error, LogType::Exception, true}, {LogType::Error, LogType::Log, false},
        {LogType::Warning, LogType::Assert, true},  {LogType::Warning, LogType::Log, false},
    };
    for (const auto& c : cases) {
        KelvaneLog::Clear();
        KelvaneLog::SetLogFilter(c.filter);
        // Goes through the engine log, so the case covers the subscription as well as the filter.
        platform::Debug::Write(c.type, "x");
        EXPECT_EQ(KelvaneLog::CurrentMessages().Count(), c.kept ? 1 : 0)
            << "filter " << static_cast<int>(c.filter) << " type " << static_cast<int>(c.type);
    }
}

TEST_F(KelvaneLogTest, BufferKeepsTheNewestHundredNewestFirst) {
    // Writes m0 to m100, one more than the buffer holds: m0 falls out, m100 is at the front and m1
    // at the back.
    for (int i = 0; i < 101; ++i) KelvaneLog::HandleLog("m" + std::to_string(i), "", LogType::Error);
    const auto messages = KelvaneLog::CurrentMessages().ToArray();
    ASSERT_EQ(messages.size(), 100u);
    EXPECT_EQ(messages.front().Condition, "m100");
    EXPECT_EQ(messages.back().Condition, "m1");
}

TEST_F(KelvaneLogTest, HandlingTogglesWithoutDoubleAttachment) {
    KelvaneLog::SetHandlingEnabled(true);
    // A second subscription would buffer the next error twice.
    KelvaneLog::SetHandlingEnabled(true);
    platform::Debug::LogError("once");
    EXPECT_EQ(KelvaneLog::CurrentMessages().Count(), 1);
    KelvaneLog::SetHandlingEnabled(false);
    platform::Debug::LogError("ignored");
    EXPECT_EQ(KelvaneLog::CurrentMessages().Count(), 1);
    // The switch is static, so it is put back on for whatever runs next.
    KelvaneLog::SetHandlingEnabled(true);
}

TEST_F(KelvaneLogTest, DestroyingTheLogObjectStopsListening) {
    auto& persistent = engine.scenes().PersistentScene();
    for (auto* root : persistent.GetRootGameObjects())
        if (root->name() == "KelvaneLog [Created in runtime]") platform::GameObject::DestroyImmediate(root);
    // Destroying the object must end the subscription too; the buffer was emptied in SetUp, so a
    // count of 0 shows that the later error was not taken.
    EXPECT_FALSE(KelvaneLog::HandlingEnabled());
    platform::Debug::LogError("after");
    EXPECT_EQ(KelvaneLog::CurrentMessages().Count(), 0);
}

TEST_F(KelvaneLogTest, RemoveAllDropsMatchingMessages) {
    // Calls the handler directly, so the engine log plays no part here.
    KelvaneLog::HandleLog("keep", "", LogType::Error);
    KelvaneLog::HandleLog("drop", "", LogType::Error);
    KelvaneLog::RemoveAll([](const KelvaneLog::Message& m) { return m.Condition == "drop"; });
    ASSERT_EQ(KelvaneLog::CurrentMessages().Count(), 1);
    EXPECT_EQ(KelvaneLog::CurrentMessages().Peek().Condition, "keep");
}

TEST(KelvaneLogMessageTest, TextAndColourByType) {
    using M = KelvaneLog::Message;
    // The separator is written even when the stack text is empty, which leaves a space before the
    // closing tag.
    EXPECT_EQ((M{LogType::Warning, "x", ""}.ToColoredString()), "<color=yellow>[Warning] x : </color>");
    EXPECT_EQ((M{LogType::Error, "e", "at f"}.ToString()), "[Error] e : at f");
    struct Case {
        LogType type;
        const char* color;
    };
    // The last case casts a bare number to the type and gets gray, like Assert and Log.
    for (auto c : {Case{LogType::Error, "red"}, Case{LogType::Assert, "gray"}, Case{LogType::Log, "gray"},
                   Case{LogType::Exception, "red"}, Case{static_cast<LogType>(9), "gray"}}) {
        auto text = M{c.type, "t", ""}.ToColoredString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind(std::string("<color=") + c.color + ">", 0), 0u) << text;
    }
}

// Plain writes reach the engine log exactly when the gate is open (the tests run with it open and,
// once in ./test, closed); warnings, errors and exceptions always do.
TEST_F(KelvaneLogTest, PlainWritesPassTheGateOnlyWhenOpenTheRestAlways) {
    std::vector<std::pair<std::string, LogType>> seen;
    auto sub = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, const LogType& type) { seen.emplace_back(text, type); });
    // Subscribers are still called with the output off, so the messages can be collected without
    // being printed.
    platform::Debug::SetOutputEnabled(false);
    KelvaneLog::Log("plain");
    KelvaneLog::Log(42);
    KelvaneLog::LogWarningFormat("hp {0} of {1}", 3, 5);
    // An index may be used more than once: {0}{0} with "ab" gives "abab".
    KelvaneLog::LogErrorFormat("{0}{0}", "ab");
    KelvaneLog::LogException(std::runtime_error("boom"));
    const std::vector<std::pair<std::string, LogType>> expected = {{"plain", LogType::Log},
                                                                   {"42", LogType::Log},
                                                                   {"hp 3 of 5", LogType::Warning},
                                                                   {"abab", LogType::Error},
                                                                   {"boom", LogType::Exception}};
    if (KelvaneLog::IsGateOpen()) {
        EXPECT_EQ(seen, expected);
    } else {
        // The first two expected entries are the plain writes; with the gate closed only the
        // warning, the error and the exception remain.
        const std::vector<std::pair<std::string, LogType>> severe(expected.begin() + 2, expected.end());
        EXPECT_EQ(seen, severe);
    }
}

TEST(KelvaneLogFormatTest, MalformedFormatIsKeptWithTheError) {
    EXPECT_EQ(KelvaneLog::Format("{0} and {1}", "a", 2), "a and 2");
    // Index 1 has no argument here. Format does not throw but returns the original pattern
    // followed by the error, so the message is not lost.
    auto text = KelvaneLog::Format("{1}", "only one");
    EXPECT_EQ(text.rfind("{1} (format error:", 0), 0u) << text;
}

TEST(MBWithLogTest, PrefixesClassNameWithoutNamespace) {
    platform::Engine engine;
    auto* widget = platform::GameObject::Create("w")->AddComponent<A::B::Widget>();
    EXPECT_EQ(widget->GetPrefix(), "<b>[Widget]:</b> ");
    // Declared before the subscription that writes to it, so it outlives the callback.
    std::string seen;
    auto sub = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, const LogType&) { seen = text; });
    widget->LogWarning("careful");
    EXPECT_EQ(seen, "<b>[Widget]:</b> careful");
}

}  // namespace
