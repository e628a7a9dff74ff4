// The OpenGL ES 3 backend: per frame, the shadow map (casters from the light), the scene at the
// render resolution (instanced batches, then the sky where nothing was drawn, then the blended
// world text and particles), and the picture resolved and scaled to the output, then the UI over
// it; a flat frame is only its scene batches in their plain colours. Counts every draw call it
// issues.
#include "engine/backends/gl/gl_backend.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/gl/internal/gl_objects.h"
#include "engine/backends/gl/internal/lighting_uniforms.h"
#include "engine/backends/gl/internal/particle_pass.h"
#include "engine/backends/gl/internal/shaders.h"
#include "engine/backends/gl/internal/text_pass.h"
#include "engine/backends/gl/internal/ui_pass.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using namespace render::gl;

// Turns each RenderFrame into a picture by refitting a small set of GL objects to it and running
// passes over them in a fixed order. CreateGlBackend hands out a backend only once Init has
// succeeded. Render then has PrepareTargets refit the render targets, uploads the frame's
// instances into one buffer, and the shadow, scene and flat passes draw ranges of it through
// DrawBatches. GL state is handed from pass to pass: Render sets the masks and the depth test,
// BeginScene binds the scene target, the later passes test against its depth, and Present leaves
// the output bound for the UI.
struct SceneUniforms {
    GLint viewProjection, shadowMatrix, shadowNormalOffset, cameraPosition;
    GLint shadowOn, shadowParams, shadowMap;
    LightingUniforms lighting;
};

// Init fills this by position, so the members must stay in the order in which it lists the
// locations.
struct SkyUniforms {
    GLint top, horizon, ground, horizonY;
};

// Owns its GL objects by bare id, which is why it cannot be copied: a second owner would delete
// the same ids again. The constructor only stores the context; Init makes everything that can
// fail.
class GlBackend : public RenderBackend {
public:
    explicit GlBackend(std::unique_ptr<GlContext> context) : context_(std::move(context)) {}
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    bool Init(std::string* error);
    std::string name() const override { return name_; }
    bool CanReadPixels() const override { return true; }
    FrameStats Render(const RenderFrame& frame) override;
    bool ReadPixels(Image* out) override;
    // Blocks until the GPU has carried out every command issued so far; does nothing when the
    // context cannot be made current.
    void Finish() override {
        if (context_->MakeCurrent()) glFinish();
    }

private:
    bool PrepareTargets(const RenderFrame& frame);
    // Framebuffer 0 is the window's picture; without a window the picture goes to output_, which
    // PrepareTargets keeps at the output size.
    GLuint OutputFramebuffer() const { return windowOutput_ ? 0 : output_.framebuffer; }
    void ShadowPass(const RenderFrame& frame, FrameStats* stats);
    void ScenePass(const RenderFrame& frame, FrameStats* stats);
    void FlatPass(const RenderFrame& frame, FrameStats* stats);
    void BeginScene(const RenderFrame& frame);
    void SkyPass(const RenderFrame& frame, FrameStats* stats);
    void Present(const RenderFrame& frame);
    void DrawBatches(const RenderFrame& frame, const std::vector<DrawBatch>& batches,
                     FrameStats* stats);
    void ClearOutput(const RenderFrame& frame);
    void WarnOnce(const std::string& message);
    // Warns (once) about a GL error, asking every frame. Where the question waits for the
    // drawing (a browser: one stalled a frame for 82 ms) only debug builds ask, every
    // kSeldomErrorCheck frames. GL keeps an error until asked, so none goes unseen there.
    void CheckErrors();
    // Whether new render targets are checked for completeness: wherever errors are asked for
    // (a check, like an error query, waits for the drawing where queries wait).
    bool verifyTargets() const { return errorCheckEvery_ != 0; }

    static constexpr int kSeldomErrorCheck = 60;
#ifdef NDEBUG
    static constexpr bool kAskWaitingContexts = false;
#else
    static constexpr bool kAskWaitingContexts = true;
#endif

