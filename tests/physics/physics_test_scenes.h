// Scene builders shared by the physics tests: floors, stacks, pyramids and a thin plate.
#pragma once

#include <vector>

#include "engine/physics/physics.h"

namespace physics_test {

using engine::physics::BodyDef;
using engine::physics::BodyId;
using engine::physics::BodyType;
using engine::physics::Box;
using engine::physics::ShapeDef;
using engine::physics::ShapeId;
using engine::physics::Sphere;
using engine::physics::World;

constexpr float kStep = 0.02f;

// Static floor box whose top face is at y = 0.
inline ShapeId AddFloor(World& world, float friction = 0.6f, float restitution = 0.0f) {
    BodyDef def;
    def.type = BodyType::Static;
    def.position = {0.0f, -0.5f, 0.0f};
    BodyId body = world.CreateBody(def);
    ShapeDef shape;
    shape.friction = friction;
    shape.restitution = restitution;
    return world.CreateBox(body, shape, Box{{}, {1, 0, 0, 0}, {50.0f, 0.5f, 50.0f}});
}

inline BodyId AddBox(World& world, glm::vec3 position, glm::vec3 half = glm::vec3{0.5f},
                     float mass = 1.0f) {
    BodyDef def;
    def.position = position;
    def.mass = mass;
    BodyId body = world.CreateBody(def);
    world.CreateBox(body, ShapeDef{}, Box{{}, {1, 0, 0, 0}, half});
    return body;
}

inline BodyId AddBall(World& world, glm::vec3 position, float radius = 0.5f, float mass = 1.0f,
                      ShapeDef shape = {}) {
    BodyDef def;
    def.position = position;
    def.mass = mass;
    def.angularDamping = 0.0f;
    BodyId body = world.CreateBody(def);
    world.CreateSphere(body, shape, Sphere{{}, radius});
    return body;
}

// Rows of unit boxes in the x-y plane, the bottom row on the floor; bottom row first.
inline std::vector<BodyId> AddPyramid(World& world, int rows) {
    std::vector<BodyId> boxes;
    for (int row = 0; row < rows; ++row) {
        int count = rows - row;
        for (int i = 0; i < count; ++i) {
            float x = (float(i) - 0.5f * float(count - 1)) * 1.0f;
            boxes.push_back(AddBox(world, {x, 0.5f + float(row), 0.0f}));
        }
    }
    return boxes;
}

inline void StepFor(World& world, int steps) {
    for (int i = 0; i < steps; ++i)
        world.Step(kStep);
}

}  // namespace physics_test
