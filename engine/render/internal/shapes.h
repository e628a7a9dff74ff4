// Generators of the built-in meshes; see MeshShape in mesh.h for their sizes.
#pragma once

#include "engine/render/mesh.h"

namespace engine::render::detail {

MeshData MakeSphere(int segments, int rings);
MeshData MakeBox();
// A unit box whose edges and corners are rounded with the given radius.
MeshData MakeRoundedBox(float radius, int edgeSteps);
MeshData MakeCylinder(int segments);
MeshData MakeCapsule(int segments, int capRings);
MeshData MakePlane();

}  // namespace engine::render::detail
