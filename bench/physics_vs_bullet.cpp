// Our physics against Bullet on the game's scenes: the finish run (a kicked ball breaking 9
// frozen walls), a 20-row box pyramid, and 1000 spheres poured into a box. Each scene is built
// the same way in both engines through one small adapter, stepped 500 times at 0.02 s (the
// first step is not timed, best of 5 runs), and reported as milliseconds per step, the ratio
// ours / Bullet, and the largest drift of a resting body over the last 100 steps.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/physics/physics.h"

namespace {

// Runs three scenes through two adapters with one interface and prints their timings and end
// states side by side. RunScene makes a fresh engine for each run, lets the scene build itself,
// then alternates the scene's act with one timed Step while DriftMeter watches the last stretch.
// Scenes refer to bodies by plain indices handed out in the order of adding, so the build, act and
// check functions of a scene must agree on that order. main collects a Result per engine and
// scene, prints the timing row at once and the remaining figures after the loop.
constexpr float kStep = 0.02f;
// 500 steps of 0.02 s make 10 s of simulated time, the figure main's last end-state line names in
// its text.
constexpr int kSteps = 500;
constexpr int kRuns = 5;
constexpr int kDriftWindow = 100;
constexpr int kEarlySteps = 100;
constexpr float kRestSpeed = 0.1f;
// Set on every shape in both engines. Bullet multiplies the two frictions of a touching pair,
// giving 0.6 x 0.6 = 0.36, while sqrt(a b), which main prints for ours, gives 0.6.
constexpr float kFriction = 0.6f;

// The handful of calls the scenes need, implemented by both engines.
class Engine {
public:
    virtual ~Engine() = default;
    // Returns -1 in both engines: static boxes take no index, so adding them does not shift the
    // numbering and they cannot be queried afterwards.
    virtual int AddStaticBox(glm::vec3 center, glm::vec3 half, bool trigger) = 0;
    // Sizes are half extents. Boxes and spheres share one index sequence from 0, and a frozen box
    // keeps its mass while held in place until Unfreeze.
    virtual int AddBox(glm::vec3 center, glm::vec3 half, float mass, bool frozen) = 0;
    virtual int AddSphere(glm::vec3 center, float radius, float mass) = 0;
    virtual void Unfreeze(int body) = 0;
    virtual void AddForce(int body, glm::vec3 force) = 0;
    virtual void Step() = 0;
    virtual glm::vec3 Position(int body) const = 0;
    virtual glm::vec3 Velocity(int body) const = 0;
    // Counts the boxes and spheres but not the static boxes, so BodyCount() - 1 is the body added
    // last.
    virtual int BodyCount() const = 0;
};

class OurEngine final : public Engine {
public:
    int AddStaticBox(glm::vec3 center, glm::vec3 half, bool trigger) override {
        engine::physics::BodyDef def;
        def.type = engine::physics::BodyType::Static;
        def.position = center;
        engine::physics::BodyId body = world_.CreateBody(def);
        engine::physics::ShapeDef shape;
        shape.friction = kFriction;
        shape.isTrigger = trigger;
        world_.CreateBox(body, shape, {{}, {1, 0, 0, 0}, half});
        return -1;
    }
    int AddBox(glm::vec3 center, glm::vec3 half, float mass, bool frozen) override {
        engine::physics::BodyDef def;
        def.position = center;
        def.mass = mass;
        // Freezing is done with locks on a body that already has its mass, so Unfreeze needs only
        // to clear them.
        def.locks = frozen ? engine::physics::kLockAll : engine::physics::kLockNone;
        engine::physics::BodyId body = world_.CreateBody(def);
        engine::physics::ShapeDef shape;
        shape.friction = kFriction;
        world_.CreateBox(body, shape, {{}, {1, 0, 0, 0}, half});
        bodies_.push_back(body);
        return int(bodies_.size()) - 1;
    }
    int AddSphere(glm::vec3 center, float radius, float mass) override {
        engine::physics::BodyDef def;
        def.position = center;
        def.mass = mass;
        engine::physics::BodyId body = world_.CreateBody(def);
        engine::physics::ShapeDef shape;
        shape.friction = kFriction;
        world_.CreateSphere(body, shape, {{}, radius});
        bodies_.push_back(body);
        return int(bodies_.size()) - 1;
    }
    void Unfreeze(int body) override { world_.SetLocks(bodies_[body], engine::physics::kLockNone); }
    void AddForce(int body, glm::vec3 force) override { world_.AddForce(bodies_[body], force); }
    void Step() override { world_.Step(kStep); }
    glm::vec3 Position(int body) const override { return world_.GetPosition(bodies_[body]); }
    glm::vec3 Velocity(int body) const override { return world_.GetLinearVelocity(bodies_[body]); }
    int BodyCount() const override { return int(bodies_.size()); }
    // Not part of Engine, so RunScene calls it only when it is compiled for this class.
    uint64_t Hash() const { return world_.StateHash(); }

private:
    // Default constructed; main prints the settings of a default WorldDef, so giving this world
    // other settings would make the printed header untrue.
    engine::physics::World world_;
    std::vector<engine::physics::BodyId> bodies_;
};

// The adapter owns what it allocates: shapes_ holds the shapes, while the bodies, static ones
// included, are found through the world's object list and deleted in the destructor. bodies_ only
// maps indices to pointers.
class BulletEngine final : public Engine {
public:
    // The world keeps pointers to the other four members. Gravity is set explicitly because
    // Bullet's own default is -10.
    BulletEngine() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
    }
    // Goes backwards so that a removal does not move an object still to be visited. This runs
    // before the members are destroyed, so each body leaves the world and is deleted while its
    // shape still exists.
    ~BulletEngine() override {
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* object = world_.getCollisionObjectArray()[i];
            world_.removeCollisionObject(object);
            delete object;
        }
    }
    int AddStaticBox(glm::vec3 center, glm::vec3 half, bool trigger) override {
        btCollisionShape* shape = KeepShape(new btBoxShape(btVector3(half.x, half.y, half.z)));
        // Mass 0 is how Bullet marks a body as static.
        btRigidBody* body = MakeBody(shape, 0.0f, center);
        if (trigger) {
            // Overlaps are still detected but push nothing. The flag is added to the existing ones
            // because the static flag is already among them.
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        world_.addRigidBody(body);
        return -1;
    }
    int AddBox(glm::vec3 center, glm::vec3 half, float mass, bool frozen) override {
        btCollisionShape* shape = KeepShape(new btBoxShape(btVector3(half.x, half.y, half.z)));
        btRigidBody* body = MakeBody(shape, mass, center);
        // Zero factors cancel the effect of forces, gravity and impulses, yet the body stays a
        // dynamic one with its mass and inertia intact.
        if (frozen) {
            body->setLinearFactor(btVector3(0, 0, 0));
            body->setAngularFactor(btVector3(0, 0, 0));
        }
        world_.addRigidBody(body);
        bodies_.push_back(body);
        return int(bodies_.size()) - 1;
    }
    int AddSphere(glm::vec3 center, float radius, float mass) override {
        btCollisionShape* shape = KeepShape(new btSphereShape(radius));
        btRigidBody* body = MakeBody(shape, mass, center);
        // Swept like ours when it moves more than half its radius in a step.
        body->setCcdMotionThreshold(0.5f * radius);
        // For the ball of radius 0.5 the sweep starts above 0.25 units per step and uses a sphere
        // of 0.45, which lies inside the real one. Its kick gives 25 x 0.02 = 0.5 units per step,
        // so it is swept.
        body->setCcdSweptSphereRadius(0.9f * radius);
        world_.addRigidBody(body);
        bodies_.push_back(body);
        return int(bodies_.size()) - 1;
    }
    // The wake-up matters: a frozen box does not move, so Bullet may put it to sleep after 2 s.
    // The last wall is freed at z = 72, which the ball at 25 units/s needs about 2.9 s to reach,
    // and a sleeping box would hang in place.
    void Unfreeze(int body) override {
        bodies_[body]->setLinearFactor(btVector3(1, 1, 1));
        bodies_[body]->setAngularFactor(btVector3(1, 1, 1));
        bodies_[body]->activate(true);
    }
    // Bullet does not wake a body when a force is applied, and it clears forces after the step, so
    // the force acts for one step.
    void AddForce(int body, glm::vec3 force) override {
        bodies_[body]->applyCentralForce(btVector3(force.x, force.y, force.z));
        bodies_[body]->activate(true);
    }
    // Passing kStep as the fixed step too makes each call exactly one step. With Bullet's default
    // of 1/60 s, the number of steps per call would not match ours.
    void Step() override { world_.stepSimulation(kStep, 1, kStep); }
    glm::vec3 Position(int body) const override {
        const btVector3& p = bodies_[body]->getWorldTransform().getOrigin();
        return {p.x(), p.y(), p.z()};
    }
    glm::vec3 Velocity(int body) const override {
        const btVector3& v = bodies_[body]->getLinearVelocity();
        return {v.x(), v.y(), v.z()};
    }

    int BodyCount() const override { return int(bodies_.size()); }

private:
    // Takes ownership and returns the raw pointer for the body to use; the shape lives as long as
    // the engine.
    btCollisionShape* KeepShape(btCollisionShape* shape) {
        shapes_.emplace_back(shape);
        return shape;
    }
    // Creates the body without adding it to the world, so callers can set flags, factors or
    // sweeping first. The caller must then add it, since the destructor finds bodies through the
    // world.
    btRigidBody* MakeBody(btCollisionShape* shape, float mass, glm::vec3 center) {
        btVector3 inertia(0, 0, 0);
        // A static body keeps zero inertia.
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(center.x, center.y, center.z));
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // There is no motion state, so the body takes its starting place from here.
        info.m_startWorldTransform = transform;
        info.m_friction = kFriction;
        info.m_restitution = 0.0f;
        return new btRigidBody(info);
    }

    // Declared ahead of world_, which is built from these members and must be destroyed before
    // them.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<btRigidBody*> bodies_;
};

