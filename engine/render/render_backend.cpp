// Mesh library and draw counting; see render_backend.h.
#include "engine/render/render_backend.h"

#include "engine/ui/draw_list.h"

namespace engine {

// Keeps the table from mesh ids to mesh data, and works out the draw calls and triangles of a
// frame without a graphics API. The table holds weak pointers, so an id can still be live after
// its data has gone. CountDraws looks up the mesh of each shadow and scene batch there and skips a
// batch that has nothing to draw.
MeshId MeshLibrary::Add(const std::shared_ptr<const MeshData>& data) {
    return meshes_.Insert(data);
}

void MeshLibrary::Remove(MeshId id) {
    meshes_.Erase(id);
}

std::shared_ptr<const MeshData> MeshLibrary::Find(MeshId id) const {
    const std::weak_ptr<const MeshData>* entry = meshes_.Find(id);
    // Locking gives the caller a strong reference, so the data cannot disappear while it is being
    // used.
    return entry ? entry->lock() : nullptr;
}

namespace {

void CountUiDraws(const RenderFrame& frame, FrameStats* stats) {
    if (!frame.ui) return;
    for (const UiBatch& batch : frame.ui->batches()) {
        if (batch.indexCount == 0) continue;
        ++stats->uiDrawCalls;
        ++stats->drawCalls;
        stats->triangles += batch.indexCount / 3;
    }
}

}  // namespace

FrameStats CountDraws(const RenderFrame& frame) {
    FrameStats stats;
    CountUiDraws(frame, &stats);
    // The UI is counted before this exit because it is drawn even without a camera.
    if (!frame.hasCamera || !frame.meshes) return stats;
    auto count = [&](const std::vector<DrawBatch>& batches) {
        for (const DrawBatch& batch : batches) {
            std::shared_ptr<const MeshData> mesh = frame.meshes->Find(batch.mesh);
            if (!mesh || batch.instanceCount == 0) continue;
            ++stats.drawCalls;
            // A mesh of 12 triangles in a batch of 100 instances adds one draw call and 1200
            // triangles.
            stats.triangles += static_cast<int64_t>(mesh->triangleCount()) * batch.instanceCount;
        }
    };
    if (frame.shadow.enabled) count(frame.shadowBatches);
    count(frame.sceneBatches);
    if (!frame.flat) {
        stats.drawCalls += 1;  // the sky: one full-screen triangle
        stats.triangles += 1;
    }
    for (const GlyphBatch& batch : frame.glyphBatches) {
        // A batch that runs past the end of the glyph list is dropped whole, not shortened: with
        // 10 glyphs, first 8 and count 4 reach 12, so none of it counts.
        if (!batch.font || batch.count == 0 || batch.first + batch.count > frame.glyphs.size())
            continue;
        ++stats.drawCalls;
        stats.triangles += 2 * static_cast<int64_t>(batch.count);
    }
    for (const ParticleBatch& batch : frame.particleBatches) {
        if (batch.count == 0 || batch.first + batch.count > frame.particles.size()) continue;
        ++stats.drawCalls;
        // Ten cubes add 120 triangles and ten quads add 20, each as a single draw call.
        stats.triangles += ParticleTriangles(batch.shape) * batch.count;
    }
    return stats;
}

}  // namespace engine