    // Declared first, so it is destroyed last: the passes and the mesh cache below go while the
    // context still exists.
    std::unique_ptr<GlContext> context_;
    std::string name_;
    bool windowOutput_ = false;
    int maxSamples_ = 1;
    GLuint sceneProgram_ = 0;
    GLuint shadowProgram_ = 0;
    GLuint skyProgram_ = 0;
    GLuint flatProgram_ = 0;
    GLint flatViewProjection_ = -1;
    SceneUniforms scene_{};
    SkyUniforms sky_{};
    GLint shadowViewProjection_ = -1;
    // One buffer for all instances of a frame. Shadow and scene batches both pick their range from
    // it by firstInstance.
    GLuint instances_ = 0;
    // A vertex array with no attributes enabled, for the sky's draw, which reads no vertex data.
    GLuint emptyArray_ = 0;
    Target sceneTarget_;
    Target resolveTarget_;
    Target output_;
    Target shadowTarget_;
    MeshCache meshes_;
    ParticlePass particles_;
    TextPass texts_;
    UiPass ui_;
    // Size of the latest prepared output, kept because ReadPixels gets no frame to take it from.
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    bool hasPicture_ = false;
    // Shared by every kind of warning: after the first one all later messages are dropped, and
    // CheckErrors stops asking.
    bool warned_ = false;
    int errorCheckEvery_ = 1;     // frames between questions; 0: never asked
    int framesToErrorCheck_ = 0;  // the first frame is checked
};

// Makes everything that does not depend on a frame's size. It may stop half way: the ids not yet
// made are still 0, and the destructor skips those.
bool GlBackend::Init(std::string* error) {
    // The comma operator stores the message first and then yields false as the result; the other
    // early returns here use the same form.
    if (!context_->MakeCurrent()) return *error = "the GL context cannot be made current", false;
    windowOutput_ = context_->HasWindowFramebuffer();
    // Gives 1 (ask every frame) where asking costs no wait, otherwise 60 in debug builds and 0
    // (never) in release builds. verifyTargets reads the same value.
    errorCheckEvery_ = !context_->ErrorQueriesWait() ? 1
                       : kAskWaitingContexts         ? kSeldomErrorCheck
                                                     : 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Compares the first 11 characters only, so 3.0, 3.1 and 3.2 all pass while "OpenGL ES 2.0" is
    // refused. A null version, which GL returns on failure, is refused before the comparison.
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0)
        return *error = std::string("not an OpenGL ES 3 context: ") + (version ? version : "?"),
               false;
    name_ = std::string(version) + " (" + (renderer ? renderer : "?") + ")";
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    if (maxSamples_ < 1) maxSamples_ = 1;

    // Each build runs only if the one before it succeeded, so a non-zero flatProgram_ proves that
    // all four exist, and *error keeps the message of the one that failed.
    sceneProgram_ =
        BuildProgram(kSceneVertexShader, LitFragmentSource(kSceneFragmentShader).c_str(), error);
    if (sceneProgram_)
        shadowProgram_ = BuildProgram(kShadowVertexShader, kShadowFragmentShader, error);
    if (shadowProgram_) skyProgram_ = BuildProgram(kSkyVertexShader, kSkyFragmentShader, error);
    if (skyProgram_) flatProgram_ = BuildProgram(kFlatVertexShader, kFlatFragmentShader, error);
    if (!flatProgram_ || !particles_.Init(error) || !texts_.Init(error) || !ui_.Init(error))
        return false;

    // A uniform that the linked program does not use gives location -1, which the glUniform calls
    // silently ignore.
    auto at = [this](const char* uniform) { return glGetUniformLocation(sceneProgram_, uniform); };
    // Filled by position: the order here must match the members of SceneUniforms, or values land
    // in the wrong uniforms.
    scene_ = {at("uViewProjection"),     at("uShadowMatrix"),
              at("uShadowNormalOffset"), at("uCameraPosition"),
              at("uShadowOn"),           at("uShadowParams"),
              at("uShadowMap"),          LightingUniforms::Locate(sceneProgram_)};
    sky_ = {glGetUniformLocation(skyProgram_, "uTop"),
            glGetUniformLocation(skyProgram_, "uHorizon"),
            glGetUniformLocation(skyProgram_, "uGround"),
            glGetUniformLocation(skyProgram_, "uHorizonY")};
    shadowViewProjection_ = glGetUniformLocation(shadowProgram_, "uShadowViewProjection");
    flatViewProjection_ = glGetUniformLocation(flatProgram_, "uViewProjection");

    glGenBuffers(1, &instances_);
    glGenVertexArrays(1, &emptyArray_);
    // A shadow map exists even while shadows are off: the scene program always has one bound.
    if (!MakeShadowTarget(&shadowTarget_, 16, verifyTargets()))
        return *error = "no depth texture for shadows", false;
    // Catches an error from any of the calls above. It is asked once, also on contexts where the
    // per-frame question is turned off.
    return glGetError() == GL_NO_ERROR || (*error = "GL set-up failed", false);
}

