#pragma once
// LoadingScreen: the working part of the loading scene. When it starts it sizes its background to
// the screen height, builds the start-up queue (SceneLoadingTask for the production scene, then
// RegisterManagersTask with the game's registration steps) and starts it. Every frame it moves the
// fill bar by task weight -- finished tasks count fully, the running task adds its own progress, a
// running task without progress is covered by a timed fake animation -- and writes the localised
// line of the running task (in a right-to-left language the bar fills from the right). Once the bar reads exactly 1.0 (or
// the queue fails) it asks the GUI (CGUI in Modules::All()) to fade in, unloads the scene of build index 0 behind the
// cover and fades out again. Without a GUI to ask, the screen stays up and says so in the log.
//
// Set the authored fields before the component starts. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "startup/LoadingTasks.h"

namespace platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace platform::ui

namespace tarnwick::common::loading {

class LoadingScreen final : public platform::Component {
public:
    LoadingScreen();

    // --- authored ---
    std::string _prodSceneName;
    platform::Weak<platform::ui::RectTransform> _background;  // its Image's sprite gives the texture size
    platform::Weak<platform::ui::Image> _progressValue;       // the bar: its fill amount
    platform::Weak<platform::ui::Text> _loadingText;
    float _fakeProgressAnimationTotalTime = 40.0f;  // seconds for the whole bar
    // The register task's waits, in order (the game's start-up contracts).
    std::vector<RegistrationStep> _registrationSteps;

    // 1 once loading is complete; else the running tasks' progress (at least 0); 0 without a queue.
    float LoadingProgress() const;
    // The running task's localisation key, or "" without a queue.
    std::string LoadingText() const;
    // The bar value with `weight` still to do; also keeps the two working values.
    float GetProgress(int weight);

    void FakeProgressAnimate(float from, float to, float time);
    void StopFakeProgressAnimate();
    // Abandons the queue and completes the screen at once.
    void StopQueue();

    bool IsLoadingComplete() const { return _isLoadingComplete; }
    bool IsFakeAnimating() const { return _fakeProgressAnimation.IsActive(); }
    float ProgressCurrent() const { return _progressCurrent; }
    float ProgressNext() const { return _progressNext; }
    int MaxTaskWeight() const { return _maxTaskWeight; }
    const std::shared_ptr<LoadingQueue>& Queue() const { return _queue; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void QueueOnTaskDone(const std::shared_ptr<ILoadingTask>& task);
    void OnQueueComplete(const std::shared_ptr<ILoadingTask>& task);
    void OnQueueError(const std::shared_ptr<ILoadingTask>& task);
    void QueueComplete();
    void FitBackground();
    void WriteText();
    float Fill() const;
    void SetFill(float value);
    platform::Task<> FakeProgress(float from, float to, float duration);

    std::shared_ptr<LoadingQueue> _queue;
    // A dropped queue may still be on the call stack (it reports its own failure); it goes next frame.
    std::shared_ptr<LoadingQueue> _retiredQueue;
    platform::DisposableBag _queueHandlers;
    int _maxTaskWeight = 0;
    float _startAt = 0;
    float _queueProgress = 0;
    float _queueProgressNormalized = 0;
    float _progressCurrent = -1;
    float _progressNext = 0;
    std::string _loadingTextDefaultLocale;
    bool _isLoadingComplete = false;
    float _fallbackFill = 0;  // the bar value when no bar is set
    platform::Subscription _fakeProgressAnimation;
    // The text written last, by key and language, so an unchanged line is not translated again.
    std::string _shownKey;
    std::string _shownLanguage;
};

}  // namespace tarnwick::common::loading
