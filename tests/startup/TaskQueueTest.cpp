/*
 * Checks how TaskQueue orders, limits and ends its tasks, using fakes that finish on demand or
 * inside their own Start. Fakes and queue callbacks write to the same log, so one comparison
 * covers which calls were made and in what order. No engine or clock is involved: each step
 * follows directly from a call in the test. A queue built without arguments runs one task at a
 * time and carries on after failures.
 */
#include "startup/TaskQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using tarnwick::common::tasks::ITask;
using tarnwick::common::tasks::TaskQueue;
using tarnwick::common::tasks::TaskQueueMode;

// A task the test finishes by hand, or at once inside Start().
struct FakeTask : ITask<FakeTask>, std::enable_shared_from_this<FakeTask> {
    enum class Finish { Later, CompleteInStart, FailInStart };
    FakeTask(std::string n, std::vector<std::string>& log, Finish f = Finish::Later)
        : name(std::move(n)), journal(log), finish(f) {}
    void Start() override {
        journal.push_back("start " + name);
        // shared_from_this needs a task already owned by a shared_ptr, which is why Make builds
        // them with make_shared. The start entry is logged first, so it precedes whatever the
        // signal sets off.
        if (finish == Finish::CompleteInStart) Complete.Fire(shared_from_this());
        if (finish == Finish::FailInStart) Error.Fire(shared_from_this());
    }
    void Stop() override { journal.push_back("stop " + name); }
    void Succeed() { Complete.Fire(shared_from_this()); }
    void Fail() { Error.Fire(shared_from_this()); }
    std::string name;
    // Refers to the fixture's log, so a task must not be used after its fixture has gone.
    std::vector<std::string>& journal;
    Finish finish;
};

struct TaskQueueTest : ::testing::Test {
    std::vector<std::string> log;
    std::vector<platform::Subscription> subs;
    std::shared_ptr<FakeTask> Make(const std::string& name, FakeTask::Finish f = FakeTask::Finish::Later) {
        return std::make_shared<FakeTask>(name, log, f);
    }
    void Watch(TaskQueue<FakeTask>& queue) {
        // Complete carries a task only when a winner ends the queue. A queue that simply runs out
        // passes null, logged as "none".
        subs.push_back(queue.Complete.Subscribe([this](const std::shared_ptr<FakeTask>& t) {
            log.push_back("complete " + (t ? t->name : std::string("none")));
        }));
        subs.push_back(
            queue.Error.Subscribe([this](const std::shared_ptr<FakeTask>& t) { log.push_back("error " + t->name); }));
    }
};

TEST_F(TaskQueueTest, EmptyQueueCompletesAtOnceAndGoesIdle) {
    TaskQueue<FakeTask> queue;
    Watch(queue);
    queue.Start();
    EXPECT_EQ(log, (std::vector<std::string>{"complete none"}));
    EXPECT_FALSE(queue.IsRunning());
}

TEST_F(TaskQueueTest, LimitOfTwoStartsTwoAndTheThirdWhenASlotFrees) {
    TaskQueue<FakeTask> queue(2, TaskQueueMode::RunAll);
    Watch(queue);
    auto a = Make("A"), b = Make("B"), c = Make("C");
    queue.Add(a);
    queue.Add(b);
    queue.Add(c);
    queue.Start();
    EXPECT_EQ(queue.RunningTasks(), 2);
    EXPECT_EQ(queue.GetRunningTasksTimeStart().size(), 2u);
    // B finishes first and frees a slot, so C starts while A is still running. The queue completes
    // only after the last of the three.
    b->Succeed();
    a->Succeed();
    c->Succeed();
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "start B", "start C", "complete none"}));
}

TEST_F(TaskQueueTest, TaskFinishingInsideStartCompletesTheQueueOnce) {
    TaskQueue<FakeTask> queue;
    Watch(queue);
    queue.Add(Make("A", FakeTask::Finish::CompleteInStart));
    queue.Start();
    // The task ends while the queue is still inside its own Start, and even so completion is
    // reported once.
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "complete none"}));
}

