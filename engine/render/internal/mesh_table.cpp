// The renderer's mesh table; see mesh_table.h.
#include "engine/render/internal/mesh_table.h"

#include "engine/render/mesh_renderer.h"

namespace engine::render::detail {

// Ids are stored at each shape's enum value, the index Resolve looks them up by.
MeshTable::MeshTable() {
    for (size_t i = 0; i < kShapeCount; ++i) {
        shapes_[i] = BuiltinMesh(static_cast<MeshShape>(i));
        shapeIds_[i] = library_.Add(shapes_[i]);
    }
}

MeshTable::Entry MeshTable::Resolve(const MeshRenderer& renderer) {
    const std::shared_ptr<const Mesh>& mesh = renderer.mesh();
    if (!mesh) {
        const size_t shape = static_cast<size_t>(renderer.shape());
        return {shapeIds_[shape], shapes_[shape].get()};
    }
    const std::shared_ptr<const MeshData>& data = mesh->sharedData();
    auto found = files_.find(data.get());
    // The same address may be new data once old data is gone: check the entry still holds it.
    if (found != files_.end() && library_.Find(found->second) != data) {
        // Removed from the library first, since the id is read from the map entry erased next.
        Remove(found->second);
        files_.erase(found);
        found = files_.end();
    }
    if (found == files_.end()) found = files_.emplace(data.get(), library_.Add(data)).first;
    return {found->second, data.get()};
}

void MeshTable::DropUnused() {
    for (auto at = files_.begin(); at != files_.end();) {
        if (library_.Find(at->second)) {
            ++at;
            continue;
        }
        Remove(at->second);
        // erase returns the following entry, so the loop must not step again here.
        at = files_.erase(at);
    }
}

// Every removal goes through here, because the new epoch is what makes FrameBuilder::Collect
// resolve all its slots again instead of using kept mesh pointers and ids.
void MeshTable::Remove(MeshId id) {
    library_.Remove(id);
    ++epoch_;
}

}  // namespace engine::render::detail
