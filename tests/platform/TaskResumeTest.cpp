// How awaited tasks hand control back to their awaiter: at once when they finish without waiting,
// from the frame loop when they finished later, and never after their routine was cancelled.
// The browser build resumes by plain calls instead of tail calls, so these run there as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Async.h"
#include "platform/Engine.h"

using namespace platform;

namespace {

Task<int> Immediate(int value) { co_return value; }

Task<int> AfterFrames(int frames, int value, std::vector<std::string>* log) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    log->push_back("inner " + std::to_string(value));
    co_return value;
}

// Three levels: the innermost waits for frames, the middle adds an immediate task after it.
Task<int> Middle(std::vector<std::string>* log) {
    int first = co_await AfterFrames(2, 1, log);
    int second = co_await Immediate(10);
    log->push_back("middle");
    co_return first + second;
}

Task<> Outer(std::vector<std::string>* log, int* result) {
    *result = co_await Middle(log);
    *result += co_await AfterFrames(1, 100, log);
    log->push_back("outer");
}

Task<> ManyImmediate(int count, long* sum) {
    for (int i = 0; i < count; ++i) *sum += co_await Immediate(i);
}

}  // namespace

TEST(TaskResume, NestedTasksFinishingLaterResumeTheirAwaitersInOrder) {
    Engine engine;
    std::vector<std::string> log;
    int result = 0;
    auto routine = StartRoutine(Outer(&log, &result));
    EXPECT_TRUE(log.empty());
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner 1", "middle", "inner 100", "outer"}));
    EXPECT_EQ(result, 111);
}

TEST(TaskResume, ALongRunOfImmediateTasksNeedsNoDeepStack) {
    Engine engine;
    long sum = 0;
    auto routine = StartRoutine(ManyImmediate(100000, &sum));
    EXPECT_EQ(sum, 100000L * 99999L / 2);
}

TEST(TaskResume, CancellingWhileAnInnerTaskWaitsNeverResumesTheChain) {
    Engine engine;
    std::vector<std::string> log;
    int result = 0;
    {
        auto routine = StartRoutine(Outer(&log, &result));
        engine.Tick(0.02f);
        routine.Dispose();
    }
    for (int i = 0; i < 5; ++i) engine.Tick(0.02f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(result, 0);
}

TEST(TaskResume, ACompletedTaskHasNoFrameAndAwaitsAsDone) {
    Engine engine;
    Task<> done = CompletedTask();
    EXPECT_FALSE(done.Valid());
    EXPECT_TRUE(done.IsDone());
    done.Result();  // nothing to rethrow
    EXPECT_FALSE(StartRoutine(CompletedTask()).IsActive());
    std::vector<std::string> log;
    auto awaitsIt = [](std::vector<std::string>* out) -> Task<> {
        co_await CompletedTask();
        out->push_back("after");
    };
    auto sub = StartRoutine(awaitsIt(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));  // within the call
}

TEST(TaskResume, AnEmptyValueTaskThrowsABrokenPromiseWhenAwaitedOrRead) {
    Engine engine;
    Task<int> empty;  // as a moved-from task is
    EXPECT_THROW(empty.Result(), BrokenPromiseError);
    std::string caught;
    auto awaitsIt = [](Task<int>* task, std::string* out) -> Task<> {
        try {
            (void)co_await *task;
        } catch (const BrokenPromiseError& e) {
            *out = e.what();
        }
    };
    auto sub = StartRoutine(awaitsIt(&empty, &caught));
    EXPECT_NE(caught.find("broken promise"), std::string::npos);
}
