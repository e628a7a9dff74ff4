// The frame builder keeps what it worked out of each renderer between frames: a change made to a
// renderer after it was first drawn (its look, its shape, its shadow, its place in the list) must
// still reach the next frame, and the culling done four spheres at a time must answer as the
// one-sphere tests do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/internal/frustum.h"
#include "engine/render/internal/shadow_fit.h"
#include "engine/render/internal/sphere_lanes.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_backend.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

// Counts as the null backend does and keeps a copy of the last frame's instances and batches.
class FrameCopy : public engine::RenderBackend {
public:
    std::vector<engine::InstanceData> instances;
    std::vector<engine::DrawBatch> sceneBatches;
    std::vector<engine::DrawBatch> shadowBatches;

    std::string name() const override { return "copy"; }
    bool CanReadPixels() const override { return false; }
    engine::FrameStats Render(const engine::RenderFrame& frame) override {
        instances = frame.instances;
        sceneBatches = frame.sceneBatches;
        shadowBatches = frame.shadowBatches;
        return engine::CountDraws(frame);
    }
    bool ReadPixels(engine::Image*) override { return false; }
};

class KeptFrameTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto copy = std::make_unique<FrameCopy>();
        copy_ = copy.get();
        renderer().SetBackend(std::move(copy));
        PlaceCamera({0, 2, -6}, {15, 0, 0});
    }

    const FrameCopy& Draw() {
        engine().RunFrame(1.0 / 60.0);
        return *copy_;
    }

    // The scene instance with this base colour, or null.
    static const engine::InstanceData* SceneInstanceOf(const FrameCopy& frame,
                                                       const glm::vec3& colour) {
        for (const engine::DrawBatch& batch : frame.sceneBatches) {
            for (uint32_t i = 0; i < batch.instanceCount; ++i) {
                const engine::InstanceData& d = frame.instances[batch.firstInstance + i];
                if (glm::vec3(d.color) == colour) return &d;
            }
        }
        return nullptr;
    }

    // The mesh of the scene batch holding the instance of this base colour.
    static engine::MeshId BatchOf(const FrameCopy& frame, const glm::vec3& colour) {
        const engine::InstanceData* d = SceneInstanceOf(frame, colour);
        for (const engine::DrawBatch& batch : frame.sceneBatches) {
            const engine::InstanceData* first = &frame.instances[batch.firstInstance];
            if (d >= first && d < first + batch.instanceCount) return batch.mesh;
        }
        return {};
    }

    FrameCopy* copy_ = nullptr;
};

