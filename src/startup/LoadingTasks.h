#pragma once
// The start-up sequence: a LoadingQueue of weighted loading tasks run one after the other behind
// the loading screen. SceneLoadingTask loads the production scene additively on top of the loading
// scene; RegisterManagersTask waits, one step after the other, until the managers have published
// their contracts. The steps are handed in by the game, which knows its contracts
// (StartupContracts() in the game's scenes).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Reactive.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "startup/TaskQueue.h"

namespace tarnwick::common::loading {

class ILoadingTask : public tasks::ITask<ILoadingTask>, public std::enable_shared_from_this<ILoadingTask> {
public:
    virtual int Weight() const = 0;
    // 0..1 while the task can tell its progress; negative when it has none to report.
    virtual float Progress() const = 0;
    // Localisation key of the line shown while the task runs, or none.
    virtual std::optional<std::string> LoadingText() const = 0;
    const std::string& ErrorMsg() const { return _errorMsg; }
    virtual std::string ErrorCode() const = 0;
    bool SendLoadingEvent = false;

protected:
    std::string _errorMsg;
};

class LoadingQueue : public tasks::TaskQueue<ILoadingTask> {
public:
    using TaskQueue::TaskQueue;

    // Fired with each finished task, before the queue's own completion handling.
    platform::Signal<std::shared_ptr<ILoadingTask>> TaskDone;

    int WeightRunning() const;
    int WeightQueued() const;
    int Weight() const { return WeightRunning() + WeightQueued(); }
    // -1 with no running task or none that reports progress, else their mean progress.
    float ProgressCurrentTasks() const;
    std::optional<std::string> LoadingText() const;

protected:
    void OnTaskComplete(const std::shared_ptr<ILoadingTask>& task) override;
};

class SceneLoadingTask final : public ILoadingTask {
public:
    explicit SceneLoadingTask(std::string loadingSceneName) : _loadingSceneName(std::move(loadingSceneName)) {}
    ~SceneLoadingTask() override { _lifetimeDisposables.Clear(); }

    int Weight() const override { return 1; }
    float Progress() const override { return _asyncLoader ? _asyncLoader->progress() : 0.0f; }
    std::optional<std::string> LoadingText() const override { return "STR_LOADING_SCENE"; }
    std::string ErrorCode() const override { return "SLT"; }

    void Start() override;
    void Stop() override { _lifetimeDisposables.Clear(); }

private:
    platform::Task<> Run();
    void OnSceneLoaded(platform::AsyncOperation* operation);

    std::string _loadingSceneName;
    std::shared_ptr<platform::AsyncOperation> _asyncLoader;
    platform::Subscription _completedSubscription;
    platform::DisposableBag _lifetimeDisposables;
};

// One wait of the register task: resolves to when its contract has been published.
using RegistrationStep = std::function<platform::Task<>()>;

class RegisterManagersTask final : public ILoadingTask {
public:
    explicit RegisterManagersTask(std::vector<RegistrationStep> steps) : _steps(std::move(steps)) {}
    ~RegisterManagersTask() override { _routine.Dispose(); }

    int Weight() const override { return 1; }
    float Progress() const override {
        return _steps.empty() ? 1.0f : static_cast<float>(progress) / static_cast<float>(_steps.size());
    }
    std::optional<std::string> LoadingText() const override { return "STR_REGISTER_MANAGERS"; }
    std::string ErrorCode() const override { return "RMT"; }

    void Start() override;
    void Stop() override {}

    int progress = 0;

private:
    platform::Task<> WaitForManagersRegistration();
    std::vector<RegistrationStep> _steps;
    platform::Subscription _routine;
};

}  // namespace tarnwick::common::loading
