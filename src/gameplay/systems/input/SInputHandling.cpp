/*
 * A drag is measured from its start to its last move and judged only when it ends. DragBegin
 * stores the start, Drag keeps the displacement so far, and DragEnd sends it through Classify and
 * ProcessSwipe before signalling the player. The drag state and the dead time belong to the
 * system, not to a player, so registered players share them.
 */
#include "gameplay/systems/input/SInputHandling.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "contracts/CCamera.h"
#include "contracts/CGame.h"
#include "contracts/CInput.h"
#include "core/Container.h"
#include "platform/Engine.h"
#include "platform/scene3d/Camera.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;
using tarnwick::common::Modules;
using tarnwick::common::input::CInput;

SDirection SInputHandling::Classify(const glm::vec3& delta) {
    // For example (0.2, -0.1) is Right, while (0.1, 0.1) fails the strict comparison and becomes
    // Up.
    if (std::abs(delta.y) < std::abs(delta.x)) return delta.x <= 0 ? SDirection::Left : SDirection::Right;
    return delta.y <= 0 ? SDirection::Down : SDirection::Up;
}

glm::vec3 SInputHandling::GroundDirection(SDirection swipe) {
    switch (swipe) {
        // Screen up maps to +z and y stays 0, so each swipe gives a unit vector in the ground
        // plane.
        case SDirection::Up: return {0, 0, 1};
        case SDirection::Left: return {-1, 0, 0};
        case SDirection::Right: return {1, 0, 0};
        case SDirection::Down: return {0, 0, -1};
        case SDirection::None: break;
    }
    return glm::vec3(0.0f);
}

void SInputHandling::ProcessSwipe(SDirection swipe) {
    _moveDirection = GroundDirection(swipe);
    _nextSwipeTimeout = _swipeTimeout;
}

platform::Task<> SInputHandling::OnSystemEnable() {
    _input = co_await Modules::All().ResolveAsync<CInput>();
    _camera = co_await App::Common().ResolveAsync<CCamera>();
    _game = co_await App::Common().ResolveAsync<CGame>();
    // Held in the system's own bag rather than a player's, so the countdown stops in
    // OnSystemDisable.
    _updateDisposables.Add(platform::Engine::Current().OnUpdateTick().Subscribe([this](const float& dt) {
        // May end slightly below zero; only "> 0" matters.
        if (_nextSwipeTimeout > 0) _nextSwipeTimeout -= dt;
    }));
}

void SInputHandling::OnSystemDisable() {
    _delta = glm::vec3(0.0f);
    _prevPos = glm::vec3(0.0f);
    _pointerPos = glm::vec3(0.0f);
    _updateDisposables.Clear();
}

void SInputHandling::OnInfoRegistered(PlayerInfo* info) {
    if (!_input) return;
    platform::Weak<SInputHandling> self(this);
    platform::Weak<PlayerInfo> player(info);
    auto& bag = info->LifetimeDisposables;
    bag.Add(_input->OnDragBegin.Subscribe([self](const glm::vec2& p) {
        if (SInputHandling* s = self.Get(); s && !s->InputBlocked()) s->DragBegin(p);
    }));
    bag.Add(_input->OnDrag.Subscribe([self](const glm::vec2& p) {
        if (SInputHandling* s = self.Get(); s && !s->InputBlocked()) s->Drag(p);
    }));
    bag.Add(_input->OnDragEnd.Subscribe([self, player](const glm::vec2&) {
        SInputHandling* s = self.Get();
        PlayerInfo* target = player.Get();
        if (s && target && !s->InputBlocked()) s->DragEnd(target);
    }));
}

// Asked at every drag event, so a block that is on when the drag ends discards the swipe. Without
// a game nothing is blocked.
bool SInputHandling::InputBlocked() const { return _game && _game->BlockInput.Value(); }

glm::vec3 SInputHandling::ToViewport(const glm::vec2& screen) const {
    const glm::vec3 point(screen, 0.0f);
    if (platform::Camera* camera = _camera ? _camera->InputCamera.Value().Get() : nullptr)
        return camera->ScreenToViewportPoint(point);
    // Without an input camera the whole screen is the viewport.
    return {screen.x / static_cast<float>(platform::Camera::screenWidth()),
            screen.y / static_cast<float>(platform::Camera::screenHeight()), 0.0f};
}

void SInputHandling::DragBegin(const glm::vec2& position) { _prevPos = ToViewport(position); }

void SInputHandling::Drag(const glm::vec2& position) {
    // The displacement is taken afresh from the start, not summed: a drag from x 0.2 to 0.5 gives
    // 0.3 however many moves it took.
    _pointerPos = ToViewport(position);
    _delta = _pointerPos - _prevPos;
}

void SInputHandling::DragEnd(PlayerInfo* player) {
    // Comparing squares saves a root: the default 0.01 stands for a length of 0.1. A drag of
    // (0.06, 0.09) gives 0.0117 and passes; (0.06, 0.07) gives 0.0085 and is dropped.
    if (glm::dot(_delta, _delta) <= _swipeSqrMagnitude || _nextSwipeTimeout > 0) return;
    _sDirection = Classify(_delta);
    // Must come before the two signals, which send the _moveDirection it writes.
    ProcessSwipe(_sDirection);
    player->Swiped.Fire(_moveDirection);
    player->Direction.Set(_moveDirection);
}

}  // namespace kelvane::hypercasual
