// The screen states of the screen controller.
#pragma once

#include <string_view>

namespace game {

enum class UISTATE { MENU = 0, LEAVE = 1, INGAME = 2, SETTINGS = 3, WIN = 4, LOSE = 5, SHOP = 6 };

// "MENU", "LEAVE", ...; "?" for a value outside the enumeration.
std::string_view UIStateName(UISTATE state);

}  // namespace game
