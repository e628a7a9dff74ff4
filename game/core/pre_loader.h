// Loads object templates and sound clips without blocking a frame: issues an asynchronous load,
// polls it once per physics step and hands the result to a callback, which always runs exactly
// once, at the end of the routine (with none when the path holds nothing of that kind).
// Several files may be loaded side by side (LoadRawAll, LoadAudioAll): all are asked for at
// once and arrive together, so the wait is a frame or two however many there are.
// Run the returned routine, usually as `co_await PreLoader::Load(...)`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/audio_clip.h"
#include "engine/resources/template.h"
#include "engine/scene/refs.h"

namespace game {

class PreLoader {
public:
    using ObjectCallback = std::function<void(engine::Object*)>;

    // A new instance at the scene's root.
    static engine::Routine Load(std::string path, ObjectCallback act);
    // A new instance under parent, keeping the template's local placement.
    static engine::Routine Load(std::string path, ObjectCallback act, engine::Object* parent);
    // As above; the instance is set active or inactive after the callback returns.
    static engine::Routine Load(std::string path, ObjectCallback act, bool active);
    static engine::Routine Load(std::string path, ObjectCallback act, engine::Object* parent,
                                bool active);
    // The template itself, not instantiated.
    static engine::Routine LoadRaw(std::string path,
                                   std::function<void(std::shared_ptr<engine::Template>)> act);
    static engine::Routine LoadAudio(std::string path,
                                     std::function<void(std::shared_ptr<engine::AudioClip>)> act);
    // Several templates or clips side by side: act gets them in the order of paths (none for a
    // path that holds nothing of that kind) once every one has come.
    static engine::Routine LoadRawAll(
        std::vector<std::string> paths,
        std::function<void(std::vector<std::shared_ptr<engine::Template>>)> act);
    static engine::Routine LoadAudioAll(
        std::vector<std::string> paths,
        std::function<void(std::vector<std::shared_ptr<engine::AudioClip>>)> act);

    // The first component of type T on obj, or none.
    template <class T>
    static T* Get(engine::Object* obj) {
        return obj ? obj->GetComponent<T>() : nullptr;
    }

private:
    struct Placement {
        bool underParent = false;
        engine::ObjectRef parent;
        bool setActive = false;
        bool active = true;
    };
    static engine::Routine LoadInstance(std::string path, ObjectCallback act, Placement placement);
    // Waits, a physics step at a time, for the load to finish, then one step more.
    template <class T>
    static engine::Routine AwaitAsset(std::string path, std::shared_ptr<T>& out);
    // The same for several loads issued together; out follows the order of paths.
    template <class T>
    static engine::Routine AwaitAssets(std::vector<std::string> paths,
                                       std::vector<std::shared_ptr<T>>& out);
    template <class T>
    static engine::Routine LoadAll(std::vector<std::string> paths,
                                   std::function<void(std::vector<std::shared_ptr<T>>)> act);
    static void WarnMissing(const std::string& path);
};

}  // namespace game
