// GuiManager, in sections: start and environment | back key | queries | showing | closing |
// the close-all family | backdrop | fades.
#include "gui/GuiManager.h"

#include <algorithm>

#include "core/Container.h"
#include "gui/GuiController.h"
#include "gui/Modal.h"
#include "gui/canvases/CanvasBase.h"
#include "platform/Async.h"
#include "platform/GameObject.h"
#include "platform/pool/SpawnPool.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "util/KelvaneLog.h"

namespace kelvane::gui {

using utils::KelvaneLog;

namespace {
GuiController* AsController(GuiControllerBase* c) { return dynamic_cast<GuiController*>(c); }
bool IsScreen(DisplayMode mode) { return mode == DisplayMode::Screen; }
}  // namespace

// ---- start and environment -------------------------------------------------------------------

void GuiManager::Start() {
    // The contract is how other modules reach this manager: fade requests come in through it and a
    // weak reference to the manager goes out. It is registered last, once both are in place, so
    // whoever finds it there finds it ready.
    _contract = CGUI::Get(this, "");
    EnsureEnvironment();
    if (!_backButtonHandler.IsActive())
        if (auto* listener = Listener())
            _backButtonHandler = listener->StackHandlers.Subscribe([this] { OnAndroidBackButtonPressed(); });
    _lifetimeDisposables.Add(_contract->DoFadeIn.Subscribe([this](const FadeInfo& info) { DoFadeIn(info); }));
    _lifetimeDisposables.Add(_contract->DoFadeOut.Subscribe([this](const FadeInfo& info) { DoFadeOut(info); }));
    _contract->GuiManager.Set(platform::Weak<GuiManager>(this));
    _registration = tarnwick::common::Modules::All().Register(_contract);
}

// Fills in just what is missing, so it can run ahead of Start and as often as needed. Without a
// static canvas the manager's own transform becomes the root that windows are parented to.
void GuiManager::EnsureEnvironment() {
    if (!_spawnPool) _spawnPool = platform::PoolManager::Get("GuiPool");
    if (!_staticCanvas) _staticCanvas = canvases::StaticCanvas::Instance();
    if (!_root) _root = _staticCanvas ? _staticCanvas->transform() : transform();
    if (!_factory) _factory = std::make_unique<GuiFactory>();
}

// Serves the listener from the weak reference while it lives. Once that is empty, the root's
// children are searched before a new object is made. The result is null only when there is no
// root, so callers check it.
BackButtonListener* GuiManager::Listener() {
    if (auto* live = _backButtonListener.Get()) return live;
    EnsureEnvironment();
    platform::Transform* root = _root.Get();
    if (!root) return nullptr;
    auto* listener = root->gameObject()->GetComponentInChildren<BackButtonListener>(true);
    if (!listener) {
        auto* object = platform::GameObject::Create("BackButtonListener", root);
        listener = object->AddComponent<BackButtonListener>();
    }
    _backButtonListener = listener;
    return listener;
}

void GuiManager::OnDisable() { _lifetimeDisposables.Clear(); }

void GuiManager::OnDestroy() {
    Dispose();
    _waits.Clear();
    // A later manager (say, in a reloaded scene) can publish its own contract.
    _registration.Clear();
    if (_contract) {
        _contract->GuiManager.Set(platform::Weak<GuiManager>());
        _contract->Dispose();
    }
}

void GuiManager::Dispose() {
    _lifetimeDisposables.Clear();
    _backButtonHandler.Dispose();
}

void GuiManager::SetEnvironment(GuiControllerBase* controller) {
    if (auto* c = AsController(controller)) c->SetEnvironment(this);
}

// ---- back key --------------------------------------------------------------------------------

platform::Signal<>& GuiManager::OnBackButton() {
    if (auto* listener = Listener()) return listener->OnBackButton;
    static platform::Signal<> none;  // no root to put a listener under: an event that never fires
    return none;
}

void GuiManager::OnAndroidBackButtonPressed() {
    // Windows may close (and leave the stack) while they are asked: walk a copy.
    const std::vector<GuiControllerBase*> windows = StackWindows();
    // Weak references guard the walk, as a window asked earlier can destroy one further down. The
    // newest window is asked first and the first to return true ends the walk: with a dialog over
    // a screen, the dialog closes and the screen is not asked.
    std::vector<platform::Weak<GuiControllerBase>> weak(windows.begin(), windows.end());
    for (auto it = weak.rbegin(); it != weak.rend(); ++it)
        if (GuiControllerBase* window = it->Get(); window && window->OnAndroidBackButton()) return;
    OnAndroidBackButtonPressedAndNobodyCares();
}

// A call with a lower priority than the last accepted one is ignored; an equal or higher one is
// applied and becomes the new bar. After a call with 5, a call with 3 changes nothing, while 5 or
// 7 is accepted.
void GuiManager::DisableBackButtonProcessing(bool value, int priority) {
    if (priority < _priorityOfDisableBackButtonProcessing) return;
    if (auto* listener = Listener()) listener->DisableProcessing = value;
    _priorityOfDisableBackButtonProcessing = priority;
}

void GuiManager::DisableBackButtonProcessing(bool disable) {
    if (auto* listener = Listener()) listener->DisableProcessing = disable;
}

bool GuiManager::BackButtonProcessingDisabled() const {
    auto* listener = _backButtonListener.Get();
    return listener && listener->DisableProcessing;
}

// ---- queries ---------------------------------------------------------------------------------

std::string GuiManager::LastOpenedGui() const { return _openedGui.empty() ? std::string() : _openedGui.front(); }

// Oldest first, without entries whose window has been destroyed. The pointers are a snapshot and
// do not keep the windows alive.
std::vector<GuiControllerBase*> GuiManager::StackWindows() const {
    std::vector<GuiControllerBase*> out;
    out.reserve(_guiStack.size());
    for (const Entry& e : _guiStack)
        if (auto* c = e.Controller.Get()) out.push_back(c);
    return out;
}

GuiControllerBase* GuiManager::TryGet(const GuiType& type) {
    for (const Entry& e : _guiStack)
        if (auto* c = e.Controller.Get(); c && type.isA(c)) return c;
    return nullptr;
}

platform::Task<> GuiManager::WaitForController(GuiType type, InitMethod callback) {
    GuiControllerBase* found = nullptr;
    // A named awaiter: g++ 12 may destroy a temporary awaiter with captures twice.
    auto appeared = platform::WaitUntil([this, &type, &found] { return (found = TryGet(type)) != nullptr; });
    co_await appeared;
    if (callback) callback(found);
}

void GuiManager::TryGet(const GuiType& type, InitMethod callback, bool waitForController) {
    if (!waitForController) {
        if (auto* found = TryGet(type); found && callback) callback(found);
        return;
    }
    // Kept in _waits so that OnDestroy can end a wait for a window that never appears.
    _waits.Add(platform::StartRoutine(WaitForController(type, std::move(callback))));
}

GuiControllerBase* GuiManager::TryGetOrCreate(const GuiType& type, DisplayMode mode, InitMethod initMethod) {
    if (auto* found = TryGet(type)) return found;
    return ShowWindow(type, mode, std::move(initMethod));
}

GuiControllerBase* GuiManager::GetStackLast() const {
    return _guiStack.empty() ? nullptr : _guiStack.back().Controller.Get();
}

// The newest entry of the mode decides: if its window has been destroyed the result is null, even
// when an older window of that mode is still alive.
GuiControllerBase* GuiManager::GetStackLast(DisplayMode mode) const {
    for (auto it = _guiStack.rbegin(); it != _guiStack.rend(); ++it)
        if (it->Mode == mode) return it->Controller.Get();
    return nullptr;
}

std::vector<GuiControllerBase*> GuiManager::GetStack(DisplayMode mode) const {
    std::vector<GuiControllerBase*> out;
    for (const Entry& e : _guiStack)
        if (auto* c = e.Controller.Get(); c && e.Mode == mode) out.push_back(c);
    return out;
}

bool GuiManager::HasOpenWindows() const {
    return std::any_of(_guiStack.begin(), _guiStack.end(), [](const Entry& e) {
        auto* c = AsController(e.Controller.Get());
        return c && c->InOwnCanvas();
    });
}

bool GuiManager::ModalWindowOpened() const {
    return std::any_of(_guiStack.begin(), _guiStack.end(), [](const Entry& e) { return IsDialogMode(e.Mode); });
}

// Starts from 0, so with an empty stack the first auto-sorted dialog, at the highest order + 2,
// gets 2 and the next one 4. The gap leaves room for the backdrop, which UpdateModal puts one
// below the dialog's canvas.
int GuiManager::GetCurrentMaxSortingOrder() const {
    int best = 0;
    for (const Entry& e : _guiStack)
        if (auto* c = AsController(e.Controller.Get())) best = std::max(best, c->SortingOrder());
    return best;
}

// ---- showing ---------------------------------------------------------------------------------

GuiControllerBase* GuiManager::ShowWindow(const GuiType& type, DisplayMode mode, InitMethod initMethod) {
    KelvaneLog::LogFormat("Show GUI: {0} with mode {1}", type.shortName, DisplayModeName(mode));
    GuiControllerBase* window = Show(type, mode);
    if (!window) return nullptr;
    // The initMethod is the caller's code and may destroy the window; the weak reference shows
    // that before the pointer is used again.
    platform::Weak<GuiControllerBase> weak = window;
    if (initMethod) initMethod(window);
    if (!weak) return nullptr;
    window->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (mode == DisplayMode::DialogCloseOthers)
        if (auto* c = AsController(window)) {
            // Setup ran while the older dialogs were still stacked and counted. They have left the
            // stack by now, so the order is reset and the backdrop is updated to match.
            c->ResetSortingOrder();
            UpdateModal();
        }
    _openedGui.insert(_openedGui.begin(), type.shortName);
    if (_openedGui.size() > kOpenedGuiLimit) _openedGui.pop_back();
    _onGuiStackChanged.Fire(window, true);
    return window;
}

GuiControllerBase* GuiManager::Show(const GuiType& type, DisplayMode mode) {
    EnsureEnvironment();
    // Checked before other windows are hidden or closed, so a missing template leaves the stack as
    // it was.
    if (!_factory->HasTemplate(type)) {
        KelvaneLog::LogErrorFormat("No such gui in GuiPool: {0}", type.fullName);
        return nullptr;
    }
    // DialogHideScreen keeps the screen stacked but hidden, for AfterClose to bring back. A new
    // screen replaces the old ones instead: Close takes each out of the stack at once, even if its
    // closing animation still plays.
    if (mode == DisplayMode::DialogHideScreen)
        SetHide([](const Entry& e) { return IsScreen(e.Mode); }, true);
    else if (mode == DisplayMode::Screen)
        CloseInStack([](const Entry& e) { return IsScreen(e.Mode); });

    platform::GameObject* object = _factory->CreateObject(type);
    if (!object) return nullptr;
    GuiControllerBase* window = nullptr;
    // The class must match exactly here. An object without such a component goes back to the pool,
    // since no stack entry would ever lead to its return.
    for (auto& component : object->Components())
        if (auto* c = dynamic_cast<GuiControllerBase*>(component.get()); c && type.IsExactly(c)) window = c;
    if (!window) {
        KelvaneLog::LogErrorFormat("The template {0} carries no {1}", object->name(), type.fullName);
        if (auto* pool = _factory->Pool()) pool->Despawn(object);
        return nullptr;
    }
    window->AnimateOpen();
    InitController(window, mode);
    return window;
}

void GuiManager::InitController(GuiControllerBase* window, DisplayMode mode) {
    SetEnvironment(window);
    ResetRectTransform(window->transform());
    Entry entry{window, mode};
    window->Setup(mode);

    auto firstPersistent = _guiStack.end();
    for (auto it = _guiStack.begin(); it != _guiStack.end(); ++it)
        if (it->Mode == DisplayMode::Persistent) {
            firstPersistent = it;
            break;
        }

    // Runs before the new entry is pushed, so the new dialog does not hide itself. The older
    // dialogs stay in the stack, hidden, until AfterClose shows the topmost of them again.
    if (mode == DisplayMode::DialogAddFront || mode == DisplayMode::DialogCloseOthers ||
        mode == DisplayMode::DialogHideScreen)
        SetHide([](const Entry& e) { return IsDialogMode(e.Mode); }, true);

    // Screens belong beneath the persistent overlays. The new one enters the stack just before the
    // first overlay and takes over its sibling index, which pushes the overlay up: from the end of
    // the list to index 3, say, with the overlay moving to 4. The last stack entry stays the same,
    // so OnTopChanged is not called.
    if (mode == DisplayMode::Screen && firstPersistent != _guiStack.end()) {
        GuiControllerBase* overlay = firstPersistent->Controller.Get();
        _guiStack.insert(firstPersistent, entry);
        if (overlay) window->transform()->SetSiblingIndex(overlay->transform()->GetSiblingIndex());
        return;
    }

    _guiStack.push_back(entry);
    OnTopChanged();

    if (IsDialogMode(mode)) {
        if (!_modal) CreateModal();
        UpdateModal();
    }
    // The new dialog is already stacked. While it is open, AfterClose for the others finds a
    // visible dialog on top, so it shows no older one again and keeps the backdrop.
    if (mode == DisplayMode::DialogCloseOthers)
        CloseInStack([window](const Entry& e) { return IsDialogMode(e.Mode) && e.Controller.Get() != window; });
}

void GuiManager::ResetRectTransform(platform::Transform* transform) {
    if (!transform) return;
    if (platform::Transform* root = _root.Get(); transform->parent() != root) transform->SetParent(root, false);
    transform->SetLocalPosition(glm::vec3(0.0f));
    transform->SetLocalScale(glm::vec3(1.0f));
    // Anchors too: a window or backdrop that carries its own canvas was laid out as a screen of
    // its own while it waited in the pool.
    if (auto* rect = dynamic_cast<platform::ui::RectTransform*>(transform)) rect->Stretch();
}

void GuiManager::OnTopChanged() { _topChanged.Fire(GetStackLast()); }

// ---- closing ---------------------------------------------------------------------------------

void GuiManager::Close(GuiControllerBase* controller, bool animate) {
    if (!controller) throw platform::ArgumentNullError("controller");
    KelvaneLog::LogFormat("Close GUI: {0}", controller->ClassName());
    auto it = std::find_if(_guiStack.begin(), _guiStack.end(),
                           [controller](const Entry& e) { return e.Controller.Get() == controller; });
    if (it == _guiStack.end()) {
        KelvaneLog::LogWarningFormat("Cannot close screen {0}. It's not in the GUI stack", controller->ClassName());
        return;
    }
    // The entry leaves the stack before the animation starts, so queries, the back key and a
    // second Close no longer see the closing window. Its mode is saved first because AfterClose
    // needs it when the entry is gone.
    const DisplayMode mode = it->Mode;
    _guiStack.erase(it);
    platform::Weak<GuiControllerBase> weak = controller;
    if (animate) {
        AnimateAndDespawn(controller, [this, weak, mode] { AfterClose(weak, mode); });
    } else {
        Despawn(controller);
        AfterClose(weak, mode);
    }
}

// Decides what reappears once a window is gone. Closing the upper of two dialogs shows the lower
// one, if hidden, and updates the backdrop; closing that one too removes the backdrop and shows
// the hidden screen. The screen has to wait for the last dialog, because a dialog still open may
// be the one that hid it. Closing a screen or an overlay only fires the events.
void GuiManager::AfterClose(const platform::Weak<GuiControllerBase>& controller, DisplayMode mode) {
    const bool wasDialog = IsDialogMode(mode);
    auto topmost = [this](bool dialogs) -> GuiControllerBase* {
        for (auto it = _guiStack.rbegin(); it != _guiStack.rend(); ++it)
            if (dialogs ? IsDialogMode(it->Mode) : IsScreen(it->Mode)) return it->Controller.Get();
        return nullptr;
    };
    if (wasDialog)
        if (GuiControllerBase* dialog = topmost(true); dialog && dialog->IsHidden()) {
            dialog->Hide(false);
            dialog->AnimateOpen();
        }
    OnTopChanged();
    if (wasDialog) {
        if (!ModalWindowOpened()) {
            DespawnModal();
            if (GuiControllerBase* screen = topmost(false); screen && screen->IsHidden()) {
                screen->Hide(false);
                screen->AnimateOpen();
            }
        } else {
            UpdateModal();
        }
    }
    _onGuiStackChanged.Fire(controller.Get(), false);
}

void GuiManager::AnimateAndDespawn(GuiControllerBase* controller, std::function<void()> callback) {
    // A window that is leaving takes no more taps: a second tap on a button that closes its
    // window, or a tap on a closing screen's other buttons, must not act. Taps go to what is
    // beneath (for a dialog, the backdrop, which ignores a closing dialog).
    controller->SetTakesInput(false);
    platform::Weak<GuiControllerBase> weak = controller;
    // Runs once: a second call (say, CloseImmediate after an animated close) finds a no-op.
    controller->OnClose = [this, weak, callback = std::move(callback)] {
        GuiControllerBase* c = weak.Get();
        if (!c) return;
        auto keep = std::move(c->OnClose);  // this lambda lives in OnClose: keep it until it returns
        c->OnClose = [] {};
        Despawn(c);
        if (callback) callback();
    };
    // OnClose must be in place before this call, since a window without a closing animation runs
    // it at once, inside the call.
    controller->AnimateClose();
}

// A window already being destroyed is left alone. One marked DontDestroyWhenClose is switched off
// and stays under its parent instead of going back to the pool.
void GuiManager::Despawn(GuiControllerBase* controller) {
    if (!controller || !controller->gameObject() || controller->gameObject()->IsDestroyRequested()) return;
    controller->Dispose();
    controller->SetTakesInput(true);  // for its next showing
    platform::GameObject* object = controller->gameObject();
    if (controller->DontDestroyWhenClose()) {
        object->SetActive(false);
        return;
    }
    ReturnToPool(object);
}

void GuiManager::ReturnToPool(platform::GameObject* object) {
    platform::SpawnPool* pool = _factory ? _factory->Pool() : nullptr;
    if (pool && pool->IsSpawned(object)) {
        object->transform()->SetParent(pool->transform(), false);
        pool->Despawn(object);
    } else {
        // Not a pool copy (or the pool is gone): nothing to return it to.
        platform::GameObject::Destroy(object);
    }
}

// Matches are collected first because Close erases entries, and a window's handlers can change the
// stack further while the loop runs. The weak references skip a window destroyed by an earlier
// close.
void GuiManager::CloseInStack(const std::function<bool(const Entry&)>& predicate) {
    std::vector<platform::Weak<GuiControllerBase>> matching;
    for (const Entry& e : _guiStack)
        if (predicate(e)) matching.push_back(e.Controller);
    for (auto& weak : matching)
        if (GuiControllerBase* c = weak.Get()) Close(c, true);
}

void GuiManager::SetHide(const std::function<bool(const Entry&)>& predicate, bool value) {
    std::vector<platform::Weak<GuiControllerBase>> matching;
    for (const Entry& e : _guiStack)
        if (predicate(e)) matching.push_back(e.Controller);
    for (auto& weak : matching)
        if (GuiControllerBase* c = weak.Get()) c->Hide(value);
}

// ---- the close-all family --------------------------------------------------------------------

void GuiManager::CloseType(const GuiType& type) {
    CloseInStack([&type](const Entry& e) { return type.isA(e.Controller.Get()); });
}

void GuiManager::CloseAllDialogs() {
    CloseInStack([](const Entry& e) { return IsDialogMode(e.Mode); });
}

// The stack is emptied before the first window closes, so handlers already see it empty.
// AnimateAndDespawn gets no callback, so AfterClose does not run and no hidden window is shown
// again.
void GuiManager::CloseAll() {
    DespawnModal();
    auto entries = std::move(_guiStack);
    _guiStack.clear();
    for (Entry& e : entries)
        if (GuiControllerBase* c = e.Controller.Get()) AnimateAndDespawn(c, nullptr);
}

// The predicate is asked about the live windows before the first one closes, then the staying ones
// become the stack in their old order. Entries whose window has been destroyed join neither list
// and drop out.
void GuiManager::CloseAll(const Predicate& predicate) {
    DespawnModal();
    std::vector<platform::Weak<GuiControllerBase>> closing;
    std::list<Entry> staying;
    for (Entry& e : _guiStack) {
        GuiControllerBase* c = e.Controller.Get();
        if (c && predicate(c))
            closing.push_back(e.Controller);
        else if (c)
            staying.push_back(e);
    }
    _guiStack = std::move(staying);
    for (auto& weak : closing)
        if (GuiControllerBase* c = weak.Get()) AnimateAndDespawn(c, nullptr);
}

void GuiManager::CloseAllExcept(const std::vector<GuiType>& except) {
    auto excepted = [&except](const GuiControllerBase* c) {
        return std::any_of(except.begin(), except.end(), [c](const GuiType& t) { return t.IsExactly(c); });
    };
    // The backdrop has no stack entry, so the list is checked for it separately: naming Modal
    // there keeps it.
    const bool keepModal = std::any_of(except.begin(), except.end(),
                                       [](const GuiType& t) { return t.type == std::type_index(typeid(Modal)); });
    if (!keepModal) DespawnModal();
    // Walks a copy, because entries are removed inside the loop and closing can run handlers that
    // change the stack.
    const std::list<Entry> copy = _guiStack;
    for (const Entry& e : copy) {
        GuiControllerBase* c = e.Controller.Get();
        if (!c || excepted(c)) continue;
        platform::Weak<GuiControllerBase> weak = c;
        _guiStack.remove_if([c](const Entry& x) { return x.Controller.Get() == c; });
        AnimateAndDespawn(c, nullptr);
        _onGuiStackChanged.Fire(weak.Get(), false);
    }
    OnTopChanged();
}

void GuiManager::ImmediatelyCloseAllExcept(const std::vector<GuiType>& except) {
    // Switched off before the closing starts, so that AnimateClose, reached through
    // CloseAllExcept, finds no animation to play.
    for (GuiControllerBase* c : StackWindows())
        if (auto* controller = AsController(c)) controller->DisableAnimation();
    CloseAllExcept(except);
}

// ---- backdrop --------------------------------------------------------------------------------

void GuiManager::CreateModal() {
    platform::GameObject* object = _factory->CreateModalObject();
    if (!object) return;
    _modal = object;
    ResetRectTransform(object->transform());
}

void GuiManager::DespawnModal() {
    platform::GameObject* object = _modal.Get();
    // Emptied before the object goes back, so code running during the return no longer finds a
    // backdrop.
    _modal.Reset();
    if (object) ReturnToPool(object);
}

void GuiManager::InitModal(GuiControllerBase* dialog) {
    platform::GameObject* object = _modal.Get();
    if (!object) return;
    object->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* modal = object->GetComponent<Modal>()) modal->Init(this, dialog);
}

