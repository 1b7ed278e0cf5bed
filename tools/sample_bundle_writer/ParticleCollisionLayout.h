#pragma once
// The particle collision scene (sample_bundle_writer --particle-collision 3d|2d): the particle
// scene's camera and target, one system colliding with the physics world, and the collider it
// falls on, a box of the 3D physics or a circle of the 2D physics. Both the system's and the
// collider's game objects carry the CollisionLogger script; the collider's quits the player at its
// kQuitAfter-th call. tools/particle_scene_check --collision steps the system from the same numbers,
// with the collider's surfaces and the collision response, and checks the target and the log.
#include "tools/sample_bundle_writer/ParticleSceneLayout.h"

namespace particle_collision_scene
{
using particle_scene::SystemLayout;
using particle_scene::Vec3;

// The driver (ParticleDriver, the systems' parent at the origin) only logs the clock's deltas: its
// frame numbers are never reached.
inline constexpr char kDriverName[] = "Collision Driver";
inline constexpr char kLoggerClass[] = "SampleScripts.CollisionLogger";
// Each "OnParticleCollision" call is one frame with hits, so the run ends after this many of them.
inline constexpr int kQuitAfter = 12;

// Turned so that its +z points 30 degrees right of straight down; gravity at a quarter; a start
// speed random between 2 and 3.5, so that the particles fall in a fan of parabolas onto the
// collider and bounce back up. Its seed keeps every particle's steps clear of the bands in which
// the physics' tolerances could answer either way (particle_scene_check tells).
inline constexpr SystemLayout kFountain{"Fountain",
                                        {-3.0f, 2.0f, 0.0f},
                                        {0.61237244f, 0.35355339f, 0.0f, 0.70710678f},
                                        false,
                                        21u,
                                        2.6f,
                                        2.0f,
                                        0.25f,
                                        {240, 200, 60, 255},
                                        {240, 200, 60, 255},
                                        0.25f,
                                        6.0f,
                                        1,
                                        255,
                                        255,
                                        {1.0f, 1.0f},
                                        {0.0f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 0.0f},
                                        0.0f,
                                        0.0f,
                                        false,
                                        {0.0f, 0.0f},
                                        3.5f};
inline constexpr const SystemLayout* kSystems[] = {&kFountain};

// The collision module: world collisions, every particle ray cast every step (quality 0), the
// whole normal speed kept (bounce 1), nothing damped, no lifetime lost, collision messages on.
inline constexpr float kBounce = 1.0f;
inline constexpr float kDampen = 0.0f;
inline constexpr float kLifetimeLoss = 0.0f;
inline constexpr float kRadiusScale = 1.0f;

inline constexpr char kColliderName[] = "Crate";
// The 3D collider: a box whose top face, at y = -1.5 from x = -2.5 to 3.5, catches every particle.
inline constexpr Vec3 kBoxPosition{0.5f, -2.25f, 0.0f};
inline constexpr Vec3 kBoxSize{6.0f, 1.5f, 2.0f};
// The 2D collider: a circle whose upper left catches the particles and throws them back up and left.
inline constexpr Vec3 kCirclePosition{-1.2f, -3.4f, 0.0f};
inline constexpr float kCircleRadius = 1.8f;
} // namespace particle_collision_scene
