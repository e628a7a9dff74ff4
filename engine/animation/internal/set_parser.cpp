/*
 * Turns the JSON of an animation set into states, tracks, keys and events, and stops at the first
 * mistake with the place where it was found. Each state is read on its own while the names of next
 * states are gathered aside; they become indices once the list of states is complete. Tracks refer
 * to parts and float channels by index into lists shared by the whole set, and the tables of
 * driven parts are built last, when those lists no longer grow. A failure leaves the output partly
 * filled, so use it only after success.
 */
#include "engine/animation/internal/set_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "engine/animation/animatable.h"
#include "engine/animation/animation_set.h"
#include "engine/core/number_text.h"
#include "engine/scene/operations.h"

namespace engine::internal {

namespace {

using nlohmann::json;

// The keys accepted at each level. CheckKeys refuses others, so a misspelt optional key is an
// error instead of being silently ignored.
constexpr std::array<std::string_view, 2> kSetKeys = {"default", "states"};
constexpr std::array<std::string_view, 5> kStateKeys = {"loop", "length", "next", "tracks",
                                                        "events"};
constexpr std::array<std::string_view, 3> kTrackKeys = {"path", "property", "keys"};
constexpr std::array<std::string_view, 3> kKeyKeys = {"time", "value", "ease"};
constexpr std::array<std::string_view, 3> kEventKeys = {"time", "call", "args"};

constexpr std::pair<std::string_view, KeyEase> kEases[] = {
    {"linear", KeyEase::Linear}, {"step", KeyEase::Step},    {"in", KeyEase::In},
    {"out", KeyEase::Out},       {"in-out", KeyEase::InOut},
};
// These names are matched after Float is assumed, and a match skips the registry, so a registered
// property with one of these names could not be reached by a track.
constexpr std::pair<std::string_view, TrackProperty> kTransformProperties[] = {
    {"position", TrackProperty::Position},
    {"rotation", TrackProperty::Rotation},
    {"scale", TrackProperty::Scale},
};

// A finite number that also fits a float.
bool ReadNumber(const json& value, float* out) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // Both forms are tested because a value such as 1e300 is finite as a double but does not fit a
    // float.
    if (!std::isfinite(number) || !std::isfinite(static_cast<float>(number))) return false;
    *out = static_cast<float>(number);
    return true;
}

// Elements are written as they are read, so after false the vector may be partly set and must not
// be used.
bool ReadVector(const json& value, glm::vec3* out) {
    if (!value.is_array() || value.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(value[i], &(*out)[i])) return false;
    }
    return true;
}

// "Hips/Body": names separated by '/', none of them empty; "" is the animator's own object.
bool IsPartPath(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.back() == '/') return false;
    // With both ends checked, an empty name can only show as two slashes together: "/A" and "A/"
    // are refused above, "A//B" here.
    return path.find("//") == std::string::npos;
}

}  // namespace

// The working state of one parse. It keeps references to its arguments, so it must not outlive
// them. A step that finds a mistake writes the error through Fail and returns false, and its
// callers pass that straight up, so the first message is the one that stays.
class SetParser {
public:
    SetParser(AnimationSet& out, const Operations& operations,
              const AnimatableProperties& properties, std::string* error)
        : out_(out), operations_(operations), properties_(properties), error_(error) {}

    bool Parse(const json& data);

private:
    // Returns false so that a caller can report and leave in one statement. The place
    // "states/Run/next" gives "at states/Run/next: ..."; an empty place, used for the top level,
    // gives the message alone. The error pointer must not be null.
    bool Fail(const std::string& where, const std::string& message) {
        *error_ = (where.empty() ? std::string() : "at " + where + ": ") + message;
        return false;
    }
    template <size_t N>
    bool CheckKeys(const json& node, const std::array<std::string_view, N>& known,
                   const std::string& where);
    bool ParseState(const std::string& name, const json& node, const std::string& where,
                    std::string* next);
    bool ParseTrack(const json& node, const std::string& where, AnimationTrack* track);
    bool ParseKeys(const json& keys, const std::string& where, AnimationTrack* track);
    bool ParseKeyValue(const json& value, const std::string& where, AnimationTrack* track);
    bool ParseEvent(const json& node, const std::string& where, AnimationEvent* event);
    bool CheckLength(AnimationState& state, const json& node, const std::string& where);
    bool LinkNextStates(const std::vector<std::string>& nextNames);
    bool CheckZeroLengthCircles();
    void CollectDrivenValues();
    int PartIndex(const std::string& path);
    int FloatChannelIndex(int part, const std::shared_ptr<const AnimatableProperty>& property);