TEST_F(KeptFrameTest, AChangeAfterTheFirstFrameReachesTheNext) {
    const glm::vec3 before{1, 0, 0};
    const glm::vec3 after{0, 0, 1};
    using Step = void (*)(engine::MeshRenderer & changed, engine::MeshRenderer & other);
    struct Case {
        const char* what;
        // Changes `changed` (drawn once already); `other` is another renderer drawn with it.
        Step change;
        bool recoloured;        // whether the change gives `changed` the colour `after`
        Step before = nullptr;  // done a frame before the change
    };
    const Case cases[] = {
        {"recoloured",
         [](engine::MeshRenderer& r, engine::MeshRenderer&) {
             r.SetColor({0, 0, 1});
         },
         true},
        {"recoloured while switched off",
         [](engine::MeshRenderer& r, engine::MeshRenderer&) {
             r.SetEnabled(false);
             r.SetColor({0, 0, 1});
             r.SetEnabled(true);
         },
         true},
        {"moved to another slot of the list, then recoloured",
         [](engine::MeshRenderer& r, engine::MeshRenderer&) {
             r.SetColor({0, 0, 1});
         },
         true,
         [](engine::MeshRenderer&, engine::MeshRenderer& other) {
             other.scene().Destroy(other.object());
         }},
        {"given another shape",
         [](engine::MeshRenderer& r, engine::MeshRenderer&) {
             r.SetShape(engine::MeshShape::Capsule);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Listed first, so that removing `other` after it moves it into other's slot.
        engine::MeshRenderer& other =
            Place(engine::MeshShape::Box, {-1, 0, 0}, glm::vec3(1), {0, 1, 0});
        engine::MeshRenderer& changed =
            Place(engine::MeshShape::Sphere, {1, 0, 0}, glm::vec3(1), before);
        const FrameCopy& first = Draw();
        ASSERT_NE(SceneInstanceOf(first, before), nullptr);
        const engine::MeshId sphere = BatchOf(first, before);
        if (c.before) {
            c.before(changed, other);
            ASSERT_NE(SceneInstanceOf(Draw(), before), nullptr);
        }

        c.change(changed, other);
        const FrameCopy& next = Draw();
        const glm::vec3 colour = c.recoloured ? after : before;
        EXPECT_EQ(SceneInstanceOf(next, c.recoloured ? before : after), nullptr);
        EXPECT_NE(SceneInstanceOf(next, colour), nullptr);
        if (!c.recoloured) {
            EXPECT_NE(BatchOf(next, colour), sphere) << "drawn with its old shape";
        }
    }
}

TEST_F(KeptFrameTest, ARendererThatStopsCastingLeavesTheShadowPass) {
    engine::MeshRenderer& shape =
        Place(engine::MeshShape::Sphere, {0, 0, 0}, glm::vec3(1), {1, 0, 0});
    EXPECT_EQ(Draw().shadowBatches.size(), 1u);
    engine::Material material = shape.material();
    material.castShadows = false;
    ASSERT_TRUE(shape.SetMaterial(material));
    EXPECT_TRUE(Draw().shadowBatches.empty());
    EXPECT_EQ(copy_->sceneBatches.size(), 1u);
}

TEST_F(KeptFrameTest, AMovedRendererIsDrawnWhereItIsNow) {
    engine::MeshRenderer& shape =
        Place(engine::MeshShape::Sphere, {0, 0, 0}, glm::vec3(1), {1, 0, 0});
    Draw();
    shape.transform().SetLocalPosition({0.5f, 0.25f, 1});
    const engine::InstanceData* drawn = SceneInstanceOf(Draw(), {1, 0, 0});
    ASSERT_NE(drawn, nullptr);
    // The world matrix's translation column, as its rows' last values.
    EXPECT_EQ(drawn->modelRows[0].w, 0.5f);
    EXPECT_EQ(drawn->modelRows[1].w, 0.25f);
    EXPECT_EQ(drawn->modelRows[2].w, 1.0f);
}

// Spheres around a view's and a shadow box's edges: exactly on a plane, just either side of it,
// huge, of no size, and scattered, in counts that do not fill the last group of four.
std::vector<glm::vec4> TestSpheres(const engine::render::detail::FrustumPlanes& planes) {
    std::vector<glm::vec4> spheres = {{0, 0, 5, 1},   {0, 0, -5, 1},  {0, 0, 0, 0},
                                      {0, 0, 500, 0}, {0, 0, 5, 1e6}, {40, 0, 5, 0.5f}};
    for (const glm::vec4& p : planes) {
        // A point on the plane, and spheres touching it from outside.
        const glm::vec3 normal(p);
        const glm::vec3 on = -p.w * normal;
        for (float r : {0.0f, 0.5f}) {
            spheres.push_back({on - r * normal, r});
            spheres.push_back({on - std::nextafter(r, 1.0f) * normal, r});
        }
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-60.0f, 60.0f), size(0.0f, 4.0f);
    for (int i = 0; i < 203; ++i)
        spheres.push_back({place(random), place(random), place(random), size(random)});
    return spheres;
}

TEST(SphereLanes, CullingFourAtATimeAnswersAsOneAtATime) {
    using namespace engine::render::detail;
    const glm::mat4 viewProjection =
        glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f) *
        glm::lookAt(glm::vec3(0, 2, -6), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
    const FrustumPlanes planes = PlanesOf(viewProjection);
    ShadowView view;
    view.aspect = 0.5625f;
    view.cameraToWorld =
        glm::inverse(glm::lookAt(glm::vec3(0, 2, -6), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0)));
    const ShadowVolume shadow(view, glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f)), {});
    const std::vector<glm::vec4> all = TestSpheres(planes);
    for (size_t count : {size_t{1}, size_t{4}, size_t{7}, all.size()}) {
        SCOPED_TRACE(count);
        std::vector<SphereLanes> lanes;
        SizeSphereLanes(lanes, count);
        for (size_t i = 0; i < count; ++i)
            SetSphere(lanes, i, glm::vec3(all[i]), all[i].w);
        std::vector<uint8_t> seen(lanes.size() * kLaneCount);
        std::vector<uint8_t> casts(seen.size(), 1);
        SpheresInFrustum(planes, lanes.data(), count, seen.data());
        shadow.KeepTouching(lanes.data(), count, casts.data());
        int seenCount = 0, castCount = 0;
        for (size_t i = 0; i < count; ++i) {
            const glm::vec3 centre(all[i]);
            EXPECT_EQ(seen[i] == 1, SphereInFrustum(planes, centre, all[i].w)) << i;
            EXPECT_EQ(casts[i] == 1, shadow.Touches(centre, all[i].w)) << i;
            seenCount += seen[i];
            castCount += casts[i];
        }
        if (count == all.size()) {
            // Both answers occur, so agreeing is not agreeing on "all" or "none".
            EXPECT_GT(seenCount, 0);
            EXPECT_LT(seenCount, static_cast<int>(count));
            EXPECT_GT(castCount, 0);
            EXPECT_LT(castCount, static_cast<int>(count));
        }
    }
}

}  // namespace
}  // namespace render_test
