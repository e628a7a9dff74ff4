// What the game registers with the engine, its one scene, and how a run without a window is set
// up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/render/render_backend.h"

namespace engine {
class ComponentRegistry;
class Engine;
class KeyValueStore;
class Object;
class Operations;
}  // namespace engine

namespace game {

// How a run without a window is set up: its store, assets, frame rate, screen and seed.
struct ScenarioOptions {
    std::optional<std::filesystem::path> storeFolder;  // none: an in-memory store
    std::filesystem::path assetsFolder;
    int fps = 60;
    int width = 1080;
    int height = 1920;
    uint64_t seed = 1;
    // Makes the backend `screenshot` draws with; none: screenshots are refused.
    engine::RenderBackendFactory pictureBackend;
    // Ogg clips are read for their length only, not decoded: for a run nobody hears, whose
    // sound output keeps the time of every sound all the same.
    bool clipTimingOnly = false;
};

// The game's component types and public operations by name, in the given tables.
void RegisterGameTypes(engine::ComponentRegistry& registry, engine::Operations& operations);
// The same in the engine's own tables: what the game's engines do as they are made.
void RegisterGameTypes(engine::Engine& engine);
// The engine's and the game's in the process-wide tables, that every engine falls back on
// (idempotent): for a program that makes engines of its own and registers once.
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
