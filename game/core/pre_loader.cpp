/*
 * Turns asynchronous resource requests into routines that end in a callback. The Load overloads
 * merely fill a Placement for LoadInstance, and the two list loaders share LoadAll; underneath,
 * AwaitAsset or AwaitAssets polls the requests and writes into a variable of the awaiting routine,
 * which stays alive while it is suspended. A failed load reaches the callback as null, after a
 * warning that is written only when the Brix debug switch is on.
 */
#include "game/core/pre_loader.h"

#include <algorithm>

#include "game/core/brix.h"
#include "game/core/running_engine.h"

namespace game {

template <class T>
engine::Routine PreLoader::AwaitAssets(std::vector<std::string> paths,
                                       std::vector<std::shared_ptr<T>>& out) {
    // One empty slot per path keeps the results in the order of paths, whichever load finishes
    // first.
    out.assign(paths.size(), nullptr);
    engine::Resources& resources = RunningEngine()->resources();
    std::vector<std::shared_ptr<engine::ResourceRequest>> requests;
    requests.reserve(paths.size());
    for (const std::string& path : paths)
        requests.push_back(resources.LoadAsync(path));
    for (;;) {
        // An empty list counts as done at once, so the routine still takes one step and then
        // yields an empty vector.
        const bool done = std::all_of(requests.begin(), requests.end(),
                                      [](const auto& request) { return request->done(); });
        // A missing resource and one of another kind are alike: none.
        if (done) {
            for (size_t i = 0; i < requests.size(); ++i)
                out[i] = requests[i]->template As<T>();
        }
        co_await engine::NextPhysicsStep();
        if (done) break;
    }
}

template <class T>
engine::Routine PreLoader::AwaitAsset(std::string path, std::shared_ptr<T>& out) {
    // Clears what the caller's variable held, so a failed load cannot pass for an old result.
    out.reset();
    std::shared_ptr<engine::ResourceRequest> request = RunningEngine()->resources().LoadAsync(path);
    for (;;) {
        // The answer is kept across the wait below. Asking again after the step could leave the
        // loop for a request that finished during it, with out never filled. A request found done
        // at the third check therefore costs three steps: two between checks and one after the
        // result is stored.
        const bool done = request->done();
        // A missing resource and one of another kind are alike: none.
        if (done) out = request->template As<T>();
        co_await engine::NextPhysicsStep();
        if (done) break;
    }
}

template <class T>
engine::Routine PreLoader::LoadAll(std::vector<std::string> paths,
                                   std::function<void(std::vector<std::shared_ptr<T>>)> act) {
    std::vector<std::shared_ptr<T>> loaded;
    // A copy of paths goes in, because the loop below still needs them to name what is missing.
    co_await AwaitAssets(paths, loaded);
    for (size_t i = 0; i < loaded.size(); ++i)
        if (!loaded[i]) WarnMissing(paths[i]);
    if (act) act(std::move(loaded));
}

void PreLoader::WarnMissing(const std::string& path) {
    Brix::LogWarning("This Path: " + path + " may not be found, therefore return null");
}

// The path and callback are taken by value, so the suspended routine owns them and the caller's
// own may go.
engine::Routine PreLoader::LoadInstance(std::string path, ObjectCallback act, Placement placement) {
    std::shared_ptr<engine::Template> g;
    co_await AwaitAsset(path, g);
    engine::Object* temp = nullptr;
    if (g) {
        // The parent is resolved after the wait, as it may have been destroyed meanwhile; a null
        // parent puts the instance at the scene's root.
        engine::Object* parent = placement.underParent ? placement.parent.get() : nullptr;
        temp = g->Instantiate(RunningEngine()->scene(), parent);
    }
    if (!temp) {
        WarnMissing(path);
        if (act) act(nullptr);
        co_return;
    }
    // The callback may destroy the instance, so a reference is taken before it runs and tested
    // before the flag is applied.
    engine::ObjectRef made = temp;
    if (act) act(temp);
    // The flag comes after the callback, so callbacks see the instance as its template made it.
    if (placement.setActive && made) made->SetActive(placement.active);
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act) {
    return LoadInstance(std::move(path), std::move(act), {});
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act, engine::Object* parent) {
    // Here setActive is false, so the last value is not applied and the instance keeps its
    // template's own active state.
    return LoadInstance(std::move(path), std::move(act), {true, parent, false, true});
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act, bool active) {
    return LoadInstance(std::move(path), std::move(act), {false, {}, true, active});
}

engine::Routine PreLoader::Load(std::string path, ObjectCallback act, engine::Object* parent,
                                bool active) {
    return LoadInstance(std::move(path), std::move(act), {true, parent, true, active});
}

engine::Routine PreLoader::LoadRaw(std::string path,
                                   std::function<void(std::shared_ptr<engine::Template>)> act) {
    std::shared_ptr<engine::Template> g;
    co_await AwaitAsset(path, g);
    if (!g) WarnMissing(path);
    if (act) act(g);
}

// A path that holds a resource of another kind, such as a template, also gives act a null clip.
engine::Routine PreLoader::LoadAudio(std::string path,
                                     std::function<void(std::shared_ptr<engine::AudioClip>)> act) {
    std::shared_ptr<engine::AudioClip> clip;
    co_await AwaitAsset(path, clip);
    if (!clip) WarnMissing(path);
    if (act) act(clip);
}

engine::Routine PreLoader::LoadRawAll(
    std::vector<std::string> paths,
    std::function<void(std::vector<std::shared_ptr<engine::Template>>)> act) {
    // Not a coroutine itself: it hands on LoadAll's routine, so awaiting it lasts until the
    // callback has returned.
    return LoadAll<engine::Template>(std::move(paths), std::move(act));
}

engine::Routine PreLoader::LoadAudioAll(
    std::vector<std::string> paths,
    std::function<void(std::vector<std::shared_ptr<engine::AudioClip>>)> act) {
    return LoadAll<engine::AudioClip>(std::move(paths), std::move(act));
}

}  // namespace game
