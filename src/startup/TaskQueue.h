#pragma once
// TaskQueue<T>: runs tasks in order, at most `maxThreads` at a time, and reports when the queue has
// run dry, or (by mode) when the first task completes or fails. Tasks do their own work, often over
// several frames, and report back through their Complete and Error signals. Main thread only;
// tasks may finish inside their own Start() and callbacks may add or remove tasks.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Errors.h"
#include "platform/Reactive.h"

namespace tarnwick::common::tasks {

// A unit of work of type T (T derives from ITask<T>). It fires Complete or Error with itself.
template <class T>
class ITask {
public:
    virtual ~ITask() = default;
    platform::Signal<std::shared_ptr<T>> Complete;
    platform::Signal<std::shared_ptr<T>> Error;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

enum class TaskQueueMode : std::int32_t {
    RunAll = 0,          // every task runs; Complete fires once nothing is queued or running
    StopOnComplete = 1,  // the first completion stops the queue; Complete fires with that task
    StopOnError = 2,     // the first failure stops the queue; Error fires with that task
};

template <class T>
class TaskQueue {
public:
    using TaskPtr = std::shared_ptr<T>;

    TaskQueue() : TaskQueue(1, TaskQueueMode::RunAll) {}
    TaskQueue(int maxThreads, TaskQueueMode mode) : _maxThreads(maxThreads < 2 ? 1 : maxThreads), _mode(mode) {}
    virtual ~TaskQueue() = default;
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Fired with null when the queue has run dry, or with the completing task in StopOnComplete mode.
    platform::Signal<TaskPtr> Complete;
    // Fired with the failing task in StopOnError mode only.
    platform::Signal<TaskPtr> Error;

    void Start() {
        if (_running) return;
        _running = true;
        CheckQueue();
    }

    // New tasks stop starting; running ones go on, and their finishing fires nothing.
    void Stop() { _running = false; }

    void StopImmediately() {
        auto running = std::move(_runningTasks);
        _runningTasks.clear();
        _runningTasksTimeStart.clear();
        for (auto& entry : running) {
            entry.subscriptions.Clear();
            entry.task->Stop();
        }
        Stop();
    }

    void Clear() {
        _queuedTasks.clear();
        auto running = std::move(_runningTasks);
        _runningTasks.clear();
        _runningTasksTimeStart.clear();
        for (auto& entry : running) entry.task->Stop();
    }

    virtual TaskPtr Add(TaskPtr task) {
        if (!task) throw platform::ArgumentNullError("task");
        _queuedTasks.push_back(task);
        CheckQueue();
        return task;
    }

    virtual TaskPtr AddFront(TaskPtr task) {
        if (!task) throw platform::ArgumentNullError("task");
        _queuedTasks.push_front(task);
        CheckQueue();
        return task;
    }

    void Remove(const TaskPtr& task) {
        if (!task) throw platform::ArgumentNullError("task");
        auto queued = std::find(_queuedTasks.begin(), _queuedTasks.end(), task);
        if (queued != _queuedTasks.end()) {
            _queuedTasks.erase(queued);
            return;
        }
        if (!TakeOutOfRunning(task)) return;
        task->Stop();
        CheckQueue();
    }

    std::vector<TaskPtr> GetRunningTasks() const {
        std::vector<TaskPtr> result;
        for (auto& entry : _runningTasks) result.push_back(entry.task);
        return result;
    }
    std::vector<TaskPtr> GetAllTasks() const {
        auto result = GetRunningTasks();
        result.insert(result.end(), _queuedTasks.begin(), _queuedTasks.end());
        return result;
    }
    int TaskCount() const { return RunningTasks() + QueuedTasks(); }
    int RunningTasks() const { return static_cast<int>(_runningTasks.size()); }
    int QueuedTasks() const { return static_cast<int>(_queuedTasks.size()); }
    bool IsRunning() const { return _running; }
    // Start times in milliseconds of the system tick count with the sign bit cleared, parallel
    // to GetRunningTasks().
    const std::vector<std::int32_t>& GetRunningTasksTimeStart() const { return _runningTasksTimeStart; }

protected:
    virtual void OnTaskComplete(const TaskPtr& task) {
        if (!TakeOutOfRunning(task)) return;
        if (_mode == TaskQueueMode::StopOnComplete) {
            StopImmediately();
            Complete.Fire(task);
        } else {
            CheckQueue();
        }
    }

    void OnTaskError(const TaskPtr& task) {
        if (!TakeOutOfRunning(task)) return;
        if (_mode == TaskQueueMode::StopOnError) {
            StopImmediately();
            Error.Fire(task);
        } else {
            CheckQueue();
        }
    }

    bool IsTaskRunning(const TaskPtr& task) const { return IndexOfRunning(task) >= 0; }

private:
    struct RunningTask {
        TaskPtr task;
        platform::DisposableBag subscriptions;  // the queue's two handlers on the task
    };

    void CheckQueue() {
        while (_running) {
            if (!_queuedTasks.empty() && RunningTasks() < _maxThreads) {
                StartNextTask();
                continue;
            }
            if (_runningTasks.empty()) {
                _running = false;
                Complete.Fire(nullptr);
            }
            return;
        }
    }

    void StartNextTask() {
        if (!_running || _queuedTasks.empty()) return;
        TaskPtr task = _queuedTasks.front();
        _queuedTasks.pop_front();
        RunningTask entry{task, {}};
        // Weak: a task keeps its handlers, and must not keep the queue alive through them.
        entry.subscriptions.Add(task->Complete.Subscribe([this](const TaskPtr& t) { OnTaskComplete(t); }));
        entry.subscriptions.Add(task->Error.Subscribe([this](const TaskPtr& t) { OnTaskError(t); }));
        _runningTasks.push_back(std::move(entry));
        _runningTasksTimeStart.push_back(TickCount());
        task->Start();
    }

    int IndexOfRunning(const TaskPtr& task) const {
        for (std::size_t i = 0; i < _runningTasks.size(); ++i)
            if (_runningTasks[i].task == task) return static_cast<int>(i);
        return -1;
    }

    bool TakeOutOfRunning(const TaskPtr& task) {
        const int index = IndexOfRunning(task);
        if (index < 0) return false;
        auto entry = std::move(_runningTasks[static_cast<std::size_t>(index)]);
        _runningTasks.erase(_runningTasks.begin() + index);
        _runningTasksTimeStart.erase(_runningTasksTimeStart.begin() + index);
        entry.subscriptions.Clear();
        return true;
    }

    static std::int32_t TickCount() {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        return static_cast<std::int32_t>(static_cast<std::uint64_t>(ms) & 2147483647u);
    }

    std::deque<TaskPtr> _queuedTasks;
    std::vector<RunningTask> _runningTasks;
    std::vector<std::int32_t> _runningTasksTimeStart;
    bool _running = false;
    int _maxThreads;
    TaskQueueMode _mode;
};

}  // namespace tarnwick::common::tasks
