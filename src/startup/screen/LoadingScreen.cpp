/*
 * Drives the loading scene from component callbacks: Start builds and launches the queue, Update
 * turns the remaining task weights into a bar value, and QueueComplete hands over to the GUI. The
 * bar itself is the completion signal, since a finished queue only logs and the next Update that
 * reads a fill of exactly 1 ends the screen. A task failure and StopQueue reach the same ending
 * directly. QueueComplete empties the queue pointer, which turns later Updates into no-ops.
 */
#include "startup/screen/LoadingScreen.h"

#include <algorithm>

#include "contracts/CGUI.h"
#include "core/Container.h"
#include "core/TypeName.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/locale/Localization.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "util/KelvaneLog.h"

namespace tarnwick::common::loading {

using kelvane::utils::KelvaneLog;

namespace {
constexpr float kFadeSeconds = 1.0f;
constexpr int kLoadingSceneBuildIndex = 0;
}  // namespace

LoadingScreen::LoadingScreen() { UsePhases(platform::kPhaseUpdate); }

float LoadingScreen::LoadingProgress() const {
    // Tested before the queue, because QueueComplete drops the queue and a finished screen would
    // otherwise report 0.
    if (_isLoadingComplete) return 1.0f;
    if (!_queue) return 0.0f;
    return std::max(0.0f, _queue->ProgressCurrentTasks());
}

std::string LoadingScreen::LoadingText() const {
    if (!_queue) return "";
    return _queue->LoadingText().value_or("");
}

// With a total weight of 8, 2 still to do and a start of 0, this gives (8 - 2) / 8 = 0.75. A total
// of 0 counts as finished and avoids the division.
float LoadingScreen::GetProgress(int weight) {
    _queueProgress =
        _maxTaskWeight > 0 ? static_cast<float>(_maxTaskWeight - weight) / static_cast<float>(_maxTaskWeight) : 1.0f;
    _queueProgressNormalized = (1.0f - _startAt) * _queueProgress;
    return _startAt + _queueProgressNormalized;
}

void LoadingScreen::Start() {
    FitBackground();
    _loadingTextDefaultLocale = "STR_LOADING_DEFAULT";

    // With a single slot, the managers task starts only after the scene task has left the running
    // list. StopOnError routes a failure to OnQueueError instead of moving on to the next task.
    _queue = std::make_shared<LoadingQueue>(1, tasks::TaskQueueMode::StopOnError);
    _queueHandlers.Add(
        _queue->TaskDone.Subscribe([this](const std::shared_ptr<ILoadingTask>& t) { QueueOnTaskDone(t); }));
    _queue->Add(std::make_shared<SceneLoadingTask>(_prodSceneName));
    _queue->Add(std::make_shared<RegisterManagersTask>(_registrationSteps));
    _queueHandlers.Add(
        _queue->Complete.Subscribe([this](const std::shared_ptr<ILoadingTask>& t) { OnQueueComplete(t); }));
    _queueHandlers.Add(_queue->Error.Subscribe([this](const std::shared_ptr<ILoadingTask>& t) { OnQueueError(t); }));

    _startAt = 0.0f;
    // Taken before the queue starts, because finished tasks drop out of both sums and this total
    // is the fixed divisor for the bar.
    _maxTaskWeight = _queue->WeightRunning() + _queue->WeightQueued();
    SetFill(_startAt);
    // Keep the queue alive through its own start: a failing first task drops it from the handler.
    auto queue = _queue;
    queue->Start();
}

void LoadingScreen::Update() {
    _retiredQueue.reset();
    if (!_queue) return;  // complete: later frames do nothing
    if (Fill() == 1.0f) {
        if (!_isLoadingComplete) QueueComplete();
        return;
    }
    const float t = _queue->ProgressCurrentTasks();
    const int running = _queue->WeightRunning();
    const int queued = _queue->WeightQueued();
    const float w = static_cast<float>(_maxTaskWeight);
    const float s = _startAt;

    // With weights 1 and 3, the total is 4: during the first task the bar runs from 0 to 0.25,
    // during the second from 0.25 to 1. Once nothing is running or queued the target is 1, which
    // the check above picks up on the next frame.
    const float target = s + (1.0f - s) * (w - static_cast<float>(running + queued)) / w;
    float fallback = Fill();
    // True once per step, when a task has finished. The initial -1 lets the first target of 0 pass
    // too.
    if (target > _progressCurrent) {
        _progressCurrent = target;
        _progressNext = s + (1.0f - s) * (w - static_cast<float>(queued)) / w;
        // Negative progress means the task reports none. The fake run gets the task's share of the
        // total time: weight 3 of 4 with 40 seconds gives 30 seconds.
        if (t < 0)
            FakeProgressAnimate(_progressCurrent, _progressNext,
                                _fakeProgressAnimationTotalTime * static_cast<float>(running) / w);
        fallback = _progressCurrent;
    }
    // Without real progress, frames after the first of a step write back the current fill, so the
    // fake animation's value is kept.
    SetFill(t >= 0 ? _progressCurrent + t * (_progressNext - _progressCurrent) : fallback);
    WriteText();
}

void LoadingScreen::OnDestroy() {
    StopFakeProgressAnimate();
    // The handlers capture this screen as a raw pointer, so they go before the queue, which others
    // may still share, is stopped.
    _queueHandlers.Clear();
    if (_queue) _queue->StopImmediately();
    _queue.reset();
    _retiredQueue.reset();
}

void LoadingScreen::FakeProgressAnimate(float from, float to, float time) {
    // Two routines at once would both write the bar, so the earlier one ends first.
    StopFakeProgressAnimate();
    _fakeProgressAnimation = platform::StartRoutine(FakeProgress(from, to, time));
}

void LoadingScreen::StopFakeProgressAnimate() { _fakeProgressAnimation.Dispose(); }

platform::Task<> LoadingScreen::FakeProgress(float from, float to, float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        SetFill(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await platform::NextFrame();
        elapsed += platform::Engine::Current().time().deltaTime;
    }
    // The loop stops short of the end value, so it is written here. A duration of 0 or less skips
    // the loop and lands here directly.
    SetFill(to);
}

void LoadingScreen::StopQueue() {
    _isLoadingComplete = false;
    if (!_queue) return;
    _queue->StopImmediately();
    // StopImmediately ends only the running tasks; Clear also discards those still waiting.
    _queue->Clear();
    QueueComplete();
}

void LoadingScreen::QueueOnTaskDone(const std::shared_ptr<ILoadingTask>& task) {
    std::string full = "null";
    if (task) {
        // typeid on a reference to the object yields the concrete task class, not the interface. A
        // name such as a::b::SceneLoadingTask is then logged as SceneLoadingTask, and an
        // unqualified name whole.
        const ILoadingTask& object = *task;
        full = FullTypeName(typeid(object));
    }
    const auto pos = full.rfind("::");
    KelvaneLog::Log("QueueOnTaskDone " + (pos == std::string::npos ? full : full.substr(pos + 2)));
}

void LoadingScreen::OnQueueComplete(const std::shared_ptr<ILoadingTask>&) { KelvaneLog::Log("OnQueueComplete"); }

void LoadingScreen::OnQueueError(const std::shared_ptr<ILoadingTask>&) {
    // The queue has already stopped its other tasks when this runs, and QueueComplete sets the
    // flag back to true, so LoadingProgress reads 1 after a failure too.
    _isLoadingComplete = false;
    QueueComplete();
}

void LoadingScreen::QueueComplete() {
    _isLoadingComplete = true;
    StopFakeProgressAnimate();
    if (_queue) {
        _queueHandlers.Clear();
        _retiredQueue = std::move(_queue);
        _queue.reset();
    }
    auto gui = Modules::All().Resolve<kelvane::gui::CGUI>();
    if (!gui) {
        // Only a failed start can get here: the loading screen stays up.
        KelvaneLog::LogWarning("[LoadingScreen] no GUI to fade with; the loading scene stays");
        return;
    }
    // The action outlives this screen (it unloads it), so it holds only the contract.
    gui->DoFadeIn.Fire(kelvane::gui::FadeInfo{kFadeSeconds, [gui] {
                                                  // The fade-out is fired right after the unload is
                                                  // requested; nothing here waits for the unload to
                                                  // end.
                                                  platform::Engine::Current().scenes().UnloadSceneAsync(
                                                      kLoadingSceneBuildIndex);
                                                  gui->DoFadeOut.Fire(kelvane::gui::FadeInfo{kFadeSeconds, nullptr});
                                              }});
}

void LoadingScreen::FitBackground() {
    auto* background = _background.Get();
    if (!background) return;
    auto* picture = background->gameObject()->GetComponent<platform::ui::Image>();
    if (!picture || picture->sprite().height <= 0) return;
    const auto& sprite = picture->sprite();
    // Keeps the sprite's proportions at full screen height: a 1280 by 720 sprite on a 1080 high
    // screen becomes 1080 / 720 * 1280 = 1920 wide. The cast keeps the fraction in the division.
    const double width = static_cast<double>(platform::ui::Screen::height()) / sprite.height * sprite.width;
    background->SetSizeWithCurrentAnchors(platform::ui::RectTransform::Axis::Horizontal, static_cast<float>(width));
}

void LoadingScreen::WriteText() {
    auto* label = _loadingText.Get();
    if (!label) return;
    // Needs a live queue, which Update has checked before calling. A task without a key gets the
    // default line.
    std::string key = _queue->LoadingText().value_or(_loadingTextDefaultLocale);
    std::string language = platform::Localization::CurrentLanguage();
    // The language is compared as well, so switching it mid-task redraws the text and resets the
    // bar's direction.
    if (key == _shownKey && language == _shownLanguage) return;
    // The label is drawn in visual order (right-to-left runs reversed and joined) by the renderer.
    label->SetText(platform::Localization::Get(key));
    // A right-to-left reader's bar grows from the right.
    if (auto* bar = _progressValue.Get()) bar->SetFillOrigin(platform::Localization::IsRightToLeft() ? 1 : 0);
    _shownKey = std::move(key);
    _shownLanguage = std::move(language);
}

float LoadingScreen::Fill() const {
    auto* bar = _progressValue.Get();
    return bar ? bar->fillAmount() : _fallbackFill;
}

void LoadingScreen::SetFill(float value) {
    // Stored even when a bar exists, so that progress and the completion check in Update still
    // work without one.
    _fallbackFill = std::clamp(value, 0.0f, 1.0f);
    if (auto* bar = _progressValue.Get()) bar->SetFillAmount(value);
}

}  // namespace tarnwick::common::loading
