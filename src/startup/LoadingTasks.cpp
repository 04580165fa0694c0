/*
 * Adds weights, progress and a text line to the task queue, and implements the two start-up tasks
 * as coroutines. A task reports its end through Complete or Error; since a listener may drop the
 * task during that signal, the tasks hold a shared pointer to themselves while firing.
 */
#include "startup/LoadingTasks.h"

#include <fmt/format.h>

#include "platform/Async.h"
#include "platform/Engine.h"

namespace tarnwick::common::loading {

int LoadingQueue::WeightRunning() const {
    int sum = 0;
    for (auto& task : GetRunningTasks()) sum += task->Weight();
    return sum;
}

int LoadingQueue::WeightQueued() const {
    int sum = 0;
    const auto all = GetAllTasks();
    // Relies on GetAllTasks() listing the running tasks first: with one running out of three, the
    // sum starts at index 1.
    for (std::size_t i = static_cast<std::size_t>(RunningTasks()); i < all.size(); ++i) sum += all[i]->Weight();
    return sum;
}

float LoadingQueue::ProgressCurrentTasks() const {
    const auto running = GetRunningTasks();
    if (running.empty()) return -1.0f;
    float sum = 0;
    int reporting = 0;
    for (auto& task : running) {
        const float p = task->Progress();
        // Tasks with a negative progress are left out of the mean: 0.5, -1 and 1.0 give 0.75, not
        // a third of the sum.
        if (p >= 0) {
            sum += p;
            ++reporting;
        }
    }
    return reporting == 0 ? -1.0f : sum / static_cast<float>(reporting);
}

std::optional<std::string> LoadingQueue::LoadingText() const {
    for (auto& task : GetRunningTasks())
        if (auto text = task->LoadingText()) return text;
    return std::nullopt;
}

void LoadingQueue::OnTaskComplete(const std::shared_ptr<ILoadingTask>& task) {
    // Fires before the base class handles the completion, so listeners still find the task among
    // the running ones. A task that isn't running is not announced.
    if (IsTaskRunning(task)) TaskDone.Fire(task);
    TaskQueue::OnTaskComplete(task);
}

void SceneLoadingTask::Start() {
    auto keepAlive = shared_from_this();  // the task may finish, and be dropped, inside Start()
    platform::StartRoutine(_lifetimeDisposables, Run());
}

platform::Task<> SceneLoadingTask::Run() {
    _asyncLoader = platform::Engine::Current().scenes().LoadSceneAsync(_loadingSceneName, true);
    // Without a loader there is no completed signal to wait for, so the error is reported here.
    if (!_asyncLoader) {
        _errorMsg = fmt::format("Can't load scene: {0}", _loadingSceneName);
        auto self = shared_from_this();
        Error.Fire(self);
        co_return;
    }
    // Holds the scene back until the loop below reads a progress of 0.9 and lets it activate.
    _asyncLoader->allowSceneActivation = false;
    _completedSubscription =
        _asyncLoader->completed.Subscribe([this](platform::AsyncOperation* op) { OnSceneLoaded(op); });
    while (!_asyncLoader->isDone()) {
        if (_asyncLoader->progress() == 0.9f) _asyncLoader->allowSceneActivation = true;
        co_await platform::NextFrame();
    }
}

void SceneLoadingTask::OnSceneLoaded(platform::AsyncOperation* operation) {
    _completedSubscription.Dispose();
    auto self = shared_from_this();  // the queue may drop the task inside the signal
    if (operation->isDone()) {
        Complete.Fire(self);
    } else {
        _errorMsg = fmt::format("Can't load scene: {0}", _loadingSceneName);
        Error.Fire(self);
    }
    // Comes after the signal, so self must still hold the task here.
    _lifetimeDisposables.Clear();
}

void RegisterManagersTask::Start() {
    auto keepAlive = shared_from_this();  // it completes inside Start() when everything is there
    _routine = platform::StartRoutine(WaitForManagersRegistration());
}

platform::Task<> RegisterManagersTask::WaitForManagersRegistration() {
    // Steps run strictly in order, and progress counts the finished ones: one of four gives 0.25.
    // With no steps, Complete fires straight away.
    for (auto& step : _steps) {
        co_await step();
        ++progress;
    }
    auto self = shared_from_this();
    Complete.Fire(self);
}

}  // namespace tarnwick::common::loading