// A scene builds itself into an engine and may act between steps (kick, break walls).
struct Scene {
    const char* name;
    // The order of the Add calls fixes the indices that act and check compute.
    std::function<void(Engine&)> build;
    // Called before every step, from step 0, and outside the timing. It must hold a callable, even
    // an empty lambda, as RunScene does not test it.
    std::function<void(Engine&, int step)> act;
    // One number that shows the scene ended as it should, with its meaning.
    std::function<float(const Engine&)> check;
    const char* checkName;
};

constexpr int kWalls = 9;
// Walls stand at z = 12, 20, and so on up to 12 + 8 x 8 = 76.
constexpr float kFirstWallZ = 12.0f;
constexpr float kWallGap = 8.0f;
constexpr float kTriggerReach = 4.0f;

// The finish run: floor, 40 prop triggers along the track, 9 walls of 4 x 3 frozen boxes; the
// ball (body 0) is kicked to 25 units per second and each wall is freed when the ball comes
// within reach of its trigger.
void BuildFinishRun(Engine& e) {
    // The ball must be added first: ActFinishRun, BallTravel and the wall numbering rely on it
    // being body 0.
    e.AddSphere({0, 0.5f, 0}, 0.5f, 20.0f);
    e.AddStaticBox({0, -0.5f, 40}, {8, 0.5f, 60}, false);
    for (int i = 0; i < 40; ++i) {
        // Props come in pairs, left and right at the same z: i = 0 and 1 at z = 2, i = 38 and 39
        // at z = 40. Their inner faces are at x = 2.7 either side, clear of a ball rolling along x
        // = 0.
        float side = (i % 2 == 0) ? -3.0f : 3.0f;
        e.AddStaticBox({side, 0.3f, 2.0f + 2.0f * float(i / 2)}, {0.3f, 0.3f, 0.3f}, true);
    }
    for (int w = 0; w < kWalls; ++w) {
        float z = kFirstWallZ + kWallGap * float(w);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                // Box (w, row, col) gets index 1 + 12w + 4 row + col. The boxes touch, filling x
                // from -2 to 2 and y from 0 to 3.
                e.AddBox({-1.5f + float(col), 0.5f + float(row), z}, {0.5f, 0.5f, 0.25f}, 1.0f,
                         true);
            }
        }
    }
}