    AnimationSet& out_;
    const Operations& operations_;
    const AnimatableProperties& properties_;
    std::string* error_;
    // Maps a part path to its index in out_.partPaths_, so that tracks of different states on one
    // path share a part.
    std::map<std::string, int, std::less<>> parts_;
};

// Tells only whether a key is unknown; a missing key passes, and the callers check for the
// required ones. They also make sure first that the node is an object.
template <size_t N>
bool SetParser::CheckKeys(const json& node, const std::array<std::string_view, N>& known,
                          const std::string& where) {
    for (const auto& item : node.items()) {
        if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
            return Fail(where, "unknown key '" + item.key() + "'");
        }
    }
    return true;
}

// The order of steps matters: next names and the default can point at any state, so they are
// resolved after the states are read, and the driven tables need the final number of parts.
bool SetParser::Parse(const json& data) {
    if (!data.is_object()) return Fail("", "expected an object with \"states\"");
    if (!CheckKeys(data, kSetKeys, "")) return false;
    auto states = data.find("states");
    if (states == data.end() || !states->is_object()) {
        return Fail("", "needs a \"states\" object");
    }
    // Entry i belongs to out_.states_[i], since a successful ParseState adds exactly one state; an
    // empty entry means no next state. The JSON library keeps object keys sorted, so states are
    // numbered by name and not by their order in the file.
    std::vector<std::string> nextNames;
    for (const auto& item : states->items()) {
        const std::string where = "states/" + item.key();
        if (item.key().empty()) return Fail(where, "a state needs a name");
        std::string next;
        if (!ParseState(item.key(), item.value(), where, &next)) return false;
        nextNames.push_back(std::move(next));
    }
    // The circle check follows the next indices that linking fills in, so linking has to succeed
    // first.
    if (!LinkNextStates(nextNames) || !CheckZeroLengthCircles()) return false;
    if (auto name = data.find("default"); name != data.end()) {
        if (!name->is_string()) return Fail("default", "expected a state name");
        out_.defaultState_ = out_.FindState(name->get_ref<const std::string&>());
        if (out_.defaultState_ < 0) {
            return Fail("default", "no state named '" + name->get<std::string>() + "'");
        }
    }
    CollectDrivenValues();
    return true;
}

