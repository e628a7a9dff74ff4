// Shared pieces of the animation tests: a component whose operation records the events that
// reach it and whose alpha a track can drive, and a fixture that builds sets from JSON text and
// rigs to play them on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animatable.h"
#include "engine/animation/animation_set.h"
#include "engine/animation/animator.h"
#include "engine/scene/operations.h"
#include "tests/engine/test_components.h"

namespace engine::test {

// Receives animation events ("Probe.Hit label" records "<object>:<label>" in the shared list)
// and carries two float properties tracks can drive.
class Probe : public Component {
public:
    ENGINE_COMPONENT(Probe, Component)
    explicit Probe(std::vector<std::string>* hits = nullptr) : hits_(hits) {}

    void Hit(std::string label) {
        if (hits_) hits_->push_back(object().name() + ":" + label);
        if (onHit) onHit(label);
    }
    void SetGlow(float value) { glow = value; }

    float alpha = 1.0f;  // animated as a plain member
    float glow = 0.0f;   // animated through its setter
    std::function<void(const std::string&)> onHit;

private:
    std::vector<std::string>* hits_;
};

// The operation and the property the test sets name; registering again is harmless.
inline void RegisterProbe() {
    Operations::Global().RegisterMethod("Probe.Hit", &Probe::Hit);
    AnimatableProperties::Global().Register<Probe>("Probe.alpha", &Probe::alpha);
    AnimatableProperties::Global().Register<Probe>("Probe.glow", &Probe::SetGlow);
}

// A set from JSON text; the test fails if it does not load.
inline std::shared_ptr<AnimationSet> MakeSet(const std::string& text) {
    RegisterProbe();
    std::string error;
    auto set = AnimationSet::FromJson(nlohmann::json::parse(text), &error);
    EXPECT_NE(set, nullptr) << error;
    return set;
}

class AnimatorFixture : public EngineFixture {
protected:
    AnimatorFixture() { RegisterProbe(); }

    // An object "Rig" (with a Probe) and an animator playing from the set; not started yet.
    Animator& MakeRig(std::shared_ptr<AnimationSet> set, const std::string& name = "Rig") {
        Object& rig = scene.CreateObject(name);
        rig.AddComponent<Probe>(&hits);
        Animator& animator = rig.AddComponent<Animator>();
        animator.animations = std::move(set);
        return animator;
    }
    Object& Part(Object& parent, const std::string& name) {
        return scene.CreateObject(name, &parent);
    }
    // Plays a state and runs one frame of `seconds`, which the state takes in whole.
    void PlayFor(Animator& animator, const std::string& state, double seconds) {
        ASSERT_TRUE(animator.Play(state));
        engine.RunFrame(seconds);
    }

    std::vector<std::string> hits;  // every Probe.Hit, as "<object>:<label>"
};

}  // namespace engine::test