void ActFinishRun(Engine& e, int step) {
    if (step == 0) e.AddForce(0, {0, 0, 25000.0f});  // 25000 x 0.02 / 20 = 25 units/s
    float ballZ = e.Position(0).z;
    for (int w = 0; w < kWalls; ++w) {
        float z = kFirstWallZ + kWallGap * float(w);
        // Wall 0 is bodies 1 to 12, wall 8 is bodies 97 to 108.
        int first = 1 + w * 12;
        // The wall's trigger reaches 4 units in front of it, as in the game's walls.
        bool near = ballZ > z - kTriggerReach && ballZ < z - kTriggerReach + 25.0f * kStep * 1.5f;
        // The window is 25 x 0.02 x 1.5 = 0.75 units long, 8 to 8.75 for the first wall. The ball
        // covers at most about 0.5 per step, so it cannot jump over it; two steps inside merely
        // repeat the Unfreeze.
        if (near) {
            for (int i = 0; i < 12; ++i)
                e.Unfreeze(first + i);
        }
    }
}

float BallTravel(const Engine& e) {
    return e.Position(0).z;
}

// Counts boxes whose centre ended more than 0.3 beyond the wall's z in the direction of the kick,
// at most 9 x 12 = 108. Boxes that fell back or only sideways do not count.
float FinishRunCheck(const Engine& e) {
    int moved = 0;
    for (int w = 0; w < kWalls; ++w) {
        float z = kFirstWallZ + kWallGap * float(w);
        for (int i = 0; i < 12; ++i)
            moved += e.Position(1 + w * 12 + i).z > z + 0.3f ? 1 : 0;
    }
    return float(moved);
}

