/*
 * Gives each screen state a printable name by searching a small table.
 */
#include "game/ui/ui_state.h"

#include <array>
#include <utility>

namespace game {

namespace {

// A state added to UISTATE needs a row here and a larger array size, or its name comes out as "?".
constexpr std::array<std::pair<UISTATE, std::string_view>, 7> kNames = {{
    {UISTATE::MENU, "MENU"},
    {UISTATE::LEAVE, "LEAVE"},
    {UISTATE::INGAME, "INGAME"},
    {UISTATE::SETTINGS, "SETTINGS"},
    {UISTATE::WIN, "WIN"},
    {UISTATE::LOSE, "LOSE"},
    {UISTATE::SHOP, "SHOP"},
}};

}  // namespace

std::string_view UIStateName(UISTATE state) {
    for (const auto& [value, name] : kNames) {
        if (value == state) return name;
    }
    return "?";
}

}  // namespace game
