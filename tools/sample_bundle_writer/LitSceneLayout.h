#pragma once
// Where the lit sample scene puts its camera, lights and drawn objects: the bundle writer places
// them from here and the scene's pixel check computes the colours they should leave in the main
// camera's target from the same numbers.
#include <cmath>
#include <cstdint>

namespace lit_scene
{
struct Vec3
{
    float x, y, z;
};
struct Rgb
{
    float r, g, b;
};

// The main camera: at this position looking down +z, the default 60-degree vertical field of view,
// drawing into the render texture of this name and size.
inline constexpr Vec3 kCameraPosition{0.0f, 1.5f, -8.0f};
inline constexpr float kFieldOfView = 60.0f;
inline constexpr char kTargetName[] = "Camera Target";
inline constexpr int kTargetWidth = 128;
inline constexpr int kTargetHeight = 96;

inline constexpr Rgb kAmbient{0.15f, 0.12f, 0.1f};
// The sun turned 50 degrees about x after -20 degrees about y; it shines along its forward axis.
inline constexpr float kSunPitch = 50.0f;
inline constexpr float kSunYaw = -20.0f;
inline constexpr Rgb kSunColor{0.9f, 0.85f, 0.7f};
inline constexpr Vec3 kLampPosition{-1.0f, 1.6f, -1.6f};
inline constexpr Rgb kLampColor{0.5f, 0.4f, 0.3f};
inline constexpr float kLampRange = 5.0f;

// The ground: the plane y = 0 between these x and z bounds, facing up, on the Lambert shader.
inline constexpr float kGroundMinX = -12.0f, kGroundMaxX = 12.0f, kGroundMinZ = -10.0f, kGroundMaxZ = 25.0f;
inline constexpr Rgb kGroundColor{0.6f, 0.6f, 0.6f};

// Upright squares on the Lambert shader, centred on their positions, facing -z before they turn
// by their yaw (degrees about y).
struct LambertQuad
{
    const char* name;
    Vec3 center;
    float yaw;
    Rgb color;
};
inline constexpr float kLambertQuadSide = 1.6f;
inline constexpr LambertQuad kLambertQuads[] = {
    {"Red Quad", {-2.4f, 1.4f, 0.0f}, 0.0f, {0.8f, 0.3f, 0.3f}},
    {"Green Quad", {0.0f, 1.4f, 1.0f}, 0.0f, {0.3f, 0.8f, 0.35f}},
    {"Blue Quad", {2.4f, 1.4f, 0.0f}, 30.0f, {0.3f, 0.4f, 0.9f}},
};

// Upright quads facing the camera (normal -z), their lower-left corner at the position.
// A textured quad: 2x2 texels, bottom row first, drawn with point filtering.
inline constexpr Vec3 kTexturedQuadCorner{-3.6f, 2.8f, 0.0f};
inline constexpr float kTexturedQuadSide = 1.6f;
inline constexpr Rgb kTexturedQuadColor{0.9f, 0.9f, 0.9f};
inline constexpr uint8_t kQuadTexels[2][2][3] = {{{255, 64, 32}, {32, 200, 64}}, {{40, 80, 255}, {230, 220, 40}}};
// With the TransformDriver script (sample_bundle_writer --driven-quad), each frame turns a pivot
// left at the quad's corner by this many degrees about y and steps the quad this far along its own
// x: after N frames its corner is at kTexturedQuadCorner + rotation(N * turn) * (N * step, 0, 0)
// and it is turned by N * turn.
inline constexpr float kDriverTurn = 6.0f;
inline constexpr float kDriverStep = 0.1f;
// With the tween scripts (sample_bundle_writer --tweened-quads) the Lambert quad kPathQuad carries
// PathMover: after kPathWait seconds it runs in kPathTime seconds, linear, along the Catmull-Rom path
// through its centre and these three points (in front of the others, so it never shares their
// plane); the Lambert quad kStoppedQuad carries TweenStopper: it runs linear toward kStopperEnd in
// kStopperTime seconds and is stopped by its script at the first step showing kStopperAt or more.
inline constexpr char kPathQuad[] = "Red Quad";
inline constexpr Vec3 kPathPoints[3] = {{-4.0f, 1.2f, -0.5f}, {-4.2f, 2.4f, -0.8f}, {-3.2f, 1.0f, -1.0f}};
inline constexpr float kPathTime = 2.0f;
inline constexpr float kPathWait = 0.5f;
inline constexpr char kStoppedQuad[] = "Blue Quad";
inline constexpr Vec3 kStopperEnd{3.6f, 2.6f, -0.8f};
inline constexpr float kStopperTime = 2.0f;
inline constexpr float kStopperAt = 0.5f;
// With the TexturePainter script (sample_bundle_writer --painted-quad) the quad shows instead the
// point-filtered 8x8 RGBA32 texture the script paints, texel (x, y) (bottom row first) being
// ((x + 0.5) / 8, (y + 0.5) / 8, 0.8 where x + y is odd else 0.2, 1) in 8 bits, and its material's
// "_Color" is this tint.
inline constexpr int kPainterSide = 8;
inline constexpr Rgb kPainterTint{1.0f, 0.85f, 0.7f};
// With the MeshBuilder script on the textured quad (sample_bundle_writer --mesh-builder), a quad of
// this side built from script stands with its lower-left corner here, facing the camera, uv 0 to 1,
// drawn with the textured quad's material; the Lambert quad of this name draws with that material
// too (its mesh has no uv: every pixel reads texel (0, 0)); the sprite is tinted this instead.
inline constexpr Vec3 kBuiltQuadCorner{3.6f, 0.5f, 0.0f};
inline constexpr float kBuiltQuadSide = 1.2f;
inline constexpr char kRetexturedQuad[] = "Red Quad";
inline constexpr float kBuilderSpriteTint[4] = {0.5f, 1.0f, 0.9f, 0.6f};
// With the CameraDirector script on the main camera (sample_bundle_writer --directed-cameras), the
// on-screen camera clears to this colour instead and the sun shines in this colour; the script
// prints where the main camera puts the textured quad's centre on its target.
inline constexpr Rgb kDirectorClearColor{0.8f, 0.2f, 0.6f};
inline constexpr Rgb kDirectorSunColor{0.6f, 0.9f, 0.5f};
inline constexpr Vec3 kTexturedQuadCentre{kTexturedQuadCorner.x + kTexturedQuadSide * 0.5f,
                                          kTexturedQuadCorner.y + kTexturedQuadSide * 0.5f, kTexturedQuadCorner.z};

// A strip whose bottom edge follows bone 0 (at the strip's place) and whose top edge follows bone
// 1, lifted above its bind place: the strip stretches to kStripHeight + kStripLift.
inline constexpr Vec3 kStripCorner{-0.6f, 2.7f, 0.5f};
inline constexpr float kStripWidth = 1.2f;
inline constexpr float kStripHeight = 0.8f;
inline constexpr float kStripLift = 0.7f;
inline constexpr Rgb kStripColor{0.85f, 0.55f, 0.2f};

// With an Animation (sample_bundle_writer --animated-scene) the strip's bones hang under the strip,
// bone 1 under bone 0, and the strip plays its one legacy clip automatically, looping: bone 1
// turns about z through kBendKeys and the material's "_Color" green and blue run through their
// keys. Every curve is a Hermite curve through its keys with the keys' slopes.
struct CurveKey
{
    float time, value, slope;
};
inline constexpr char kBendClip[] = "Bend";
inline constexpr char kBentBonePath[] = "Strip Bone 0/Strip Bone 1";
// Degrees about z and degrees per second; the clip is as long as its last key's time.
inline constexpr CurveKey kBendKeys[3] = {{0.0f, 0.0f, 40.0f}, {1.0f, 28.0f, 10.0f}, {2.0f, 0.0f, -40.0f}};
inline constexpr CurveKey kStripGreenKeys[3] = {{0.0f, 0.55f, 0.0f}, {1.0f, 0.9f, 0.3f}, {2.0f, 0.55f, 0.0f}};
inline constexpr CurveKey kStripBlueKeys[3] = {{0.0f, 0.2f, 0.4f}, {1.0f, 0.7f, -0.2f}, {2.0f, 0.2f, 0.0f}};
// A bend key as the rotation curve stores it: the quaternion (x, y, z, w) of the turn about z and
// its rate of change (the key's tangent).
inline void BendKeyQuaternion(const CurveKey& key, float q[4], float slope[4])
{
    const double half = key.value * 3.14159265358979323846 / 360.0;
    const double halfRate = key.slope * 3.14159265358979323846 / 360.0;
    q[0] = q[1] = slope[0] = slope[1] = 0.0f;
    q[2] = float(std::sin(half));
    q[3] = float(std::cos(half));
    slope[2] = float(std::cos(half) * halfRate);
    slope[3] = float(-std::sin(half) * halfRate);
}

// The strip's second clip "Sway" (not played unless a script asks): bone 1 about z through
// kSwayKeys, looping, with a call of kSwayEventFunction at each of kSwayEventTimes (its float
// argument the time). Its times lie between frames of 1/60 s counted from any frame.
inline constexpr char kSwayClip[] = "Sway";
inline constexpr CurveKey kSwayKeys[3] = {{0.0f, -20.0f, 0.0f}, {1.0f, 15.0f, 30.0f}, {2.0f, -20.0f, 0.0f}};
inline constexpr char kSwayEventFunction[] = "OnSwayStep";
inline constexpr float kSwayEventTimes[2] = {0.26f, 1.26f};

// With the sample script AnimationDriver on the strip (sample_bundle_writer --animation-driver) the
// strip plays nothing by itself: the driver asks for kDriverFrameRate frames a second, in Start
// takes "Bend" through its clip, loops it at kDriverFirstSpeed and cross-fades to it, then
// cross-fades to "Sway" in the first Update at least kDriverSwitchAfter seconds later. Every
// cross-fade is the short one, over kDriverFadeLength seconds.
inline constexpr char kAnimationDriverClass[] = "SampleScripts.AnimationDriver";
inline constexpr float kDriverFirstSpeed = 1.5f;
inline constexpr float kDriverSwitchAfter = 1.0f;
inline constexpr int kDriverFrameRate = 60;
inline constexpr double kDriverFadeLength = 0.3;

// A sprite of 2x2 texels at 2 pixels per unit (one unit square) centred on its position, flipped
// in x and tinted; its material is "Sprites-Default", blended over the sky.
inline constexpr Vec3 kSpriteCenter{2.6f, 3.4f, 0.0f};
inline constexpr float kSpriteSide = 1.0f;
inline constexpr uint8_t kSpriteTexels[2][2][3] = {{{250, 250, 250}, {20, 20, 240}}, {{240, 40, 40}, {40, 240, 40}}};
inline constexpr float kSpriteTint[4] = {1.0f, 0.8f, 0.6f, 0.75f};
inline constexpr bool kSpriteFlipX = true;
} // namespace lit_scene