// Builds the state in a local and appends it once its checks have passed. Its tracks may already
// have added part paths and float channels to the set by then.
bool SetParser::ParseState(const std::string& name, const json& node, const std::string& where,
                           std::string* next) {
    if (!node.is_object()) return Fail(where, "expected an object");
    if (!CheckKeys(node, kStateKeys, where)) return false;
    AnimationState state;
    state.name = name;
    if (auto loop = node.find("loop"); loop != node.end()) {
        if (!loop->is_boolean()) return Fail(where + "/loop", "expected true or false");
        state.loop = loop->get<bool>();
    }
    if (auto following = node.find("next"); following != node.end()) {
        // An empty name is refused here because LinkNextStates reads an empty entry as "no next
        // state".
        if (!following->is_string() || following->get_ref<const std::string&>().empty()) {
            return Fail(where + "/next", "expected a state name");
        }
        *next = following->get<std::string>();
    }
    if (auto tracks = node.find("tracks"); tracks != node.end()) {
        if (!tracks->is_array()) return Fail(where + "/tracks", "expected an array");
        for (size_t i = 0; i < tracks->size(); ++i) {
            const std::string at = where + "/tracks/" + std::to_string(i);
            AnimationTrack track;
            if (!ParseTrack((*tracks)[i], at, &track)) return false;
            // Two tracks on one value would overwrite each other each time the pose is applied.
            // Equal paths have equal part indices, so comparing indices is enough; floatProperty
            // is null for transform tracks and tells apart only the float ones.
            for (const AnimationTrack& other : state.tracks) {
                if (other.part == track.part && other.property == track.property &&
                    other.floatProperty == track.floatProperty) {
                    return Fail(at,
                                "another track of this state drives the same part and "
                                "property");
                }
            }
            state.tracks.push_back(std::move(track));
        }
    }
    // The play-head walks the events with a cursor that moves forward and stops at the first one
    // still ahead, so an unsorted list would hold back events behind a later one.
    if (auto events = node.find("events"); events != node.end()) {
        if (!events->is_array()) return Fail(where + "/events", "expected an array");
        for (size_t i = 0; i < events->size(); ++i) {
            AnimationEvent event;
            if (!ParseEvent((*events)[i], where + "/events/" + std::to_string(i), &event)) {
                return false;
            }
            state.events.push_back(std::move(event));
        }
        // In time order; events at the same time keep their order in the file.
        std::stable_sort(
            state.events.begin(), state.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // Runs after tracks and events are read, because the default length comes from their times.
    if (!CheckLength(state, node, where)) return false;
    out_.states_.push_back(std::move(state));
    return true;
}

bool SetParser::CheckLength(AnimationState& state, const json& node, const std::string& where) {
    float last = 0.0f;
    // The last key is also the latest, as ParseKeys makes times increase, and there is at least
    // one, as ParseTrack refuses an empty array.
    for (const AnimationTrack& track : state.tracks)
        last = std::max(last, track.times.back());
    for (const AnimationEvent& event : state.events)
        last = std::max(last, event.time);
    state.length = last;
    if (auto length = node.find("length"); length != node.end()) {
        if (!ReadNumber(*length, &state.length) || state.length < 0.0f) {
            return Fail(where + "/length", "expected a number of seconds, 0 or more");
        }
        if (last > state.length) {
            return Fail(
                where, "a key or event at " + ShortestText(last) + " s is past the state's length");
        }
    }
    // A loop of no length would wrap for ever within one frame.
    if (state.loop && state.length <= 0.0f) {
        return Fail(where, "a looping state needs a length above 0");
    }
    return true;
}

// Part and property are settled before the keys, because the property decides what form a key's
// value has and which list it goes to.
bool SetParser::ParseTrack(const json& node, const std::string& where, AnimationTrack* track) {
    if (!node.is_object()) return Fail(where, "expected an object");
    if (!CheckKeys(node, kTrackKeys, where)) return false;
    std::string path;
    if (auto value = node.find("path"); value != node.end()) {
        if (!value->is_string()) return Fail(where + "/path", "expected a string");
        path = value->get<std::string>();
        if (!IsPartPath(path)) {
            return Fail(where + "/path", "'" + path + "' is not a path of child names (A/B)");
        }
    }
    // Without a "path" the empty one is used, so the track drives the animator's own object.
    track->part = PartIndex(path);
    auto property = node.find("property");
    if (property == node.end() || !property->is_string()) {
        return Fail(where, "needs a \"property\" string");
    }
    const std::string& name = property->get_ref<const std::string&>();
    // Float stands for "none of the transform names" until the loop finds a match; what is left is
    // looked up in the registry.
    track->property = TrackProperty::Float;
    for (const auto& [text, kind] : kTransformProperties) {
        if (name == text) track->property = kind;
    }
    if (track->property == TrackProperty::Float) {
        track->floatProperty = properties_.Find(name);
        if (!track->floatProperty) {
            return Fail(where + "/property", "unknown property '" + name + "'");
        }
        track->floatChannel = FloatChannelIndex(track->part, track->floatProperty);
    }
    auto keys = node.find("keys");
    if (keys == node.end() || !keys->is_array() || keys->empty()) {
        return Fail(where, "needs a non-empty \"keys\" array");
    }
    return ParseKeys(*keys, where + "/keys", track);
}

// Each key adds one time, one ease and one value, so the three lists stay equally long and share
// an index. A failure between these additions does no harm, as the caller then drops the track.
bool SetParser::ParseKeys(const json& keys, const std::string& where, AnimationTrack* track) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + "/" + std::to_string(i);
        const json& key = keys[i];
        if (!key.is_object()) return Fail(at, "expected an object");
        if (!CheckKeys(key, kKeyKeys, at)) return false;
        float time = 0.0f;
        auto timeValue = key.find("time");
        if (timeValue == key.end() || !ReadNumber(*timeValue, &time) || time < 0.0f) {
            return Fail(at, "needs a \"time\" in seconds, 0 or more");
        }
        // Equal times are refused too, so neighbouring keys always have some time between them.
        // The comparison is made on floats: two times that differ in the file but round to the
        // same float count as equal.
        if (!track->times.empty() && time <= track->times.back()) {
            return Fail(at, "key times must increase");
        }
        auto value = key.find("value");
        if (value == key.end()) return Fail(at, "needs a \"value\"");
        if (!ParseKeyValue(*value, at + "/value", track)) return false;
        KeyEase ease = KeyEase::Linear;
        if (auto easeValue = key.find("ease"); easeValue != key.end()) {
            // An ease that is not a string matches no entry and so gets the same message as an
            // unknown name.
            auto known = std::find_if(std::begin(kEases), std::end(kEases), [&](const auto& e) {
                return easeValue->is_string() &&
                       easeValue->get_ref<const std::string&>() == e.first;
            });
            if (known == std::end(kEases)) {
                return Fail(at + "/ease", "expected linear, step, in, out or in-out");
            }
            ease = known->second;
        }
        track->times.push_back(time);
        track->eases.push_back(ease);
    }
    return true;
}

