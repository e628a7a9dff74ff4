// Base of the single-instance components: T::Instance() finds the one instance in the scene, or
// makes one on a new object named "(singleton) <type>". A second instance added while one is
// live in the scene (a template holding another GameManager, say) is refused with an error and
// removed before any of its hooks run, so the first stays the instance. Once the instance
// Instance() handed out has been destroyed, Instance() gives none for the rest of the run;
// removing any other instance changes nothing. T names itself with kTypeName; Base is the
// component class T builds on (a plain component unless it names one).
#pragma once

#include <mutex>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/refs.h"
#include "game/core/per_engine.h"

namespace game {

template <class T, class Base = engine::Component>
class SingletonComponent : public Base {
public:
    static T* Instance();
    ~SingletonComponent() override;

protected:
    void OnAdded() final;

private:
    // The instance other than this one that is (or would be) handed out; null if none.
    T* Other() const;

    struct State {
        engine::Ref<T> instance;
        bool applicationIsQuitting = false;
    };
    static inline PerEngine<State> state_;
    static inline std::mutex lock_;
};

template <class T, class Base>
T* SingletonComponent<T, Base>::Instance() {
    State& state = state_.get();
    if (state.applicationIsQuitting) return nullptr;
    engine::Engine* current = RunningEngine();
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

template <class T, class Base>
T* SingletonComponent<T, Base>::Other() const {
    T* cached = state_.get().instance.get();
    if (cached && cached != this && !cached->destroyPending()) return cached;
    for (T* found : this->scene().template FindObjectsOfType<T>()) {
        if (found != this && !found->object().destroyPending()) return found;
    }
    return nullptr;
}

template <class T, class Base>
void SingletonComponent<T, Base>::OnAdded() {
    const T* first = Other();
    if (!first) return;
    engine::LogError(std::string(T::kTypeName) + ": a second instance on '" +
                     this->object().name() + "' is refused; the one on '" + first->object().name() +
                     "' stays");
    // Marked before anything else runs: a component waiting to go gets no hooks.
    this->scene().Destroy(*this);
}

template <class T, class Base>
SingletonComponent<T, Base>::~SingletonComponent() {
    // Only the instance handed out ends the type's run; a refused or never used one does not.
    State& state = state_.get();
    if (!this->id().IsNull() && state.instance.id() == this->id())
        state.applicationIsQuitting = true;
}

}  // namespace game
