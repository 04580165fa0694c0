#pragma once
// CGame: the contract through which game flow, the gameplay systems and the screens talk about the
// level being played. MGame creates it bound to itself with an empty identifier and registers it in
// App::Common(); everybody else waits for it there.
//   CurrentLevel          the running level copy (null: none)
//   LvlNum                the level index being played, 0-based, after cycling
//   LastColorSchemeIndex  the colour scheme in use; -1 asks for a new random one
//   StartGameplay         the player started the level from the lobby
//   LoadingFinished       a level copy has been made and is ready
//   LoadNextLevel         pay the reward and go on to the next level
//   RestartLevel(change)  load a level again; true works the index out anew from the stored number
//   OnLevelCompleted(win) the level has ended
//   ReloadLevel(play)     make the level being played afresh at once from the current templates (a
//                         designer's edit); true goes straight into play, false back into play only
//                         when the in-game screen was showing, else to the lobby
//   BlockInput            while true, swipes are ignored
#include <cstdint>

#include "core/Contract.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

// A level copy's root info (gameplay/infos/LevelInfo.h): the gameplay layer sits above the contracts.
class LevelInfo;

class CGame : public tarnwick::common::Contract<CGame> {
public:
    platform::ObservableValue<platform::Weak<LevelInfo>> CurrentLevel;
    platform::ObservableValue<std::int32_t> LvlNum{0};
    platform::ObservableValue<std::int32_t> LastColorSchemeIndex{-1};
    platform::Signal<> StartGameplay;
    platform::Signal<> LoadingFinished;
    platform::Signal<> LoadNextLevel;
    platform::Signal<bool> RestartLevel;
    platform::Signal<bool> OnLevelCompleted;
    platform::Signal<bool> ReloadLevel;
    platform::ObservableValue<bool> BlockInput{false};

    // The running level copy, or null. Reading its members needs LevelInfo.h.
    LevelInfo* Level() const { return CurrentLevel.Value().Get(); }
};

}  // namespace kelvane::hypercasual
