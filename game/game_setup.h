// What the game registers with the engine, and its one scene.
#pragma once

#include <memory>

#include "game/sim/scenario_runner.h"

namespace engine {
class Engine;
class KeyValueStore;
class Object;
}  // namespace engine

namespace game {

// Component types and public operations by name (idempotent).
void RegisterGameTypes();
// Reads the game's scene ("Scenes/Game") into the resource cache, so that placing it is all
// that LoadGameScene then does; false when it is missing or unreadable.
bool ReadGameScene(engine::Engine& engine);
// Places the game's scene ("Scenes/Game") at the root; none (with an error) when it is missing.
engine::Object* LoadGameScene(engine::Engine& engine);
// An engine without a window (null platform of the options' size) on the given store, with the
// game's types registered and its scene placed.
std::unique_ptr<engine::Engine> StartHeadlessGame(const ScenarioOptions& options,
                                                  std::unique_ptr<engine::KeyValueStore> store);

}  // namespace game