// Relies on BuildPyramid adding the top box last; its centre starts at 0.5 + 19 = 19.5.
float PyramidCheck(const Engine& e) {
    return e.Position(e.BodyCount() - 1).y;
}

// The container's inner faces are at 5 on x and z. A sphere lying on the floor has its centre at
// 0.25, so the 0.2 limit allows slight sinking but drops those that fell through.
float PourCheck(const Engine& e) {
    int inside = 0;
    for (int i = 0; i < e.BodyCount(); ++i) {
        glm::vec3 p = e.Position(i);
        inside += (std::abs(p.x) < 5.0f && std::abs(p.z) < 5.0f && p.y > 0.2f && p.y < 4.0f);
    }
    return float(inside);
}

void BuildPyramid(Engine& e) {
    e.AddStaticBox({0, -0.5f, 0}, {50, 0.5f, 50}, false);
    for (int row = 0; row < 20; ++row) {
        int count = 20 - row;
        for (int i = 0; i < count; ++i) {
            // Centres each row on x = 0: the bottom row runs from -9.5 to 9.5, the next from -9 to
            // 9, so each box straddles two below.
            float x = float(i) - 0.5f * float(count - 1);
            e.AddBox({x, 0.5f + float(row), 0}, glm::vec3{0.5f}, 1.0f, false);
        }
    }
}

void BuildPour(Engine& e) {
    e.AddStaticBox({0, -0.5f, 0}, {6, 0.5f, 6}, false);
    e.AddStaticBox({-5.5f, 3, 0}, {0.5f, 3, 6}, false);
    e.AddStaticBox({5.5f, 3, 0}, {0.5f, 3, 6}, false);
    e.AddStaticBox({0, 3, -5.5f}, {6, 3, 0.5f}, false);
    e.AddStaticBox({0, 3, 5.5f}, {6, 3, 0.5f}, false);
    for (int i = 0; i < 1000; ++i) {
        int x = i % 10;
        int z = (i / 10) % 10;
        int y = i / 100;
        // Offsets that differ from layer to layer so the spheres do not land in columns.
        float dx = 0.06f * float((x + 3 * y + 7 * z) % 5);
        float dz = 0.06f * float((3 * x + 7 * y + z) % 5);
        // Offsets range from 0 to 0.24, so neighbours in a row start at least 0.9 - 0.24 = 0.66
        // apart, more than the 0.5 diameter, and none overlap. The outermost centres, -4.2 and
        // 4.14, stay inside the walls.
        e.AddSphere(
            {-4.2f + 0.9f * float(x) + dx, 2.0f + 0.9f * float(y), -4.2f + 0.9f * float(z) + dz},
            0.25f, 1.0f);
    }
}