TEST_F(TaskQueueTest, LimitsBelowTwoMeanOne) {
    // Zero and negative limits act like 1: of two tasks, one runs and one waits.
    for (int limit : {0, -3, 1}) {
        TaskQueue<FakeTask> queue(limit, TaskQueueMode::RunAll);
        queue.Add(Make("A"));
        queue.Add(Make("B"));
        queue.Start();
        EXPECT_EQ(queue.RunningTasks(), 1) << limit;
    }
}

TEST_F(TaskQueueTest, StopOnErrorFiresErrorAndLeavesTheRestQueued) {
    TaskQueue<FakeTask> queue(1, TaskQueueMode::StopOnError);
    Watch(queue);
    auto a = Make("A"), b = Make("B");
    queue.Add(a);
    queue.Add(b);
    queue.Start();
    a->Fail();
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "error A"}));
    // B was never started and keeps its place in the queue, while the failed A is no longer
    // counted.
    EXPECT_EQ(queue.QueuedTasks(), 1);
    EXPECT_FALSE(queue.IsRunning());
}

TEST_F(TaskQueueTest, RunAllPassesOverFailures) {
    TaskQueue<FakeTask> queue;
    Watch(queue);
    queue.Add(Make("A", FakeTask::Finish::FailInStart));
    queue.Add(Make("B", FakeTask::Finish::CompleteInStart));
    queue.Start();
    // Watch also listens for errors, yet none is logged: in this mode a failure just makes room
    // for the next task.
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "start B", "complete none"}));
}

TEST_F(TaskQueueTest, StopOnCompleteStopsTheOthersAndReportsTheWinner) {
    TaskQueue<FakeTask> queue(2, TaskQueueMode::StopOnComplete);
    Watch(queue);
    auto a = Make("A"), b = Make("B");
    queue.Add(a);
    queue.Add(b);
    queue.Start();
    b->Succeed();
    // The order counts: A is stopped before Complete is fired, so a listener hears of the winner
    // when nothing else is running.
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "start B", "stop A", "complete B"}));
    a->Succeed();  // detached: ignored
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TaskQueueTest, AddFrontWhileRunningJumpsTheWaitingTasks) {
    TaskQueue<FakeTask> queue;
    auto a = Make("A"), b = Make("B"), c = Make("C");
    queue.Add(a);
    queue.Add(b);
    queue.Start();
    // C goes ahead of the waiting B but does not interrupt A. It starts only when A has finished.
    queue.AddFront(c);
    a->Succeed();
    EXPECT_EQ(log.back(), "start C");
}

TEST_F(TaskQueueTest, AfterStopARunningTaskFinishingStartsAndFiresNothing) {
    TaskQueue<FakeTask> queue;
    Watch(queue);
    auto a = Make("A"), b = Make("B");
    queue.Add(a);
    queue.Add(b);
    queue.Start();
    queue.Stop();
    a->Succeed();
    // There is no "stop A" entry: stopping the queue leaves the running task alone and just ceases
    // to react to it. Remove, by contrast, stops the task.
    EXPECT_EQ(log, (std::vector<std::string>{"start A"}));
}

TEST_F(TaskQueueTest, RemovingARunningTaskStopsItAndStartsTheNext) {
    TaskQueue<FakeTask> queue;
    auto a = Make("A"), b = Make("B");
    queue.Add(a);
    queue.Add(b);
    queue.Start();
    queue.Remove(a);
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "stop A", "start B"}));
    a->Succeed();  // no longer the queue's concern
    // The late success of A must not free the slot that B now holds, so the count stays at one.
    EXPECT_EQ(queue.RunningTasks(), 1);
}

TEST_F(TaskQueueTest, NullTasksAreRefusedByName) {
    TaskQueue<FakeTask> queue;
    EXPECT_THROW(queue.Add(nullptr), platform::ArgumentNullError);
    EXPECT_THROW(queue.AddFront(nullptr), platform::ArgumentNullError);
    EXPECT_THROW(queue.Remove(nullptr), platform::ArgumentNullError);
    // The refused calls leave nothing behind, so the queue is still empty.
    EXPECT_EQ(queue.TaskCount(), 0);
}

}  // namespace
