// Shared helpers for the engine core tests: a component that writes every lifecycle call into a
// shared log under its name, and a fixture with a headless engine running 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/refs.h"
#include "tests/support/log_capture.h"

namespace engine::test {

inline constexpr double kFrame = 1.0 / 60.0;

// Lifecycle calls as "name.call", in the order they happened.
struct CallLog {
    std::vector<std::string> calls;

    void Add(const std::string& name, const char* call) { calls.push_back(name + "." + call); }
    // The calls so far, leaving the log empty.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// Records each lifecycle call; an optional hook per call lets a test act from inside the call.
class Recorder : public Component {
public:
    ENGINE_COMPONENT(Recorder, Component)
    using Hook = std::function<void(Recorder&)>;

    Recorder(CallLog& log, std::string name) : log_(&log), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    int updates() const { return updates_; }

    Hook onCreate, onEnable, onStart, onUpdate, onDisable, onDestroy;

protected:
    void OnCreate() override { Record("create", onCreate); }
    void OnEnable() override { Record("enable", onEnable); }
    void OnStart() override { Record("start", onStart); }
    void OnUpdate() override {
        ++updates_;
        Record("update", onUpdate);
    }
    void OnDisable() override { Record("disable", onDisable); }
    void OnDestroy() override { Record("destroy", onDestroy); }

private:
    void Record(const char* call, const Hook& hook) {
        log_->Add(name_, call);
        if (hook) hook(*this);
    }

    CallLog* log_;
    std::string name_;
    int updates_ = 0;
};

// A component that does nothing itself: routines run on it.
class Host : public Component {
public:
    ENGINE_COMPONENT(Host, Component)
};

// Keeps the console quiet and collects warnings and errors for the test to look at.
using CapturedLog = test_support::LogCapture;

// A headless engine plus a call log; Frames() runs whole 1/60 s frames.
class EngineFixture : public ::testing::Test {
protected:
    void Frames(int count = 1, double delta = kFrame) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(delta);
    }
    Recorder& AddRecorder(Object& object, const std::string& name) {
        return object.AddComponent<Recorder>(log, name);
    }
    Recorder& MakeRecorded(const std::string& name, Object* parent = nullptr) {
        return AddRecorder(scene.CreateObject(name, parent), name);
    }
    // Clears the scene between the cases of a table.
    void DestroyAll() {
        for (Object* root : scene.Roots())
            scene.Destroy(*root);
        scene.FlushDestroyed();
    }

    CapturedLog captured;  // first, so the engine's own messages are captured too
    Engine engine;
    Scene& scene = engine.scene();
    CallLog log;
};

}  // namespace engine::test