// The two times are each the best over the runs, perhaps from different runs; the other values
// come from the last run. hash stays 0 for Bullet.
struct Result {
    double msPerStep = 0.0;
    double drift = 0.0;
    float check = 0.0f;
    float ballZ = 0.0f;
    double msFirst = 0.0;  // over steps 1 to 100, before anything can sleep
    uint64_t hash = 0;
};

// Creep of resting bodies: the largest move over the last steps of a body that is slower than
// kRestSpeed throughout them. A body that something hits speeds up and is left out, so the
// figure shows bodies sliding or jittering while at rest, not the scene's own motion.
struct DriftMeter {
    // Three parallel arrays indexed by body. Call Start once after all bodies exist, then Sample
    // after each step, then Worst.
    std::vector<glm::vec3> start;
    std::vector<bool> resting;
    std::vector<double> moved;

    void Start(const Engine& e) {
        for (int id = 0; id < e.BodyCount(); ++id) {
            start.push_back(e.Position(id));
            resting.push_back(glm::length(e.Velocity(id)) < kRestSpeed);
            moved.push_back(0.0);
        }
    }
    void Sample(const Engine& e) {
        for (size_t id = 0; id < start.size(); ++id) {
            // One fast sample rules the body out for good, even if it slows down again.
            if (glm::length(e.Velocity(int(id))) >= kRestSpeed) resting[id] = false;
            // Distance from the starting place, not path length, so jitter counts by its widest
            // swing.
            moved[id] = std::max(moved[id], double(glm::length(e.Position(int(id)) - start[id])));
        }
    }
    double Worst() const {
        double worst = 0.0;
        for (size_t id = 0; id < start.size(); ++id) {
            if (resting[id]) worst = std::max(worst, moved[id]);
        }
        return worst;
    }
};

template <typename E>
Result RunScene(const Scene& scene) {
    Result best;
    // Larger than any real time, so the first run always replaces it.
    best.msPerStep = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        E engine;
        scene.build(engine);
        DriftMeter drift;
        double seconds = 0.0;
        double early = 0.0;
        for (int step = 0; step < kSteps; ++step) {
            // Kept ahead of t0 so that kicks and unfreezing are not charged to the step.
            scene.act(engine, step);
            auto t0 = std::chrono::steady_clock::now();
            engine.Step();
            auto t1 = std::chrono::steady_clock::now();
            double took = std::chrono::duration<double>(t1 - t0).count();
            if (step > 0) seconds += took;
            if (step > 0 && step <= kEarlySteps) early += took;
            // Takes the reference after step 399; steps 400 to 499 then give the 100 samples.
            if (step == kSteps - kDriftWindow - 1) drift.Start(engine);
            if (step >= kSteps - kDriftWindow) drift.Sample(engine);
        }
        // Step 0 is left out of the sum, hence 499 steps.
        double ms = seconds * 1000.0 / double(kSteps - 1);
        if (ms < best.msPerStep) best.msPerStep = ms;
        double msEarly = early * 1000.0 / double(kEarlySteps);
        // msFirst starts at 0, which no time would beat, so the first run must set it outright.
        if (run == 0 || msEarly < best.msFirst) best.msFirst = msEarly;
        best.drift = drift.Worst();
        best.check = scene.check(engine);
        best.ballZ = BallTravel(engine);
        // Has to be if constexpr: BulletEngine has no Hash, and a plain if would not compile.
        if constexpr (std::is_same_v<E, OurEngine>) best.hash = engine.Hash();
    }
    return best;
}

}  // namespace

