/*
 * Connects the index-based tracks of a set to objects in the scene. Bind turns part paths and
 * float channels into ids and records each part's transform as its rest pose; Apply and
 * RestoreUndriven then write through those ids. The ids are looked up at each write, so a part
 * destroyed after binding is skipped. Bind has to come first, as the other two index the lists it
 * fills.
 */
#include "engine/animation/pose_binding.h"

#include <string_view>

#include "engine/animation/animatable.h"
#include "engine/animation/animation_set.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine::internal {

namespace {

// The object a path of child names leads to from root ("" is root itself); null if none.
Object* FindPart(Object& root, std::string_view path) {
    Object* at = &root;
    while (at && !path.empty()) {
        // For "Hips/Body" the first round finds Hips and leaves "Body"; with no slash left, substr
        // takes the whole rest.
        const size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

}  // namespace

// The rest pose is whatever the transforms hold at this moment, so binding another set later
// records the pose as it stands then.
void PoseBinding::Bind(std::shared_ptr<const AnimationSet> set, Object& root) {
    set_ = std::move(set);
    parts_.clear();
    rest_.clear();
    floatTargets_.clear();
    for (const std::string& path : set_->partPaths()) {
        Object* part = FindPart(root, path);
        if (!part) {
            LogWarning("animator on '" + root.name() + "': no part '" + path +
                       "'; its tracks are skipped");
        }
        // A missing part still gets an entry, with a null id, so that indices keep matching the
        // set's part paths.
        parts_.push_back(part ? part->id() : ObjectId{});
        const Transform* at = part ? &part->transform() : nullptr;
        rest_.push_back(at ? Rest{at->localPosition(), at->localRotation(), at->localScale()}
                           : Rest{glm::vec3(0.0f), glm::quat(1, 0, 0, 0), glm::vec3(1.0f)});
    }
    for (const FloatChannel& channel : set_->floatChannels()) {
        Object* part = root.scene().Find(parts_[channel.part]);
        Component* target = part ? channel.property->FindOn(*part) : nullptr;
        if (part && !target) {
            LogWarning("animator on '" + root.name() + "': part '" +
                       set_->partPaths()[channel.part] + "' has nothing for '" +
                       channel.property->name() + "'; its tracks are skipped");
        }
        floatTargets_.push_back(target ? target->id() : ComponentId{});
    }
}

// The state must belong to the bound set, since its tracks index the lists made for that set.
void PoseBinding::Apply(const AnimationState& state, float time, Scene& scene) const {
    for (const AnimationTrack& track : state.tracks) {
        Object* part = scene.Find(parts_[track.part]);
        if (!part) continue;  // missing from the start, or destroyed since
        Transform& transform = part->transform();
        switch (track.property) {
            case TrackProperty::Position:
                transform.SetLocalPosition(SampleVector(track, time));
                break;
            case TrackProperty::Rotation:
                transform.SetLocalRotation(SampleRotation(track, time));
                break;
            case TrackProperty::Scale:
                transform.SetLocalScale(SampleVector(track, time));
                break;
            case TrackProperty::Float:
                if (Component* target = scene.Find(floatTargets_[track.floatChannel])) {
                    track.floatProperty->Set(*target, SampleNumber(track, time));
                }
                break;
        }
    }
}

void PoseBinding::RestoreUndriven(int state, Scene& scene) const {
    const std::vector<uint8_t>& driven = set_->drivenBy(state);
    const std::vector<uint8_t>& any = set_->drivenByAny();
    for (size_t part = 0; part < parts_.size(); ++part) {
        // The values that some state drives but this one does not: with position and rotation in
        // any and position in driven, rotation is left and goes back to rest.
        const uint8_t undriven = any[part] & ~driven[part];
        Object* object = undriven ? scene.Find(parts_[part]) : nullptr;
        if (!object) continue;
        Transform& transform = object->transform();
        if (undriven & AnimationSet::kDrivesPosition)
            transform.SetLocalPosition(rest_[part].position);
        if (undriven & AnimationSet::kDrivesRotation)
            transform.SetLocalRotation(rest_[part].rotation);
        if (undriven & AnimationSet::kDrivesScale) transform.SetLocalScale(rest_[part].scale);
    }
}

}  // namespace engine::internal
