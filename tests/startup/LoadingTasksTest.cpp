/*
 * Runs the two loading tasks, one that waits for contracts and one that adds a scene, inside a
 * LoadingQueue with a limit of one. Watch writes the queue's signals into a single list, so the
 * tests can compare their order as well as their number. Contracts are registered before or during
 * a run to decide when the waiting task may finish, and the engine is ticked wherever work needs
 * frames.
 */
#include "startup/LoadingTasks.h"

#include <gtest/gtest.h>

#include "core/Container.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

using namespace tarnwick::common;
using namespace tarnwick::common::loading;

namespace {
// Two empty contracts, distinct only by type, so a test can publish either one without the other.
struct CFirst : Contract<CFirst> {};
struct CSecond : Contract<CSecond> {};

template <class T>
RegistrationStep WaitFor(Container& container) {
    // The captured reference lives in the closure and not in the coroutine's frame, so the step
    // must stay alive while its task is suspended, and the container must outlive both.
    return [&container]() -> platform::Task<> { co_await container.ResolveAsync<T>(); };
}

struct LoadingTasksTest : ::testing::Test {
    platform::Engine engine;
    Container container;
    std::vector<std::string> events;
    // Declared last and so destroyed first, before the `events` list that the callbacks write to.
    std::vector<platform::Subscription> subs;

    LoadingTasksTest() {
        engine.scenes().SetBuildList({{"Loading", [](platform::Scene&) {}}, {"Production", [](platform::Scene&) {
                                                                                 platform::GameObject::Create("managers");
                                                                             }}});
        // Opens Loading, the first entry of the build list, so there is a scene for Production to
        // be added beside.
        engine.scenes().LoadScene(0);
    }
    // Call it before Start, because a task may finish inside Start and its signals would be
    // missed.
    void Watch(LoadingQueue& queue) {
        subs.push_back(queue.TaskDone.Subscribe(
            [this](const std::shared_ptr<ILoadingTask>& t) { events.push_back("done " + t->ErrorCode()); }));
        subs.push_back(
            queue.Complete.Subscribe([this](const std::shared_ptr<ILoadingTask>&) { events.push_back("complete"); }));
        subs.push_back(queue.Error.Subscribe(
            [this](const std::shared_ptr<ILoadingTask>& t) { events.push_back("error " + t->ErrorMsg()); }));
    }
    // The order of the steps matters: CFirst is awaited before CSecond.
    std::shared_ptr<RegisterManagersTask> Register() {
        return std::make_shared<RegisterManagersTask>(
            std::vector<RegistrationStep>{WaitFor<CFirst>(container), WaitFor<CSecond>(container)});
    }
};

TEST_F(LoadingTasksTest, RegisterTaskCompletesInsideStartWhenEverythingIsPublished) {
    auto owner = platform::GameObject::Create("owner");
    platform::DisposableBag regs;
    regs.Add(container.Register(CFirst::Get(owner)));
    regs.Add(container.Register(CSecond::Get(owner)));
    LoadingQueue queue(1, tasks::TaskQueueMode::StopOnError);
    Watch(queue);
    auto task = Register();
    queue.Add(task);
    queue.Start();
    // No frame has run since Start, so both events were fired before it returned.
    EXPECT_EQ(events, (std::vector<std::string>{"done RMT", "complete"}));
    EXPECT_FLOAT_EQ(task->Progress(), 1.0f);
}

TEST_F(LoadingTasksTest, RegisterTaskHoldsAtTheMissingContract) {
    auto owner = platform::GameObject::Create("owner");
    platform::DisposableBag regs;
    regs.Add(container.Register(CSecond::Get(owner)));  // published, but waited for second
    LoadingQueue queue(1, tasks::TaskQueueMode::StopOnError);
    Watch(queue);
    auto task = Register();
    queue.Add(task);
    queue.Start();
    engine.RunFor(0.5);
    // CSecond is already there but earns no progress, because the task is still held at its first
    // step.
    EXPECT_FLOAT_EQ(task->Progress(), 0.0f);
    EXPECT_EQ(queue.LoadingText().value(), "STR_REGISTER_MANAGERS");
    regs.Add(container.Register(CFirst::Get(owner)));
    // With CFirst registered both waits can end; CSecond needs no further call.
    engine.RunFor(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"done RMT", "complete"}));
}

TEST_F(LoadingTasksTest, SceneTaskLoadsAdditivelyThenTheRegisterTaskRuns) {
    auto owner = platform::GameObject::Create("owner");
    LoadingQueue queue(1, tasks::TaskQueueMode::StopOnError);
    Watch(queue);
    auto scene = std::make_shared<SceneLoadingTask>("Production");
    queue.Add(scene);
    queue.Add(Register());
    queue.Start();
    EXPECT_EQ(queue.LoadingText().value(), "STR_LOADING_SCENE");
    std::vector<float> progress;
    // Samples the progress before each frame and stops at the first event, or after ten frames if
    // none comes.
    for (int i = 0; i < 10 && events.empty(); ++i) {
        progress.push_back(queue.ProgressCurrentTasks());
        engine.RunFor(1.0 / 60);
    }
    ASSERT_EQ(events, (std::vector<std::string>{"done SLT"}));
    // An exact comparison: one of the samples must be the very value 0.9f, which shows the load
    // passing through that stage.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 0.9f), progress.end());
    // Both scenes must be present, as the load adds Production and leaves Loading open.
    EXPECT_NE(engine.scenes().GetSceneByName("Loading"), nullptr);
    EXPECT_NE(engine.scenes().GetSceneByName("Production"), nullptr);
    EXPECT_FLOAT_EQ(queue.ProgressCurrentTasks(), 0.0f);  // the register task has begun
    // Nothing was registered until now, so the second task has been waiting since the scene task
    // ended.
    platform::DisposableBag regs;
    regs.Add(container.Register(CFirst::Get(owner)));
    regs.Add(container.Register(CSecond::Get(owner)));
    engine.RunFor(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"done SLT", "done RMT", "complete"}));
    EXPECT_FALSE(queue.LoadingText().has_value());
}

TEST_F(LoadingTasksTest, UnknownSceneFailsTheQueueWithItsName) {
    LoadingQueue queue(1, tasks::TaskQueueMode::StopOnError);
    Watch(queue);
    queue.Add(std::make_shared<SceneLoadingTask>("Nowhere"));
    queue.Add(Register());
    queue.Start();
    engine.RunFor(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"error Can't load scene: Nowhere"}));
    // The error stops the queue before the register task starts, so that task is still counted as
    // queued.
    EXPECT_EQ(queue.QueuedTasks(), 1);
}
}  // namespace