int main() {
    // The finish run must stay first, as the loop below takes the ball's z from scenes[0].
    const Scene scenes[] = {
        {"finish run (ball, 9 walls x 12 boxes, 40 props)", BuildFinishRun, ActFinishRun,
         FinishRunCheck, "wall boxes pushed past their wall"},
        {"pyramid, 20 rows (210 boxes)", BuildPyramid, [](Engine&, int) {}, PyramidCheck,
         "height of the top box (19.5 when standing)"},
        {"1000 spheres poured into a box", BuildPour, [](Engine&, int) {}, PourCheck,
         "spheres resting inside the box"},
    };
    engine::physics::WorldDef ours;
    std::printf("Physics vs Bullet %d.%02d: %d steps of %.2f s, first step not timed, best of %d\n",
                BT_BULLET_VERSION / 100, BT_BULLET_VERSION % 100, kSteps, kStep, kRuns);
    std::printf(
        "ours:   %d sub-steps, soft contacts %.0f Hz (damping ratio %.0f), sleep below %.2f "
        "units/s for %.1f s, spheres swept past %.1f radius/step, angular drag %.2f, friction "
        "sqrt(a b)\n",
        ours.subSteps, ours.contactHertz, ours.contactDampingRatio, ours.sleepSpeed,
        ours.timeToSleep, ours.continuousFraction, engine::physics::BodyDef{}.angularDamping);
    // Only the iteration count is read from Bullet; the other settings are fixed text, to be kept
    // in step with BulletEngine by hand.
    std::printf(
        "bullet: btDiscreteDynamicsWorld, btDbvtBroadphase, sequential impulse %d iterations, "
        "default margins, no damping, sleep below 0.8 units/s for 2 s, sphere CCD past 0.5 "
        "radius/step, friction a b\n",
        btContactSolverInfo().m_numIterations);
    std::printf(
        "both:   friction %.1f and bounciness 0 on every shape; the pyramid stands in "
        "both with these defaults\n",
        kFriction);
    std::printf(
        "drift = over the last %d steps, largest move of a body that stays slower than "
        "%.1f units/s all through them\n",
        kDriftWindow, kRestSpeed);
    std::printf("finish run: each wall is unfrozen when the ball comes within %.0f units of it\n\n",
                kTriggerReach);
    std::printf("%-48s %10s %10s %7s %11s %11s\n", "scene", "ours ms", "bullet ms", "ratio",
                "drift ours", "drift bullet");
    std::vector<uint64_t> hashes;
    struct Check {
        const char* name;
        float ours;
        float bullet;
    };
    std::vector<Check> checks;
    std::vector<std::pair<double, double>> early;
    std::pair<float, float> ballZ;
    for (const Scene& scene : scenes) {
        Result o = RunScene<OurEngine>(scene);
        Result b = RunScene<BulletEngine>(scene);
        std::printf("%-48s %10.3f %10.3f %7.2f %11.5f %11.5f\n", scene.name, o.msPerStep,
                    b.msPerStep, o.msPerStep / b.msPerStep, o.drift, b.drift);
        hashes.push_back(o.hash);
        checks.push_back({scene.checkName, o.check, b.check});
        early.push_back({o.msFirst, b.msFirst});
        if (&scene == &scenes[0]) ballZ = {o.ballZ, b.ballZ};
        // Shows each row as soon as it is ready, since the next scene can take a while.
        std::fflush(stdout);
    }
    std::printf("\nfirst %d steps only (nothing asleep yet), ms/step ours / bullet / ratio:\n",
                kEarlySteps);
    // early was filled in scene order, so the same index gives the matching name.
    for (size_t i = 0; i < early.size(); ++i) {
        std::printf("  %-46s %9.3f %9.3f %6.2f\n", scenes[i].name, early[i].first, early[i].second,
                    early[i].first / early[i].second);
    }
    std::printf("\nend state (ours / bullet):\n");
    for (const Check& c : checks) {
        std::printf("  %-46s %9.3f %9.3f\n", c.name, c.ours, c.bullet);
    }
    std::printf("  %-46s %9.3f %9.3f\n", "finish run: ball z after 10 s", ballZ.first,
                ballZ.second);
    std::printf("\nour state hashes after %d steps:", kSteps);
    // One hash per scene, in the order of the table.
    for (uint64_t h : hashes)
        std::printf(" %016llx", static_cast<unsigned long long>(h));
    std::printf("\n");
    return 0;
}
