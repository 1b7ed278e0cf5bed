#pragma once
// The particle wind scene (sample_bundle_writer --particle-wind): the particle scene's camera,
// target and driver, one system whose external-forces module reads the scene's wind zones, and a
// directional wind zone blowing along world +x. tools/particle_scene_check --wind steps the system
// from the same numbers with the wind's pull and checks the target.
#include "tools/sample_bundle_writer/ParticleSceneLayout.h"

namespace particle_wind_scene
{
using particle_scene::Quat;
using particle_scene::SystemLayout;
using particle_scene::Vec3;

// Simulated in world space, turned so that its +z is world +y: it emits upwards at 1.5 units a
// second, without gravity, and the wind bends the stream to the right.
inline constexpr SystemLayout kWindblown{"Windblown",
                                         {-3.0f, -2.5f, 0.0f},
                                         {-0.70710678f, 0.0f, 0.0f, 0.70710678f},
                                         false,
                                         97u,
                                         3.0f,
                                         1.5f,
                                         0.3f,
                                         {120, 220, 250, 255},
                                         {120, 220, 250, 255},
                                         0.0f,
                                         6.0f,
                                         2,
                                         255,
                                         255,
                                         {1.0f, 1.0f},
                                         {0.0f, 0.0f, 0.0f},
                                         {0.0f, 0.0f, 0.0f},
                                         0.0f,
                                         0.0f,
                                         false,
                                         {0.0f, 0.0f}};
inline constexpr const SystemLayout* kSystems[] = {&kWindblown};
// The external-forces module's multiplier.
inline constexpr float kMultiplier = 0.75f;

// A directional zone turned so that its forward axis (+z) is world +x, with no pulse: the pull is
// its main strength times the multiplier, along +x, every step.
inline constexpr char kZoneName[] = "Wind";
inline constexpr Vec3 kZonePosition{0.0f, 0.0f, 0.0f};
inline constexpr Quat kZoneRotation{0.0f, 0.70710678f, 0.0f, 0.70710678f};
inline constexpr float kZoneStrength = 2.0f;
} // namespace particle_wind_scene