// Runs before the members are destroyed, so context_ is still there to be made current; GL deletes
// need a current context.
GlBackend::~GlBackend() {
    if (!context_->MakeCurrent()) return;  // the objects go with the context
    meshes_.Clear();
    particles_.Release();
    texts_.Release();
    ui_.Release();
    for (Target* target : {&sceneTarget_, &resolveTarget_, &output_, &shadowTarget_})
        target->Release();
    if (instances_) glDeleteBuffers(1, &instances_);
    if (emptyArray_) glDeleteVertexArrays(1, &emptyArray_);
    for (GLuint program : {sceneProgram_, shadowProgram_, skyProgram_, flatProgram_}) {
        if (program) glDeleteProgram(program);
    }
}

void GlBackend::WarnOnce(const std::string& message) {
    if (warned_) return;
    warned_ = true;
    LogWarning("render: " + message);
}

// Remakes only the targets whose size or sample count no longer fits the frame, so a steady size
// allocates nothing. Returns false when a target made now fails its check.
bool GlBackend::PrepareTargets(const RenderFrame& frame) {
    // Clamped to 1..maxSamples_: a request of 0 becomes 1, and a request of 8 on a GPU that allows
    // 4 becomes 4.
    const int samples = std::min(std::max(frame.samples, 1), maxSamples_);
    bool ok = true;
    if (!sceneTarget_.Matches(frame.width, frame.height, samples))
        ok &= MakeColorTarget(&sceneTarget_, frame.width, frame.height, samples, true,
                              verifyTargets());
    const bool sameSize = frame.width == frame.outputWidth && frame.height == frame.outputHeight;
    // GL ES resolves a multisampled picture only between equal rectangles and matching formats, so
    // it cannot scale in the same blit or rely on the window's format. With 4 samples, 960x540
    // going to 1920x1080 is first resolved at 960x540; an offscreen output of equal size is
    // resolved directly by the last blit.
    const bool resolveFirst = samples > 1 && (!sameSize || windowOutput_);
    if (resolveFirst && !resolveTarget_.Matches(frame.width, frame.height, 1))
        ok &=
            MakeColorTarget(&resolveTarget_, frame.width, frame.height, 1, false, verifyTargets());
    // Present takes a non-zero resolve framebuffer as the sign to resolve first, so a leftover one
    // would cost a needless blit, possibly at an outdated size.
    if (!resolveFirst) resolveTarget_.Release();
    if (!windowOutput_ && !output_.Matches(frame.outputWidth, frame.outputHeight, 1))
        ok &= MakeColorTarget(&output_, frame.outputWidth, frame.outputHeight, 1, false,
                              verifyTargets());
    // With shadows off the map shrinks to 16x16, which frees a large one but still leaves a
    // texture for the scene program to bind.
    const int shadowSize = frame.shadow.enabled ? frame.shadow.mapSize : 16;
    if (shadowTarget_.width != shadowSize)
        ok &= MakeShadowTarget(&shadowTarget_, shadowSize, verifyTargets());
    outputWidth_ = frame.outputWidth;
    outputHeight_ = frame.outputHeight;
    return ok;
}

