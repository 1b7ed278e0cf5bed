#pragma once
// The easing curves: (start s, end e, fraction v) -> the value shown. Every step is one
// single-precision operation in a fixed order (the build forbids contracting them into fused
// multiply-adds), so a curve gives the same bits on every machine.
#include "Managed/Game/Tween/EaseType.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game::Easing
{
float Linear(float s, float e, float v);
// Angles in degrees along the shorter way; the result is not normalised (350 -> 10 ends at 370).
float AngleLerp(float s, float e, float v);
float Spring(float s, float e, float v);
float EaseInQuad(float s, float e, float v);
float EaseOutQuad(float s, float e, float v);
float EaseInOutQuad(float s, float e, float v);
float EaseInCubic(float s, float e, float v);
float EaseOutCubic(float s, float e, float v);
float EaseInOutCubic(float s, float e, float v);
float EaseInQuart(float s, float e, float v);
float EaseOutQuart(float s, float e, float v);
float EaseInOutQuart(float s, float e, float v);
float EaseInQuint(float s, float e, float v);
float EaseOutQuint(float s, float e, float v);
float EaseInOutQuint(float s, float e, float v);
float EaseInSine(float s, float e, float v);
float EaseOutSine(float s, float e, float v);
float EaseInOutSine(float s, float e, float v);
float EaseInExpo(float s, float e, float v);
float EaseOutExpo(float s, float e, float v);
float EaseInOutExpo(float s, float e, float v);
float EaseInCirc(float s, float e, float v);
float EaseOutCirc(float s, float e, float v);
float EaseInOutCirc(float s, float e, float v);
float EaseInBounce(float s, float e, float v);
float EaseOutBounce(float s, float e, float v);
float EaseInOutBounce(float s, float e, float v);
float EaseInBack(float s, float e, float v);
float EaseOutBack(float s, float e, float v);
float EaseInOutBack(float s, float e, float v);
float EaseInElastic(float s, float e, float v);
float EaseOutElastic(float s, float e, float v);
float EaseInOutElastic(float s, float e, float v);
// A swing that starts and ends at rest: period 0.3 of the leg, envelope halving every tenth.
float PunchCurve(float amplitude, float v);

using Curve = float (*)(float, float, float);
// The curve an EaseType value 0 to 31 names; null for any other value.
Curve CurveOf(EaseType type);

// A curve over the three axes of a vector at one fraction, x, y then z: the same bits as the
// curve called per axis, with what depends on the fraction alone (the powers and sines) worked
// out once for all three. The vector comes back in registers: read back from three separate
// stores it would wait on each of them.
using AxesCurve = TovraEngine::Vector3 (*)(TovraEngine::Vector3 s, TovraEngine::Vector3 e, float v);
// The AxesCurve of an EaseType value 0 to 31; null for any other value.
AxesCurve AxesCurveOf(EaseType type);
} // namespace Game::Easing
