// Meshes: every built-in shape has its documented size with triangles and normals facing
// outwards (the scene pass culls the rest), OBJ text is read in its usual forms and malformed
// text is refused naming the line, and mesh files are drawn by resource path.
#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/builtin_types.h"
#include "engine/render/mesh.h"
#include "engine/resources/template.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

// Checks mesh data at three levels. The built-in shapes are measured straight from their vertices:
// ExtentOf gives the box around them, and a walk over the index list compares winding and normals
// with the outward direction. The OBJ tests feed short texts to Mesh::FromObj, which gives a mesh,
// or null and an error string. The file tests run an engine of their own: Load builds a JSON
// template, instantiates it in the scene and hands back its MeshRenderer, whose mesh, frame counts
// and log messages are then read.
struct Extent {
    glm::vec3 low{1e9f};
    glm::vec3 high{-1e9f};
};

// Starts from an inside-out box, so the first vertex sets both corners. With no vertices low stays
// at 1e9 and high at -1e9, which fails the size checks.
Extent ExtentOf(const engine::MeshData& mesh) {
    Extent e;
    for (const engine::MeshVertex& v : mesh.vertices) {
        e.low = glm::min(e.low, v.position);
        e.high = glm::max(e.high, v.position);
    }
    return e;
}

TEST(BuiltinMesh, EveryShapeHasItsSizeAndFacesOutwards) {
    struct Case {
        engine::MeshShape shape;
        glm::vec3 size;
        float boundsRadius;
    };
    // The radius reaches from the origin to the farthest point: half the diagonal for the box
    // (sqrt(3) / 2 = 0.866), sqrt(0.5 * 0.5 + 0.5 * 0.5) = 0.707 for the cylinder's rim and the
    // plane's corner, half the height for the capsule. Rounding the corners pulls the rounded box
    // in to 0.78.
    const Case cases[] = {
        {engine::MeshShape::Sphere, {1, 1, 1}, 0.5f},
        {engine::MeshShape::Box, {1, 1, 1}, 0.866f},
        {engine::MeshShape::RoundedBox, {1, 1, 1}, 0.78f},
        {engine::MeshShape::Cylinder, {1, 1, 1}, 0.707f},
        {engine::MeshShape::Capsule, {1, 2, 1}, 1.0f},
        {engine::MeshShape::Plane, {1, 0, 1}, 0.707f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::MeshShapeName(c.shape)));
        const engine::MeshData& mesh = *engine::BuiltinMesh(c.shape);
        ASSERT_GT(mesh.triangleCount(), 0u);
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        const Extent e = ExtentOf(mesh);
        for (int axis = 0; axis < 3; ++axis) {
            // Shapes are centred on the origin, so an axis runs from minus half to plus half the
            // size: the capsule's y from -1 to 1, the plane's from 0 to 0.
            EXPECT_NEAR(e.low[axis], -c.size[axis] / 2, 1e-4f) << axis;
            EXPECT_NEAR(e.high[axis], c.size[axis] / 2, 1e-4f) << axis;
        }
        EXPECT_NEAR(mesh.boundsRadius, c.boundsRadius, 0.01f);
        for (const engine::MeshVertex& v : mesh.vertices)
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // All shapes are convex around their origin (the plane faces up): a face's winding and
        // its vertices' normals point away from the middle.
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            ASSERT_LT(mesh.indices[t + 2], mesh.vertices.size());
            const engine::MeshVertex& a = mesh.vertices[mesh.indices[t]];
            const engine::MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
            const engine::MeshVertex& d = mesh.vertices[mesh.indices[t + 2]];
            // Counter-clockwise corners give a cross product towards the viewer: edges (1, 0, 0)
            // and (0, 1, 0) give (0, 0, 1). It is left unnormalised because only its sign against
            // another direction matters.
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            // The plane passes through the origin, so the centre of its triangles is at right
            // angles to their normal and the dot product would be 0. Straight up stands in for it.
            const glm::vec3 middle = c.shape == engine::MeshShape::Plane
                                         ? glm::vec3(0, 1, 0)
                                         : (a.position + b.position + d.position) / 3.0f;
            // Strictly greater than zero, so a triangle without area, whose cross product is zero,
            // fails too.
            ASSERT_GT(glm::dot(face, middle), 0.0f) << "triangle " << t / 3;
            ASSERT_GT(glm::dot(a.normal + b.normal + d.normal, face), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(ObjMesh, ReadsTheUsualForms) {
    struct Case {
        const char* what;
        const char* text;
        size_t vertices;
        size_t triangles;
    };
    // Negative indices count back from the latest vertex: after three vertices, -3 is the first
    // and -1 the third. A face of four corners becomes two triangles. In the last case six corners
    // use only four different vertices, so four are expected.
    const Case cases[] = {
        {"one triangle", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 3, 1},
        {"a quad as a fan", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", 4, 2},
        {"negative indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", 3, 1},
        {"texture and normal indices",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n", 3, 1},
        {"normal indices only", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n", 3, 1},
        {"texture indices only", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n", 3, 1},
        {"comments, blanks, groups and CRLF",
         "# made by hand\r\no thing\r\n\r\nv 0 0 0\r\nv 1 0 0 # x\r\nv 0 1 0\r\ns 1\r\nf 1 2 3\r\n",
         3, 1},
        {"a shared corner is one vertex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n",
         4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto mesh = engine::Mesh::FromObj(c.text, &error);
        // Ends the test on a refused text, before the null mesh is read below, and prints the
        // parser's reason.
        ASSERT_NE(mesh, nullptr) << error;
        EXPECT_EQ(mesh->data().vertices.size(), c.vertices);
        EXPECT_EQ(mesh->data().triangleCount(), c.triangles);
        // Flat in z = 0 and wound counter-clockwise: normals given or smoothed point to +z.
        for (const engine::MeshVertex& v : mesh->data().vertices)
            EXPECT_NEAR(v.normal.z, 1.0f, 1e-5f);
    }
}

TEST(ObjMesh, MalformedTextIsRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // With three vertices the valid indices are 1 to 3 and -3 to -1, so 4, 0 and -4 are refused.
    // The message quotes the whole corner as written, slashes included, and names the first bad
    // one. A text without faces has no line to blame, so its message has no line prefix.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "line 4: bad face corner '4'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4: bad face corner '0'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 1 2\n", "line 4: bad face corner '-4'"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs three corners"},
        {"v 0 0\n", "line 1: bad vertex"},
        {"v 0 x 0\n", "line 1: bad vertex"},
        {"v nan 0 0\n", "line 1: bad vertex"},
        {"v 0 0 0\nvn 0 1\n", "line 2: bad normal"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//2 2//1 3//1\n", "line 4: bad face corner '1//2'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/ 2 3\n", "line 4: bad face corner '1/'"},
        {"v 0 0 0\n", "no faces"},
        {"", "no faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(engine::Mesh::FromObj(c.text, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

// Uses host_ in place of the base's engine. RenderTest::SetUp is not called, so the inherited
// engine_ stays null and helpers that go through it, such as scene(), renderer() and PlaceCamera,
// must not be used here.
class MeshFileTest : public RenderTest {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        engine::EngineConfig config;
        config.assetsFolder = std::filesystem::path(ROLLKICK_TEST_DATA_DIR) / "render";
        config.platform = std::make_unique<engine::NullPlatform>(36, 64);
        host_ = std::make_unique<engine::Engine>(std::move(config));
    }
    engine::MeshRenderer& Load(const char* mesh) {
        // The braces become {"name": "Thing", "position": [0, 0, 5], "components": [{"type":
        // "MeshRenderer", "fields": {"mesh": ...}}]}: a list whose entries are all pairs starting
        // with a string turns into an object, other lists into arrays.
        const nlohmann::json data = {
            {"name", "Thing"},
            {"position", {0, 0, 5}},
            {"components", {{{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}}}}}}};
        std::string error;
        auto made = engine::Template::FromJson(data, host_->resources(), &error);
        EXPECT_NE(made, nullptr) << error;
        return *made->Instantiate(host_->scene())->GetComponent<engine::MeshRenderer>();
    }
    // Destroyed before the base's log, so messages logged while the engine shuts down still find
    // the capture alive.
    std::unique_ptr<engine::Engine> host_;
};

TEST_F(MeshFileTest, AMeshFileIsDrawnByItsResourcePath) {
    engine::Object& camera = host_->scene().CreateObject("Camera");
    camera.AddComponent<engine::Camera>();
    // Leaves only the sky and the gem to be counted below: two calls, and one sky triangle beside
    // the gem's eight.
    host_->renderSettings().shadows.enabled = false;
    engine::MeshRenderer& gem = Load("Meshes/Gem");
    ASSERT_NE(gem.mesh(), nullptr);
    EXPECT_EQ(gem.mesh()->data().triangleCount(), 8u);
    host_->RunFrame(1.0 / 60.0);
    const engine::FrameStats& frame = engine::Renderer::Of(*host_).lastFrame();
    EXPECT_EQ(frame.drawCalls, 2);
    EXPECT_EQ(frame.triangles, 8 + 1);
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(MeshFileTest, AMalformedMeshFileIsReportedAndTheShapeKept) {
    engine::MeshRenderer& broken = Load("Meshes/Broken");
    EXPECT_EQ(broken.mesh(), nullptr);
    EXPECT_EQ(broken.shape(), engine::MeshShape::Box);
    // One warning in all, and one match for each text below, means that a single message names
    // both the resource and the bad line.
    EXPECT_EQ(log.Warnings(), 1);
    EXPECT_EQ(log.Warnings("mesh 'Meshes/Broken'"), 1);
    EXPECT_EQ(log.Warnings("line 3: bad face corner '7'"), 1);
}

}  // namespace
}  // namespace render_test