// Returns the counts of what was drawn; they stay at their initial values when the context, the
// output size or the targets stop the frame early.
FrameStats GlBackend::Render(const RenderFrame& frame) {
    FrameStats stats;
    if (!context_->MakeCurrent()) {
        WarnOnce("the GL context cannot be made current; nothing is drawn");
        return stats;
    }
    if (frame.outputWidth <= 0 || frame.outputHeight <= 0) return stats;
    if (!PrepareTargets(frame)) {
        WarnOnce("the render targets cannot be made; nothing is drawn");
        return stats;
    }
    // Without a camera or a mesh library there is no scene to show: the output becomes black with
    // only the UI over it.
    if (!frame.hasCamera || !frame.meshes) {
        ClearOutput(frame);
        if (frame.ui)
            ui_.Draw(*frame.ui, OutputFramebuffer(), frame.outputWidth, frame.outputHeight, &stats);
        return stats;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    if (!frame.instances.empty()) {
        // Specifies new storage each frame, so the driver need not wait for draws that still read
        // the previous contents. The buffer keeps its id, so the cached vertex arrays that point
        // at it stay usable.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.instances.size() * sizeof(InstanceData)),
                     frame.instances.data(), GL_STREAM_DRAW);
    }
    // The clears and blits that follow obey this state: a scissor would cut them, and a closed
    // depth or colour mask would leave old values in the targets.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (frame.flat) {
        FlatPass(frame, &stats);
    } else {
        // Must come before ScenePass, which samples the depth drawn here.
        if (frame.shadow.enabled) ShadowPass(frame, &stats);
        ScenePass(frame, &stats);
        // After the opaque batches, whose depth decides where the sky may appear, and before the
        // blended passes, which need the finished background beneath them.
        SkyPass(frame, &stats);
        texts_.Draw(frame, &stats);
        particles_.Draw(frame, &stats);
    }
    Present(frame);
    // After the scaling, at the output's resolution: text stays sharp at any render scale.
    if (frame.ui)
        ui_.Draw(*frame.ui, OutputFramebuffer(), frame.outputWidth, frame.outputHeight, &stats);
    // The element buffer binding belongs to the bound vertex array, so leaving a mesh's array
    // bound would let later code change it by accident.
    glBindVertexArray(0);
    // Once the frame's draws are issued, buffers of meshes that have left the library can go.
    meshes_.DropStale(*frame.meshes);
    hasPicture_ = true;
    CheckErrors();
    return stats;
}

void GlBackend::CheckErrors() {
    // The counter starts at 0, so the first drawn frame asks and sets it to errorCheckEvery_ - 1.
    // With 60 it becomes 59, the next 59 frames only count down, and frame 61 asks again; with 1
    // it stays at 0 and every drawn frame asks.
    if (warned_ || errorCheckEvery_ == 0 || framesToErrorCheck_-- > 0) return;
    framesToErrorCheck_ = errorCheckEvery_ - 1;
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", error);
        WarnOnce(std::string("GL error ") + code + " while drawing");
    }
}

// Draws with whatever program, framebuffer and state the calling pass has set. Batches without
// instances, or whose mesh the library does not know, are skipped and not counted.
void GlBackend::DrawBatches(const RenderFrame& frame, const std::vector<DrawBatch>& batches,
                            FrameStats* stats) {
    for (const DrawBatch& batch : batches) {
        if (batch.instanceCount == 0) continue;
        const MeshCache::Entry* mesh = meshes_.Get(*frame.meshes, batch.mesh, instances_);
        if (!mesh) continue;
        // Bound after Get, because Get leaves vertex array 0 bound whenever it uploads a mesh.
        glBindVertexArray(mesh->vertexArray);
        // ES 3.0 has no draw call with a first instance, so the attribute pointers are moved to
        // the batch's first one instead. This is needed for each batch, since the vertex array
        // remembers the pointers of its previous draw.
        BindInstances(instances_, batch.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
        ++stats->drawCalls;
        // A mesh of 36 indices drawn 5 times adds 12 * 5 = 60. The cast makes the product 64 bits
        // wide, so large instance counts do not overflow.
        stats->triangles += static_cast<int64_t>(mesh->indexCount / 3) * batch.instanceCount;
    }
}

// Fills the shadow map with the casters' depth as seen by the light; the target has no colour to
// write. Culling is left off, and BeginScene turns it on again.
void GlBackend::ShadowPass(const RenderFrame& frame, FrameStats* stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.framebuffer);
    glViewport(0, 0, shadowTarget_.width, shadowTarget_.height);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides cast: open meshes (planes) too. The offset keeps lit faces out of their own
    // shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE,
                       glm::value_ptr(frame.shadow.viewProjection));
    DrawBatches(frame, frame.shadowBatches, stats);
    // BeginScene does not touch the offset; left on, it would push back the depths of the scene as
    // well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The common start of FlatPass and ScenePass: binds and clears the scene target at the render
