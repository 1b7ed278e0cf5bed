#pragma once
// The sample particle scene (sample_bundle_writer --particle-scene): an orthographic camera drawing
// into a render texture over a solid clear, and five particle systems under one parent that
// carries the ParticleDriver script; the last is the fourth's death sub-emitter. The bundle writer sets the systems up from these numbers and
// tools/particle_scene_check computes from the same numbers where every particle is after the
// run and which colour each pixel of the target must show.
#include <cstdint>

namespace particle_scene
{
struct Vec3
{
    float x, y, z;
};
// x, y, z, w.
struct Quat
{
    float x, y, z, w;
};
struct Rgba8
{
    uint8_t r, g, b, a;
};

// The camera at this position looks down +z, orthographic: the target's height spans
// 2 × kOrthographicSize world units.
inline constexpr char kCameraName[] = "Particle Camera";
inline constexpr Vec3 kCameraPosition{0.0f, 0.0f, -10.0f};
inline constexpr float kOrthographicSize = 3.0f;
inline constexpr float kNearClip = 0.3f;
inline constexpr float kFarClip = 100.0f;
inline constexpr char kTargetName[] = "Particle Target";
inline constexpr int kTargetWidth = 128;
inline constexpr int kTargetHeight = 96;
inline constexpr float kClearColor[3] = {0.1f, 0.12f, 0.18f};

// ParticleDriver, on the systems' parent (at the origin, unturned): it pauses every system at its
// kPauseFrame-th Update, plays them again at the kPlayFrame-th and quits at the kQuitFrame-th.
inline constexpr char kDriverName[] = "Particle Driver";
inline constexpr char kDriverClass[] = "SampleScripts.ParticleDriver";
inline constexpr int kPauseFrame = 20;
inline constexpr int kPlayFrame = 30;
inline constexpr int kQuitFrame = 60;

// The sheet texture of the second system: 8 × 2 point-filtered texels, bottom row first, so that
// each of its 4 × 1 tiles shows 2 × 2 texels.
inline constexpr char kSheetTextureName[] = "Particle Sheet";
inline constexpr int kSheetWidth = 8;
inline constexpr int kSheetHeight = 2;
inline constexpr Rgba8 kSheetTexels[kSheetHeight][kSheetWidth] = {
    {{230, 40, 40, 255}, {40, 200, 60, 255}, {250, 200, 30, 255}, {30, 60, 220, 255},
     {200, 60, 200, 255}, {60, 210, 210, 255}, {250, 250, 250, 255}, {120, 80, 30, 255}},
    {{255, 140, 0, 255}, {100, 40, 180, 255}, {20, 120, 40, 255}, {240, 120, 160, 255},
     {90, 90, 90, 255}, {180, 230, 80, 255}, {10, 30, 90, 255}, {220, 180, 140, 255}}};
inline constexpr int kSheetTilesX = 4;
inline constexpr int kSheetTilesY = 1;

// What the systems share: a 5-second looping cycle, no start delay, shape off, start rotation 0,
// drawn as view-facing billboards in emission order with the "Sample/ParticleBlend" material
// ("_MainTex" times the vertex colour, alpha blended) on the sheet texture or on one white texel.
inline constexpr float kCycleLength = 5.0f;

// A linear curve from `start` at age 0 to `end` at the end of life (two keys, equal slopes).
struct Linear
{
    float start, end;
};

struct SystemLayout
{
    const char* name;
    Vec3 position;
    Quat rotation;
    bool localSimulation; // simulated in the system's own space ("moveWithTransform")
    uint32_t randomSeed;
    float startLifetime;
    float startSpeed;
    float startSize;
    // The start colour, random between the two in 8-bit steps (both equal: a constant colour).
    Rgba8 startColorMin, startColorMax;
    float gravityModifier;
    float rate;          // particles per second
    uint16_t burstCount; // particles of the burst at time 0, without a random part
    // Colour over lifetime: an alpha ramp over white colour keys (both 255: the module is off).
    uint8_t alphaStart, alphaEnd;
    // Size over lifetime (both 1: off) and velocity over lifetime in the system's local space (all
    // 0: off).
    Linear sizeOverLifetime;
    Vec3 velocityOverLifetime;
    // A constant force in the system's local space (all 0: off) and a speed limit (0: off) with
    // its dampen.
    Vec3 force;
    float speedLimit;
    float dampen;
    // Drawn with the sheet texture, its tiles run through over the life by this frame curve; else
    // with the material's white texture.
    bool sheet;
    Linear frameOverLifetime;
    // Above startSpeed: each particle's speed random between the two (the range of two constants).
    float startSpeedMax = 0.0f;
    // The system in kSystems that this one's dying particles make emit (its burst at time 0),
    // or -1.
    int deathSubEmitter = -1;
    // Off for a sub-emitter, which emits only for its parent.
    bool playOnAwake = true;
};

// Turned so that its +z is world +x; gravity (0, −9.81, 0) at a fifth; a burst of three at once
// and a stream of 5 a second, each particle's colour random between the two, fading over its life.
inline constexpr SystemLayout kSpray{"Spray",
                                     {-3.5f, 2.2f, 0.0f},
                                     {0.0f, 0.70710678f, 0.0f, 0.70710678f},
                                     true,
                                     1234u,
                                     4.0f,
                                     2.5f,
                                     0.3f,
                                     {255, 64, 32, 255},
                                     {32, 96, 255, 255},
                                     0.2f,
                                     5.0f,
                                     3,
                                     255,
                                     64,
                                     {1.0f, 1.0f},
                                     {0.0f, 0.0f, 0.0f},
                                     {0.0f, 0.0f, 0.0f},
                                     0.0f,
                                     0.0f,
                                     false,
                                     {0.0f, 0.0f}};
// Simulated in world space and turned so that its +z is world +y and its +y is world +x: it emits
// upwards and its velocity over lifetime (0, 2, 0) of its own space pushes right. It shrinks to a
// quarter and runs through the sheet's four tiles over its life.
inline constexpr SystemLayout kSheet{"Sheet",
                                     {-2.5f, -2.8f, 0.0f},
                                     {-0.5f, -0.5f, -0.5f, 0.5f},
                                     false,
                                     777u,
                                     2.5f,
                                     1.0f,
                                     0.8f,
                                     {255, 255, 255, 255},
                                     {255, 255, 255, 255},
                                     0.0f,
                                     3.0f,
                                     1,
                                     255,
                                     255,
                                     {1.0f, 0.25f},
                                     {0.0f, 2.0f, 0.0f},
                                     {0.0f, 0.0f, 0.0f},
                                     0.0f,
                                     0.0f,
                                     true,
                                     {0.0f, 1.0f}};
// Turned so that its +z is world +y, emitting upwards at 3 units a second; a constant force
// (2, 0, 0) of its own space bends the stream right while a speed limit of 1 with dampen 1 holds
// every particle at that speed from its first step.
inline constexpr SystemLayout kLimited{"Limited",
                                       {1.5f, -0.6f, 0.0f},
                                       {-0.70710678f, 0.0f, 0.0f, 0.70710678f},
                                       true,
                                       4321u,
                                       3.0f,
                                       3.0f,
                                       0.35f,
                                       {250, 230, 90, 255},
                                       {250, 230, 90, 255},
                                       0.0f,
                                       2.0f,
                                       2,
                                       255,
                                       255,
                                       {1.0f, 1.0f},
                                       {0.0f, 0.0f, 0.0f},
                                       {2.0f, 0.0f, 0.0f},
                                       1.0f,
                                       1.0f,
                                       false,
                                       {0.0f, 0.0f}};
// Turned so that its +z is world +x, emitting to the right at a random speed between 1 and 3 under a
// little gravity; each of its particles dies after 0.4 s into a burst of Burst's.
inline constexpr SystemLayout kParent{"Bursting",
                                      {0.3f, 2.3f, 0.0f},
                                      {0.0f, 0.70710678f, 0.0f, 0.70710678f},
                                      true,
                                      2468u,
                                      0.4f,
                                      1.0f,
                                      0.12f,
                                      {250, 150, 40, 255},
                                      {250, 150, 40, 255},
                                      0.3f,
                                      10.0f,
                                      2,
                                      255,
                                      255,
                                      {1.0f, 1.0f},
                                      {0.0f, 0.0f, 0.0f},
                                      {0.0f, 0.0f, 0.0f},
                                      0.0f,
                                      0.0f,
                                      false,
                                      {0.0f, 0.0f},
                                      3.0f,
                                      4,
                                      true};
// Bursting's death sub-emitter, simulated in world space: three particles standing still where a
// parent particle died, outliving the run.
inline constexpr SystemLayout kBurst{"Burst",
                                     {0.0f, 0.0f, 0.0f},
                                     {0.0f, 0.0f, 0.0f, 1.0f},
                                     false,
                                     1357u,
                                     100.0f,
                                     0.0f,
                                     0.3f,
                                     {60, 230, 120, 255},
                                     {60, 230, 120, 255},
                                     0.0f,
                                     0.0f,
                                     3,
                                     255,
                                     255,
                                     {1.0f, 1.0f},
                                     {0.0f, 0.0f, 0.0f},
                                     {0.0f, 0.0f, 0.0f},
                                     0.0f,
                                     0.0f,
                                     false,
                                     {0.0f, 0.0f},
                                     0.0f,
                                     -1,
                                     false};
inline constexpr const SystemLayout* kSystems[] = {&kSpray, &kSheet, &kLimited, &kParent, &kBurst};
} // namespace particle_scene
