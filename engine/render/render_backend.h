// The drawing interface. The renderer prepares each frame without any graphics API (which meshes
// to draw where, seen from where, lit how, in how many batches) and hands it to a backend: OpenGL
// ES 3 (engine/backends/gl, its own library) or the null backend, which draws nothing but counts
// the same draw calls, so the whole game runs headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/handle.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

namespace engine {

class FontAtlas;
class UiDrawList;

struct MeshTag {};
using MeshId = GenerationalId<MeshTag>;

// The meshes frames refer to, by generational id. Entries do not own their data: the built-in
// shapes live for the program, data-file meshes as long as something draws them. A backend
// uploads a mesh the first time it meets its id and drops its copy once the id is stale.
class MeshLibrary {
public:
    MeshId Add(const std::shared_ptr<const MeshData>& data);
    void Remove(MeshId id);
    // The data while it is alive; none for a stale id or data that is gone.
    std::shared_ptr<const MeshData> Find(MeshId id) const;
    bool IsLive(MeshId id) const { return meshes_.Find(id) != nullptr; }

private:
    SlotTable<MeshTag, std::weak_ptr<const MeshData>> meshes_;
};

// One drawn object's values, laid out as the shaders read them (seven vec4 attributes).
struct InstanceData {
    glm::vec4 modelRows[3];  // the top three rows of the world matrix
    glm::vec4 color;         // rgb base colour, a = pattern scale
    glm::vec4 secondColor;   // rgb second colour, a = pattern (its number)
    glm::vec4 surface;       // gloss, metallic, flat shading (0/1), receives shadows (0/1)
    glm::vec4 emission;      // rgb glow (colour x strength), a unused
};
static_assert(sizeof(InstanceData) == 7 * sizeof(glm::vec4));

// frame.instances [firstInstance, firstInstance + instanceCount) drawn with one mesh, in one
// draw call.
struct DrawBatch {
    MeshId mesh;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

// One drawn particle, laid out as the particle shaders read it (four vec4 attributes).
struct ParticleInstance {
    glm::vec4 positionSize;  // world position, size across
    glm::vec4 color;         // linear rgb (the particle's times its system's base colour), alpha
    glm::vec4 axisRotation;  // unit world axis the flat and solid looks turn about, radians
    glm::vec4 look;          // ParticleLook as a number, emissive, 0, 0
};
static_assert(sizeof(ParticleInstance) == 4 * sizeof(glm::vec4));

// Quads: puffs, sparks and confetti, far to near, in one call. Cubes: debris, in one call.
enum class ParticleShape : uint8_t { Quads, Cubes };

// frame.particles [first, first + count) drawn in one call.
struct ParticleBatch {
    ParticleShape shape = ParticleShape::Quads;
    uint32_t first = 0;
    uint32_t count = 0;
};

// Triangles one particle of the shape takes.
constexpr int64_t ParticleTriangles(ParticleShape shape) {
    return shape == ParticleShape::Cubes ? 12 : 2;
}

// One glyph quad of world text, its corners in world space (six vec4 attributes).
struct GlyphInstance {
    glm::vec4
        corner;       // xyz: the quad's top-left corner; w: distance texels per unit of atlas value
    glm::vec4 edgeX;  // xyz: from the top-left to the top-right corner; w: outline, in texels
    glm::vec4 edgeY;  // xyz: from the top-left to the bottom-left corner; w: bold, in texels
    glm::vec4 uvRect;   // atlas rectangle: u, v of the top-left corner, then of the bottom-right
    glm::vec4 color;    // fill: display rgb, alpha
    glm::vec4 outline;  // outline: display rgb, alpha
};
static_assert(sizeof(GlyphInstance) == 6 * sizeof(glm::vec4));

// frame.glyphs [first, first + count), all from one font's atlas, drawn in one call.
struct GlyphBatch {
    std::shared_ptr<const FontAtlas> font;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct FrameCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    // Height of the horizon line on screen, -1 (bottom edge) to 1 (top edge); may lie beyond.
    float horizonY = 0.0f;
};

struct FrameLight {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels, unit length
    glm::vec3 color{1.0f};                   // linear colour times intensity
};

struct FrameShadow {
    bool enabled = false;
    glm::mat4 viewProjection{1.0f};  // world to the shadow map's clip space
    int mapSize = 1024;
    float strength = 1.0f;   // 0 = no darkening, 1 = only ambient light in shadow
    float softness = 1.5f;   // filter spread in texels
    float fadeStart = 0.0f;  // distance from the camera where shadows start fading out
    float fadeEnd = 0.0f;    // and where they are gone
};

struct RenderFrame {
    int outputWidth = 0;  // the picture's size
    int outputHeight = 0;
    int width = 0;  // the resolution drawn at, scaled up to the output
    int height = 0;
    int samples = 1;
    bool hasCamera = false;  // without a camera nothing is drawn and the picture is black
    FrameCamera camera;
    SkyMaterial sky;
    FogSettings fog;
    float ambientStrength = 0.5f;
    FrameLight light;
    FrameShadow shadow;
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> shadowBatches;  // shadow casters, drawn into the shadow map
    std::vector<DrawBatch> sceneBatches;   // what the camera sees
    // Blended over the opaque scene, the sky and the text: debris first, then the quads far to
    // near.
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    // World text, blended after the sky and before the particles.
    std::vector<GlyphInstance> glyphs;
    std::vector<GlyphBatch> glyphBatches;
    const MeshLibrary* meshes = nullptr;
    // Drawn last, over the scaled-up picture at the output's resolution; null: no UI.
    const UiDrawList* ui = nullptr;
    // A flat picture (a mask, object ids): the scene batches drawn unlit in their instances'
    // base colours over black, nothing else (no shadows, sky, fog, text, particles or UI).
    bool flat = false;
};

// What drawing one frame took.
struct FrameStats {
    int drawCalls = 0;  // the UI's included
    int64_t triangles = 0;
    int uiDrawCalls = 0;
    int width = 0;  // render resolution
    int height = 0;
    float renderScale = 1.0f;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // A readable name: "null", or the GL renderer's name.
    virtual std::string name() const = 0;
    // Whether pictures can be read back (not from the null backend).
    virtual bool CanReadPixels() const = 0;
    // Draws the frame; returns the draw calls and triangles it issued.
    virtual FrameStats Render(const RenderFrame& frame) = 0;
    // The last frame's picture at output size; false when there is none.
    virtual bool ReadPixels(Image* out) = 0;
    // Waits until everything issued has been drawn (for measuring and pacing).
    virtual void Finish() {}
};

using RenderBackendFactory = std::function<std::unique_ptr<RenderBackend>()>;

// What a drawing backend issues for the frame: one draw call per shadow batch (when shadows are
// on) and per scene batch, one for the sky (not in a flat picture), one per text batch and one per
// particle batch; then one per batch of the UI's draw list, with or without a camera.
FrameStats CountDraws(const RenderFrame& frame);

// Draws nothing and counts as CountDraws does.
class NullRenderBackend : public RenderBackend {
public:
    std::string name() const override { return "null"; }
    bool CanReadPixels() const override { return false; }
    FrameStats Render(const RenderFrame& frame) override { return CountDraws(frame); }
    bool ReadPixels(Image*) override { return false; }
};

}  // namespace engine