void GuiManager::UpdateModal() {
    platform::GameObject* object = _modal.Get();
    if (!object) return;
    platform::Transform* t = object->transform();
    // Moved to the end first, so the backdrop takes up no place among the dialogs while their
    // indices are compared. With a screen at 0, dialogs at 1 and 2 and the backdrop at 3, best
    // becomes 2: the backdrop goes to 2 and the upper dialog moves to 3, right above it.
    t->SetAsLastSibling();

    GuiControllerBase* beneath = nullptr;
    std::size_t best = 0;
    for (const Entry& e : _guiStack) {
        GuiControllerBase* c = e.Controller.Get();
        if (!c || !IsDialogMode(e.Mode)) continue;
        const std::size_t index = c->transform()->GetSiblingIndex();
        if (index > best) {
            best = index;
            beneath = c;
        }
    }
    t->SetSiblingIndex(best);
    InitModal(beneath);

    // A canvas with overridden sorting goes by its order, not by sibling index, so the backdrop
    // needs one too. The newest window with an own canvas sets the order: dialogs at 2 and 4 put
    // the backdrop at 3, above the lower and beneath the upper one.
    for (auto it = _guiStack.rbegin(); it != _guiStack.rend(); ++it) {
        auto* c = AsController(it->Controller.Get());
        if (!c || !c->InOwnCanvas()) continue;
        if (auto* canvas = c->GetComponent<platform::ui::Canvas>()) {
            auto* modalCanvas = object->GetComponent<platform::ui::Canvas>();
            if (!modalCanvas) {
                modalCanvas = object->AddComponent<platform::ui::Canvas>();
                object->AddComponent<platform::ui::GraphicRaycaster>();
            }
            modalCanvas->SetOverrideSorting(true);
            modalCanvas->SetSortingOrder(canvas->sortingOrder() - 1);
        }
        break;
    }
}

