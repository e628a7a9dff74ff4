// The world beyond the track: floating islands, hills, clouds, trees and toys, each kind one small
// look (an object template of mesh renderers) copied to many places from a compact list. The
// copies are made once, when the stage starts, under this object. Scenery has no physics, so it
// never changes the play; the renderer draws all copies of a mesh in one call, so a stage's
// hundreds of pieces cost a few draw calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/resources/field_context.h"
#include "engine/resources/template.h"
#include "engine/scene/component.h"

namespace game {

class Scenery : public engine::Component {
public:
    ENGINE_COMPONENT(Scenery, engine::Component)
    // Where one copy goes, in this object's space: turned about the up axis by yaw degrees.
    struct Placement {
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        float yaw = 0.0f;
    };
    struct Piece {
        std::shared_ptr<engine::Template> look;
        std::vector<Placement> at;
    };

    std::vector<Piece> pieces;

    // Makes every piece's copies (once; later calls do nothing). Returns the copies made.
    size_t Build();

protected:
    void OnStart() override { Build(); }

private:
    bool built_ = false;
};

// The "pieces" field: [{"look": {object template}, "at": [[x, y, z, s], [x, y, z, s, yaw],
// [x, y, z, sx, sy, sz, yaw], ...]}, ...]; false (with *error) for anything else.
bool ReadSceneryPieces(Scenery& scenery, const nlohmann::json& value,
                       const engine::FieldContext& context, std::string* error);

}  // namespace game