// Appends to exactly one list: numbers for a float property, rotations for a rotation, vectors for
// position and scale.
bool SetParser::ParseKeyValue(const json& value, const std::string& where, AnimationTrack* track) {
    if (track->property == TrackProperty::Float) {
        float number = 0.0f;
        if (!ReadNumber(value, &number)) return Fail(where, "expected a number");
        track->numbers.push_back(number);
        return true;
    }
    glm::vec3 vector;
    if (!ReadVector(value, &vector)) return Fail(where, "expected [x, y, z]");
    if (track->property == TrackProperty::Rotation) {
        // The file gives three angles in degrees; they are converted once here, so sampling does
        // not have to do it.
        track->rotations.push_back(RotationFromEulerDegrees(vector));
    } else {
        track->vectors.push_back(vector);
    }
    return true;
}

// Checks the operation's name and that the arguments are strings, but not whether they suit the
// operation. A call that fails for that reason shows when the event fires, as a warning from
// Animator::FireEvent.
bool SetParser::ParseEvent(const json& node, const std::string& where, AnimationEvent* event) {
    if (!node.is_object()) return Fail(where, "expected an object");
    if (!CheckKeys(node, kEventKeys, where)) return false;
    auto time = node.find("time");
    if (time == node.end() || !ReadNumber(*time, &event->time) || event->time < 0.0f) {
        return Fail(where, "needs a \"time\" in seconds, 0 or more");
    }
    auto call = node.find("call");
    if (call == node.end() || !call->is_string() || call->get_ref<const std::string&>().empty()) {
        return Fail(where, "needs a \"call\": the name of an operation");
    }
    event->operation = call->get<std::string>();
    // Checked now, so a misspelt name shows when the set loads rather than when it plays.
    if (!operations_.Has(event->operation)) {
        return Fail(where + "/call", "no operation named '" + event->operation + "'");
    }
    if (auto args = node.find("args"); args != node.end()) {
        if (!args->is_array()) return Fail(where + "/args", "expected an array of strings");
        for (const json& arg : *args) {
            if (!arg.is_string()) return Fail(where + "/args", "expected an array of strings");
            event->args.push_back(arg.get<std::string>());
        }
    }
    return true;
}