// ---- fades -----------------------------------------------------------------------------------

platform::ui::CanvasGroup* GuiManager::FadeGroup() const {
    auto* canvas = _staticCanvas.Get();
    if (!canvas) canvas = canvases::StaticCanvas::Instance();
    return canvas ? canvas->FadeCanvasGroup() : nullptr;
}

namespace {
// The group is held weakly, since it may be destroyed during the fade. The start value is read
// from the group, so a fade begun at alpha 0.4 goes on from there without a jump.
platform::tween::Tween FadeTo(platform::ui::CanvasGroup* group, float alpha, float duration) {
    platform::Weak<platform::ui::CanvasGroup> weak = group;
    return platform::tween::To<float>([weak] { return weak ? weak->alpha() : 0.0f; },
                                      [weak](const float& a) {
                                          if (auto* g = weak.Get()) g->SetAlpha(a);
                                      },
                                      alpha, duration)
        .SetLink(group)
        .SetUpdate(true);
}
}  // namespace

void GuiManager::DoFadeIn(const FadeInfo& fadeInfo) {
    platform::ui::CanvasGroup* group = FadeGroup();
    if (!group) {
        KelvaneLog::LogError("No fade canvas group attached");
        return;
    }
    group->transform()->SetAsLastSibling();
    // Blocking starts with the fade, so taps are caught while the cover is still partly
    // transparent.
    if (_contract && _contract->IsFadeEffectBlocking.Value()) group->SetBlocksRaycasts(true);
    auto callback = fadeInfo.callback;
    FadeTo(group, 1.0f, fadeInfo.duration).OnComplete([callback] {
        if (callback) callback();
    });
}

void GuiManager::DoFadeOut(const FadeInfo& fadeInfo) {
    platform::ui::CanvasGroup* group = FadeGroup();
    if (!group) {
        KelvaneLog::LogError("No fade canvas group attached");
        return;
    }
    platform::Weak<platform::ui::CanvasGroup> weak = group;
    auto callback = fadeInfo.callback;
    FadeTo(group, 0.0f, fadeInfo.duration).OnComplete([weak, callback] {
        // Blocking ends only once the cover has faded out, and before the callback, so the
        // callback finds the group no longer catching taps.
        if (auto* g = weak.Get()) g->SetBlocksRaycasts(false);
        if (callback) callback();
    });
}

}  // namespace kelvane::gui
