#pragma once
// The scalar math library of scripts and the engine's random generator as scripts reach it.
#include <cstdint>
#include <limits>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
// The platform flushes denormals to zero, so the smallest float that survives arithmetic is the
// smallest normal one.
class FloatLimits : public qorvax::Object
{
public:
    static inline float minNormal = 1.17549435E-38f;
    static inline float minDenormal = 1.40129846E-45f;
    static inline bool flushToZero = true;

    QORVAX_CLASS(FloatLimits, qorvax::Object, "TovraEngine.dll", "TovraEngine", "FloatLimits")
    {
        c.Abstract();
        c.Sealed();
        c.StaticField("minNormal", &FloatLimits::minNormal);
        c.StaticField("minDenormal", &FloatLimits::minDenormal);
        c.StaticField("flushToZero", &FloatLimits::flushToZero);
    }
};

class Mathf : public qorvax::Object
{
public:
    static float Epsilon;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Atan(float f);
    static float Sqrt(float f);
    static float Abs(float f);
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
    static float MinOf(qorvax::Array<float>* values);
    static float Pow(float f, float p);
    static float Log(float f, float p);
    static float Ceil(float f);
    static float Floor(float f);
    static float Round(float f);
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    static float Sign(float f);
    static float Clamp(float value, float min, float max);
    static int32_t ClampInt(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value);
    static float Lerp(float a, float b, float t);
    static float InverseLerp(float a, float b, float value);
    static bool Approximately(float a, float b);
    static float Repeat(float t, float length);
    static float DeltaAngle(float current, float target);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime);
    static float SmoothDampFull(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                                float deltaTime);
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime);
    static float SmoothDampAngleFull(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                                     float deltaTime);

    QORVAX_CLASS(Mathf, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Mathf")
    {
        c.Abstract();
        c.Sealed();
        c.StaticField("Epsilon", &Mathf::Epsilon);
        c.Method("Sin", &Mathf::Sin);
        c.Method("Cos", &Mathf::Cos);
        c.Method("Tan", &Mathf::Tan);
        c.Method("Asin", &Mathf::Asin);
        c.Method("Atan", &Mathf::Atan);
        c.Method("Sqrt", &Mathf::Sqrt);
        c.Method("Abs", &Mathf::Abs);
        c.Method("Min", static_cast<float (*)(float, float)>(&Mathf::Min));
        c.Method("Min", &Mathf::MinInt);
        c.Method("Min", &Mathf::MinOf);
        c.Method("Max", static_cast<float (*)(float, float)>(&Mathf::Max));
        c.Method("Max", &Mathf::MaxInt);
        c.Method("Pow", &Mathf::Pow);
        c.Method("Log", &Mathf::Log);
        c.Method("Ceil", &Mathf::Ceil);
        c.Method("Floor", &Mathf::Floor);
        c.Method("Round", &Mathf::Round);
        c.Method("CeilToInt", &Mathf::CeilToInt);
        c.Method("FloorToInt", &Mathf::FloorToInt);
        c.Method("RoundToInt", &Mathf::RoundToInt);
        c.Method("Sign", &Mathf::Sign);
        c.Method("Clamp", &Mathf::Clamp);
        c.Method("Clamp", &Mathf::ClampInt);
        c.Method("Clamp01", &Mathf::Clamp01);
        c.Method("Lerp", &Mathf::Lerp);
        c.Method("InverseLerp", &Mathf::InverseLerp);
        c.Method("Approximately", &Mathf::Approximately);
        c.Method("Repeat", &Mathf::Repeat);
        c.Method("DeltaAngle", &Mathf::DeltaAngle);
        c.Method("SmoothDamp", &Mathf::SmoothDamp);
        c.Method("SmoothDamp", &Mathf::SmoothDampFull);
        c.Method("SmoothDampAngle", &Mathf::SmoothDampAngle);
        c.Method("SmoothDampAngle", &Mathf::SmoothDampAngleFull);
    }
};

// The generator itself lives in the engine.
class Random : public qorvax::Object
{
public:
    static float Range(float min, float max);
    static int32_t RangeInt(int32_t min, int32_t max);
    static Vector3 get_insideUnitSphere();

    QORVAX_CLASS(Random, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Random")
    {
        c.Sealed();
        c.Method("Range", &Random::Range);
        c.Method("Range", &Random::RangeInt);
        c.Property("insideUnitSphere", &Random::get_insideUnitSphere);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::FloatLimits);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Mathf);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Random);
