// GameManager's values by name, read and written through their properties, so tools can set
// "Money" and have it saved exactly as the game would.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

class GameManager;

struct GameProperty {
    std::string name;
    bool saved;  // part of the saved record
    std::function<nlohmann::json(const GameManager&)> get;
    // False when the text is not a value of the property's type.
    std::function<bool(GameManager&, std::string_view)> set;
};

// The 13 saved values in record order, then the session values.
const std::vector<GameProperty>& GameProperties();
const GameProperty* FindGameProperty(std::string_view name);

// A float as JSON through its shortest text, so 2.5f prints as 2.5, not 2.500000000001.
nlohmann::json FloatJson(float value);

}  // namespace game
