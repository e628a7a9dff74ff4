/*
 * Reads lists of scenery pieces from JSON and places a copy of each piece's template at every one
 * of its placements. ReadSceneryPieces has to fill the pieces before Build runs, because Build
 * works only once per component.
 */
#include "game/level/scenery.h"

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/scene/object.h"

namespace game {

namespace {

// [x, y, z, s], [x, y, z, s, yaw] or [x, y, z, sx, sy, sz, yaw].
bool ReadPlacement(const nlohmann::json& value, Scenery::Placement* out) {
    // The number of elements selects the form: [1, 0, 2, 3, 90] is uniform scale 3 with yaw 90,
    // while seven numbers give a scale per axis. All checks come before the first write, so a
    // rejected value leaves out untouched.
    if (!value.is_array()) return false;
    const size_t count = value.size();
    if (count != 4 && count != 5 && count != 7) return false;
    for (const nlohmann::json& number : value) {
        if (!number.is_number()) return false;
    }
    auto at = [&](size_t i) { return value[i].get<float>(); };
    out->position = {at(0), at(1), at(2)};
    out->scale = count == 7 ? glm::vec3(at(3), at(4), at(5)) : glm::vec3(at(3));
    out->yaw = count == 4 ? 0.0f : at(count - 1);
    return true;
}

}  // namespace

size_t Scenery::Build() {
    // A second call makes nothing and returns 0, even if pieces has changed since.
    if (built_) return 0;
    built_ = true;
    size_t made = 0;
    for (const Piece& piece : pieces) {
        if (!piece.look) continue;
        for (const Placement& place : piece.at) {
            // Copies are children of this object, so the placements are relative to it.
            engine::Object* copy = piece.look->Instantiate(scene(), &object());
            if (!copy) continue;
            engine::Transform& t = copy->transform();
            t.SetLocalPosition(place.position);
            t.SetLocalScale(place.scale);
            t.SetLocalEulerAngles({0.0f, place.yaw, 0.0f});
            ++made;
        }
    }
    return made;
}

bool ReadSceneryPieces(Scenery& scenery, const nlohmann::json& value,
                       const engine::FieldContext& context, std::string* error) {
    // The comma operator stores the message and then yields false; error must therefore not be
    // null.
    if (!value.is_array()) return *error = "pieces must be a list", false;
    // Collected in a local list and moved over only at the end, so one bad entry leaves the
    // scenery's earlier pieces as they were. Empty lists are accepted.
    std::vector<Scenery::Piece> pieces;
    for (const nlohmann::json& entry : value) {
        if (!entry.is_object() || !entry.contains("look") || !entry.contains("at") ||
            !entry["at"].is_array()) {
            return *error = "a piece must be {\"look\": {...}, \"at\": [...]}", false;
        }
        Scenery::Piece piece;
        std::string why;
        piece.look = engine::Template::FromJson(entry["look"], context.resources(), &why);
        if (!piece.look) return *error = "a piece's look: " + why, false;
        for (const nlohmann::json& place : entry["at"]) {
            Scenery::Placement placement;
            if (!ReadPlacement(place, &placement)) {
                return *error =
                           "a placement must be [x, y, z, s], [x, y, z, s, yaw] or "
                           "[x, y, z, sx, sy, sz, yaw]",
                       false;
            }
            piece.at.push_back(placement);
        }
        pieces.push_back(std::move(piece));
    }
    scenery.pieces = std::move(pieces);
    return true;
}

}  // namespace game
