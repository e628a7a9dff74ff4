/*
 * Builds a table that pairs each property's name with a function to read it as JSON and one to set
 * it from text. Saved entries work through GameManager's getters and setters, while Session
 * entries touch the field directly. Both parse first and leave the manager unchanged when the text
 * does not fit the type.
 */
#include "game/sim/game_properties.h"

#include <cmath>

#include "engine/core/number_text.h"
#include "engine/scene/operations.h"
#include "game/flow/game_manager.h"

namespace game {

// Widening 0.1f directly would give 0.10000000149011612; going through the text "0.1" gives the
// double 0.1. Infinities and NaN skip the text and are widened as they are.
nlohmann::json FloatJson(float value) {
    double shortest = 0.0;
    if (!std::isfinite(value) || !engine::ParseNumber(engine::ShortestText(value), shortest)) {
        return static_cast<double>(value);
    }
    return shortest;
}

namespace {

template <class T>
GameProperty Saved(std::string name, T (GameManager::*get)() const, void (GameManager::*set)(T)) {
    return {std::move(name), true,
            [get](const GameManager& m) { return nlohmann::json((m.*get)()); },
            [set](GameManager& m, std::string_view text) {
                T value{};
                if (!engine::Operations::Parse(text, value)) return false;
                (m.*set)(value);
                return true;
            }};
}

// Nothing but the field changes on a set, as no setter runs.
template <class T>
GameProperty Session(std::string name, T GameManager::*field) {
    return {std::move(name), false,
            [field](const GameManager& m) {
                // Only floats need the shortest-text route; int and bool are exact in JSON
                // already.
                if constexpr (std::is_same_v<T, float>)
                    return FloatJson(m.*field);
                else
                    return nlohmann::json(m.*field);
            },
            [field](GameManager& m, std::string_view text) {
                T value{};
                if (!engine::Operations::Parse(text, value)) return false;
                m.*field = value;
                return true;
            }};
}

std::vector<GameProperty> MakeProperties() {
    using M = GameManager;
    // clang-format off
#define ROLLKICK_SAVED_PROPERTY(Type, member, Property, initial, range) \
    Saved<Type>(#Property, &M::Property, &M::Set##Property),
    return {
        ROLLKICK_RECORD_FIELDS(ROLLKICK_SAVED_PROPERTY)
        Session<int>("TempMoney", &M::TempMoney),
        Session<float>("Multiplier", &M::Multiplier),
        Session<bool>("IsGameplay", &M::IsGameplay),
    };
#undef ROLLKICK_SAVED_PROPERTY
    // clang-format on
}

}  // namespace

// The table is built on the first call and never changed, so pointers into it stay valid.
const std::vector<GameProperty>& GameProperties() {
    static const std::vector<GameProperty> properties = MakeProperties();
    return properties;
}

// The name must match exactly, case included; an unknown one gives null, which callers must check.
const GameProperty* FindGameProperty(std::string_view name) {
    for (const GameProperty& property : GameProperties()) {
        if (property.name == name) return &property;
    }
    return nullptr;
}

}  // namespace game