// resolution, which may differ from the output's. The depth clear works only because Render has
// opened the depth mask.
void GlBackend::BeginScene(const RenderFrame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.framebuffer);
    glViewport(0, 0, frame.width, frame.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LESS);
    // The projection keeps +x to the right of a camera looking down +z, which mirrors the
    // picture: outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
}

// No sky pass follows this one, so pixels without geometry keep the black of BeginScene's clear.
void GlBackend::FlatPass(const RenderFrame& frame, FrameStats* stats) {
    BeginScene(frame);
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(flatViewProjection_, 1, GL_FALSE,
                       glm::value_ptr(frame.camera.viewProjection));
    DrawBatches(frame, frame.sceneBatches, stats);
}

void GlBackend::ScenePass(const RenderFrame& frame, FrameStats* stats) {
    BeginScene(frame);
    glUseProgram(sceneProgram_);
    const FrameShadow& shadow = frame.shadow;
    // Maps clip space -1..1 to texture space 0..1 on all three axes. The scale applies first: -1
    // becomes -0.5 + 0.5 = 0, and 1 becomes 0.5 + 0.5 = 1. Depth needs it too, as it is compared
    // with stored values in 0..1.
    const glm::mat4 toTexture =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    const glm::mat4 shadowMatrix = toTexture * shadow.viewProjection;
    // World size of one shadow texel: the box's half width is 1 / |first row|.
    const glm::vec3 row0{shadow.viewProjection[0][0], shadow.viewProjection[1][0],
                         shadow.viewProjection[2][0]};
    // A box 40 units wide has a first row of length 1/20 = 0.05; with a 2048 map a texel covers 2
    // / (0.05 * 2048), about 0.0195 units. The normal offset below is 1.5 times that, so it
    // follows the map's resolution and the size of the box.
    const float texelWorld =
        shadow.enabled ? 2.0f / (glm::length(row0) * static_cast<float>(shadow.mapSize)) : 0.0f;
    glUniformMatrix4fv(scene_.viewProjection, 1, GL_FALSE,
                       glm::value_ptr(frame.camera.viewProjection));
    glUniformMatrix4fv(scene_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(scene_.shadowNormalOffset, 1.5f * texelWorld);
    glUniform3fv(scene_.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    scene_.lighting.Set(frame);
    glUniform1f(scene_.shadowOn, shadow.enabled ? 1.0f : 0.0f);
    // Dividing by the map size turns a softness counted in texels into texture coordinates; the
    // max avoids a division by zero when the size is 0.
    glUniform4f(scene_.shadowParams, shadow.strength,
                shadow.softness / static_cast<float>(std::max(shadow.mapSize, 1)), shadow.fadeStart,
                shadow.fadeEnd);
    glActiveTexture(GL_TEXTURE0);
    // Allowed only because BeginScene has bound another framebuffer: sampling a texture that is
    // attached to the current draw target is undefined.
    glBindTexture(GL_TEXTURE_2D, shadowTarget_.depthTexture);
    glUniform1i(scene_.shadowMap, 0);
    DrawBatches(frame, frame.sceneBatches, stats);
}

void GlBackend::SkyPass(const RenderFrame& frame, FrameStats* stats) {
    // The cleared depth is 1, so a sky fragment at the far plane is equal to it and passes here,
    // while GL_LESS would refuse it. Nearer geometry still hides the sky.
    glDepthFunc(GL_LEQUAL);
    // The sky leaves the depth buffer as the scene wrote it, for the passes that follow.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    glUniform3fv(sky_.top, 1, glm::value_ptr(frame.sky.top));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(frame.sky.horizon));
    glUniform3fv(sky_.ground, 1, glm::value_ptr(frame.sky.ground));
    glUniform1f(sky_.horizonY, frame.camera.horizonY);
    // Replaces the last mesh's vertex array, so none of its attributes feed this draw.
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    stats->triangles += 1;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Brings the scene target to the output in one or two blits. It comes after every pass that tests
// depth, because the depth contents are given up first.
void GlBackend::Present(const RenderFrame& frame) {
    // The depth buffer is not needed after the frame: tiled GPUs then skip writing it out.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.framebuffer);
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);

    GLuint source = sceneTarget_.framebuffer;
    // Set only when PrepareTargets found that resolving and the final copy cannot be one blit.
    // Both rectangles are equal here, as a multisampled source requires.
    if (resolveTarget_.framebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget_.framebuffer);
        glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveTarget_.framebuffer;
    }
    const bool sameSize = frame.width == frame.outputWidth && frame.height == frame.outputHeight;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, OutputFramebuffer());
    // Equal sizes copy texel for texel with GL_NEAREST, which a multisampled source also needs;
    // any other size, such as 1280x720 to 1920x1080, is smoothed with GL_LINEAR.
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.outputWidth, frame.outputHeight,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // Binds the output for both reading and drawing again, undoing the split bindings of the
    // blits.
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFramebuffer());
}

