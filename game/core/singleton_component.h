// Base of the single-instance components: T::Instance() finds the one instance in the scene, or
// makes one on a new object named "(singleton) <type>". Once an instance of T has been
// destroyed, Instance() gives none for the rest of the run. T names itself with kTypeName.
#pragma once

#include <mutex>
#include <string>

#include "engine/scene/refs.h"
#include "game/core/per_engine.h"

namespace game {

template <class T>
class SingletonComponent : public engine::Component {
public:
    static T* Instance();
    ~SingletonComponent() override;

private:
    struct State {
        engine::Ref<T> instance;
        bool applicationIsQuitting = false;
    };
    static inline PerEngine<State> state_;
    static inline std::mutex lock_;
};

template <class T>
T* SingletonComponent<T>::Instance() {
    State& state = state_.get();
    if (state.applicationIsQuitting) return nullptr;
    engine::Engine* current = engine::Engine::Current();
    if (!current) return nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    if (T* cached = state.instance.get()) return cached;
    engine::Scene& scene = current->scene();
    std::vector<T*> found = scene.FindObjectsOfType<T>();
    T* instance = found.empty() ? nullptr : found.front();
    if (found.size() >= 2) {
        instance->object().SetSurvivesSceneChange(true);
    } else if (!instance) {
        engine::Object& holder = scene.CreateObject(std::string("(singleton) ") + T::kTypeName);
        instance = &holder.AddComponent<T>();
        holder.SetSurvivesSceneChange(true);
    }
    state.instance = instance;
    return instance;
}

template <class T>
SingletonComponent<T>::~SingletonComponent() {
    state_.get().applicationIsQuitting = true;
}

}  // namespace game
