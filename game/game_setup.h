// What the game registers with the engine, and its one scene.
#pragma once

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

// Component types and public operations by name (idempotent).
void RegisterGameTypes();
// Places the game's scene ("Scenes/Game") at the root; none (with an error) when it is missing.
engine::Object* LoadGameScene(engine::Engine& engine);

}  // namespace game
