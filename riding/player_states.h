#pragma once
// The bike's state. The numbers are the ones scenes store.
namespace game {

enum class PlayerStates : int { Idle = 0, Alive = 1, GameOver = 2, GameComplete = 3, none = 4 };

}  // namespace game