// Turns names into indices, with nextNames in the same order as the states. A state may name
// itself or one that was read later; if it names itself, it starts again from 0 at its end,
// provided it has a length.
bool SetParser::LinkNextStates(const std::vector<std::string>& nextNames) {
    for (size_t i = 0; i < out_.states_.size(); ++i) {
        if (nextNames[i].empty()) continue;
        AnimationState& state = out_.states_[i];
        const std::string where = "states/" + state.name + "/next";
        if (state.loop) return Fail(where, "a looping state never ends, so it has no next state");
        state.next = out_.FindState(nextNames[i]);
        if (state.next < 0) return Fail(where, "no state named '" + nextNames[i] + "'");
    }
    return true;
}

// Follows the next states from each start for as long as they have no length. With A and B both of
// length 0, A to B to A is refused when A is met again; if B lasts 0.5 s the walk stops at B and
// the circle is allowed. A start that merely leads into such a circle is refused as well. Without
// this check PlayHead::Advance would never return.
bool SetParser::CheckZeroLengthCircles() {
    // Going round states of no length would never use up a frame's time.
    const auto& states = out_.states_;
    for (size_t start = 0; start < states.size(); ++start) {
        std::vector<bool> seen(states.size(), false);
        for (int at = static_cast<int>(start); at >= 0 && states[at].length <= 0.0f;
             at = states[at].next) {
            if (seen[at]) {
                return Fail("states/" + states[start].name + "/next",
                            "its next states come back to it without taking any time");
            }
            seen[at] = true;
        }
    }
    return true;
}

// Gives each part one byte with a bit for position, rotation and scale: driven_ holds it for each
// state, drivenByAny_ joins the states together. If Run moves and turns a part and Idle only moves
// it, the rotation bit is in drivenByAny_ but not in Idle's byte, and that difference is what
// PoseBinding::RestoreUndriven puts back.
void SetParser::CollectDrivenValues() {
    const size_t parts = out_.partPaths_.size();
    out_.drivenByAny_.assign(parts, 0);
    out_.driven_.assign(out_.states_.size(), std::vector<uint8_t>(parts, 0));
    for (size_t s = 0; s < out_.states_.size(); ++s) {
        for (const AnimationTrack& track : out_.states_[s].tracks) {
            uint8_t bit = 0;
            switch (track.property) {
                case TrackProperty::Position:
                    bit = AnimationSet::kDrivesPosition;
                    break;
                case TrackProperty::Rotation:
                    bit = AnimationSet::kDrivesRotation;
                    break;
                case TrackProperty::Scale:
                    bit = AnimationSet::kDrivesScale;
                    break;
                // Float tracks set no bit, so a float property keeps its last value when the next
                // state does not drive it.
                case TrackProperty::Float:
                    break;
            }
            out_.driven_[s][track.part] |= bit;
            out_.drivenByAny_[track.part] |= bit;
        }
    }
}

// The index offered to emplace is the current number of paths, and it is kept only if the path is
// new. The first path gets 0, a second one 1, and the first one again gets 0. The map and the list
// agree because the set starts empty.
int SetParser::PartIndex(const std::string& path) {
    auto [at, added] = parts_.emplace(path, static_cast<int>(out_.partPaths_.size()));
    if (added) out_.partPaths_.push_back(path);
    return at->second;
}

// One channel stands for one property on one part, shared by the states that drive it, so
// PoseBinding looks up its target component once. Properties are compared by pointer, not by name.
int SetParser::FloatChannelIndex(int part,
                                 const std::shared_ptr<const AnimatableProperty>& property) {
    auto& channels = out_.floatChannels_;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (channels[i].part == part && channels[i].property == property) {
            return static_cast<int>(i);
        }
    }
    channels.push_back({part, property});
    return static_cast<int>(channels.size()) - 1;
}

// The set has to be empty at the start, because state and part indices are counted from the
// beginning of its lists.
bool ParseAnimationSet(const nlohmann::json& data, const Operations& operations,
                       const AnimatableProperties& properties, AnimationSet* out,
                       std::string* error) {
    SetParser parser(*out, operations, properties, error);
    return parser.Parse(data);
}

}  // namespace engine::internal