void GlBackend::ClearOutput(const RenderFrame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFramebuffer());
    glViewport(0, 0, frame.outputWidth, frame.outputHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A black picture counts as one too, so ReadPixels works after a frame without a camera.
    hasPicture_ = true;
}

// Copies the latest output into *out as tightly packed RGBA, top row first. Returns false and
// leaves *out alone when nothing has been drawn yet, or when the context or the read fails.
bool GlBackend::ReadPixels(Image* out) {
    if (!hasPicture_ || !context_->MakeCurrent()) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, OutputFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = static_cast<size_t>(outputWidth_) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(outputHeight_));
    glReadPixels(0, 0, outputWidth_, outputHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out->width = outputWidth_;
    out->height = outputHeight_;
    out->rgba.resize(bottomUp.size());
    for (int y = 0; y < outputHeight_; ++y) {
        // GL returns the bottom row first, so the rows are turned over: with a height of 3, row 0
        // of the image comes from row 2 of the buffer and row 2 from row 0.
        std::memcpy(out->rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(outputHeight_ - 1 - y) * row, row);
    }
    return true;
}

}  // namespace

// Works on whichever context is current and makes none current itself, so the caller has to do
// that first.
void StartGlPrograms() {
    // The sources exactly as Init builds them: a program is taken over only by its own sources.
    StartProgram(kSceneVertexShader, LitFragmentSource(kSceneFragmentShader).c_str());
    StartProgram(kShadowVertexShader, kShadowFragmentShader);
    StartProgram(kSkyVertexShader, kSkyFragmentShader);
    StartProgram(kFlatVertexShader, kFlatFragmentShader);
    ParticlePass::StartPrograms();
    TextPass::StartPrograms();
    UiPass::StartPrograms();
}

bool GlProgramsBuilt() {
    return StartedProgramsBuilt();
}

bool WaitForNextGlProgram() {
    return WaitForNextStartedProgram();
}

size_t GlProgramsNotTakenOver() {
    return StartedProgramsLeft();
}

// Takes over the context in every case, so it is destroyed along with the backend when set-up
// fails.
std::unique_ptr<RenderBackend> CreateGlBackend(std::unique_ptr<GlContext> context,
                                               std::string* error) {
    if (!context) return *error = "no GL context", nullptr;
    auto backend = std::make_unique<GlBackend>(std::move(context));
    // On failure the backend's destructor releases whatever Init had already made.
    if (!backend->Init(error)) return nullptr;
    return backend;
}

}  // namespace engine
