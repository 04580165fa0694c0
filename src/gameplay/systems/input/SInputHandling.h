#pragma once
// SInputHandling: turns drags on the input surface into the player's move Direction.
//   Drag begin and each drag move are converted to viewport units through CCamera's input camera
//   (bottom-left (0, 0), top-right (1, 1)); at drag end the displacement from begin to the last move
//   is a swipe when its squared length is strictly greater than _swipeSqrMagnitude and the dead
//   time after the previous accepted swipe has run out. The larger component decides the axis
//   (equal components count as vertical); the swipe fires the player's Swiped, then sets its
//   Direction to the ground direction, and restarts the dead time (_swipeTimeout).
//   While CGame::BlockInput is true the three drag handlers do nothing at all.
// The dead time counts down every frame while the system is enabled. The drag subscriptions live
// in the player's LifetimeDisposables. Main thread only.
#include <cstdint>
#include <memory>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/BaseSystem.h"
#include "gameplay/infos/PlayerInfo.h"
#include "platform/Reactive.h"

namespace tarnwick::common::input {
class CInput;
}

namespace kelvane::hypercasual {

class CCamera;
class CGame;

enum class SDirection : std::uint8_t { None = 0, Up = 1, Left = 2, Right = 3, Down = 4 };

class SInputHandling : public tarnwick::common::BaseSystem<PlayerInfo> {
public:
    // --- authored ---
    float _swipeSqrMagnitude = 0.01f;  // squared viewport units a drag must exceed
    float _swipeTimeout = 0.1f;        // seconds of dead time after an accepted swipe

    // The swipe a displacement in viewport units stands for (only x and y count).
    static SDirection Classify(const glm::vec3& delta);
    // The ground-plane direction of a swipe (None: zero).
    static glm::vec3 GroundDirection(SDirection swipe);

    // Turns `swipe` into the move direction and restarts the dead time.
    void ProcessSwipe(SDirection swipe);

    SDirection LastSwipe() const { return _sDirection; }
    const glm::vec3& MoveDirection() const { return _moveDirection; }
    float NextSwipeTimeout() const { return _nextSwipeTimeout; }

protected:
    platform::Task<> OnSystemEnable() override;
    void OnSystemDisable() override;
    void OnInfoRegistered(PlayerInfo* info) override;

private:
    glm::vec3 ToViewport(const glm::vec2& screen) const;
    bool InputBlocked() const;
    void DragBegin(const glm::vec2& position);
    void Drag(const glm::vec2& position);
    void DragEnd(PlayerInfo* player);

    std::shared_ptr<tarnwick::common::input::CInput> _input;
    std::shared_ptr<CCamera> _camera;
    glm::vec3 _delta{0.0f};
    glm::vec3 _prevPos{0.0f};
    glm::vec3 _pointerPos{0.0f};
    SDirection _sDirection = SDirection::None;
    float _nextSwipeTimeout = 0;
    glm::vec3 _moveDirection{0.0f};
    std::shared_ptr<CGame> _game;
    platform::DisposableBag _updateDisposables;
};

}  // namespace kelvane::hypercasual
