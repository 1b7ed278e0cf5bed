#pragma once
// The sample controller scene: the bundle writer places it from here and controller_check
// computes from the same numbers where the walker must step, climb and stop.
namespace controller_scene
{
struct Vec3
{
    float x, y, z;
};

// A ground whose top is y = 0, from x = -5 to 25.
inline constexpr const char* kGroundName = "Ground";
inline constexpr Vec3 kGroundPosition{10.0f, -0.5f, 0.0f};
inline constexpr Vec3 kGroundSize{30.0f, 1.0f, 10.0f};

// A platform 0.25 high from x = 2 to 12.
inline constexpr const char* kPlatformName = "Platform";
inline constexpr float kPlatformStart = 2.0f;
inline constexpr float kPlatformHeight = 0.25f;
inline constexpr float kPlatformLength = 10.0f;

// A ramp at 60 degrees rising from the platform's top at x = 5: a box 4 long and 1 thick whose top
// face starts there.
inline constexpr const char* kRampName = "Ramp";
inline constexpr float kRampFoot = 5.0f;
inline constexpr float kRampDegrees = 60.0f;
inline constexpr float kRampLength = 4.0f;
inline constexpr float kRampThickness = 1.0f;

// The walker: a character controller at its defaults (radius 0.3, height 2, skin 0.08, step
// offset 0.3, slope limit 45) standing on the ground at x = 0, with the ControllerWalker script.
inline constexpr const char* kWalkerName = "Walker";
inline constexpr float kRadius = 0.3f;
inline constexpr float kHeight = 2.0f;
inline constexpr float kSkinWidth = 0.08f;
inline constexpr float kStepOffset = 0.3f;
inline constexpr Vec3 kWalkerPosition{0.0f, 0.5f * kHeight + kSkinWidth, 0.0f};
inline constexpr const char* kWalkerClass = "SampleScripts.ControllerWalker";
} // namespace controller_scene
