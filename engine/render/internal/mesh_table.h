// The renderer's meshes: the built-in shapes (kept for the renderer's life) and the data-file
// meshes its MeshRenderers name, each under an id of the frames' MeshLibrary.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "engine/render/render_backend.h"

namespace engine {
class MeshRenderer;
}

namespace engine::render::detail {

class MeshTable {
public:
    struct Entry {
        MeshId id;
        const MeshData* data = nullptr;
    };

    MeshTable();
    // The mesh the renderer draws, added to the library the first time it is met.
    Entry Resolve(const MeshRenderer& renderer);
    // Changes whenever an entry leaves the table (never 0): an entry resolved under the epoch of
    // now stays right while the renderer keeps its mesh.
    uint64_t epoch() const { return epoch_; }
    // Takes out the data-file meshes nothing holds any more.
    void DropUnused();
    const MeshLibrary& library() const { return library_; }

private:
    static constexpr size_t kShapeCount = 6;
    void Remove(MeshId id);

    MeshLibrary library_;
    std::array<std::shared_ptr<const MeshData>, kShapeCount> shapes_;
    std::array<MeshId, kShapeCount> shapeIds_;
    std::unordered_map<const MeshData*, MeshId> files_;
    uint64_t epoch_ = 1;
};

}  // namespace engine::render::detail
