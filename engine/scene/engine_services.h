// What the modules and components of one engine reach through their scene: the scene itself, the
// clock and routines, input, the platform, resources, the store, the random stream, the render
// settings, the per-frame systems, and the engine's own component types and operations by name. The
// engine that owns all of these fills it in when it is made; everything below the engine works
// through this and never through the engine itself.
#pragma once

#include <utility>

#include "engine/core/systems.h"

namespace engine {

class Clock;
class ComponentRegistry;
class Input;
class KeyValueStore;
class Operations;
class Platform;
class Random;
class Resources;
class Routines;
class Scene;
struct RenderSettings;

class EngineServices {
public:
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    Scene& scene() const { return *scene_; }
    Clock& clock() const { return *clock_; }
    Routines& routines() const { return *routines_; }
    Input& input() const { return *input_; }
    Platform& platform() const { return *platform_; }
    KeyValueStore& store() const { return *store_; }
    Resources& resources() const { return *resources_; }
    Random& random() const { return *random_; }
    RenderSettings& renderSettings() const { return *renderSettings_; }
    // This engine's component types and operations: what is registered here reaches this
    // engine alone; what neither holds is looked up in the process-wide tables.
    ComponentRegistry& components() const { return *components_; }
    Operations& operations() const { return *operations_; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        return systems_->Add<T>(std::forward<Args>(args)...);
    }
    template <class T>
    T* GetSystem() const {
        return systems_->Get<T>();
    }

protected:
    // Filled in by the owner of the services, which outlives every user of them.
    struct Parts {
        Scene* scene;
        Clock* clock;
        Routines* routines;
        Input* input;
        Platform* platform;
        KeyValueStore* store;
        Resources* resources;
        Random* random;
        RenderSettings* renderSettings;
        Systems* systems;
        ComponentRegistry* components;
        Operations* operations;
    };
    EngineServices() = default;
    ~EngineServices() = default;
    void Fill(const Parts& parts) {
        scene_ = parts.scene;
        clock_ = parts.clock;
        routines_ = parts.routines;
        input_ = parts.input;
        platform_ = parts.platform;
        store_ = parts.store;
        resources_ = parts.resources;
        random_ = parts.random;
        renderSettings_ = parts.renderSettings;
        systems_ = parts.systems;
        components_ = parts.components;
        operations_ = parts.operations;
    }

private:
    Scene* scene_ = nullptr;
    Clock* clock_ = nullptr;
    Routines* routines_ = nullptr;
    Input* input_ = nullptr;
    Platform* platform_ = nullptr;
    KeyValueStore* store_ = nullptr;
    Resources* resources_ = nullptr;
    Random* random_ = nullptr;
    RenderSettings* renderSettings_ = nullptr;
    Systems* systems_ = nullptr;
    ComponentRegistry* components_ = nullptr;
    Operations* operations_ = nullptr;
};

}  // namespace engine
