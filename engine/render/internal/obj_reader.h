// Wavefront OBJ text to mesh data (the subset the game's mesh files use; see Mesh::FromObj).
#pragma once

#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine::render::detail {

// False (with *error naming the line) when the text is malformed or has no triangles.
bool ReadObj(std::string_view text, MeshData* out, std::string* error);

}  // namespace engine::render::detail
