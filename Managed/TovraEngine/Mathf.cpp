#include "Managed/TovraEngine/Mathf.h"

#include <cmath>
#include <limits>

namespace TovraEngine
{
float Mathf::Epsilon = FloatLimits::flushToZero ? FloatLimits::minNormal : FloatLimits::minDenormal;

float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
float Mathf::Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }
float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }

float Mathf::Log(float f, float p)
{
    return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
}

float Mathf::MinOf(qorvax::Array<float>* values)
{
    if (values == nullptr) qorvax::RaiseArgumentNull("values");
    const int32_t count = values->Length();
    if (count == 0) return 0.0f;
    float smallest = (*values)[0];
    for (int32_t i = 1; i < count; ++i)
        if ((*values)[i] < smallest) smallest = (*values)[i];
    return smallest;
}

float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }

namespace
{
// Halves go to the even neighbour; widening first keeps 0.49999997 + 0.5 below 1.
double RoundHalfToEven(double value)
{
    double integral;
    const double fraction = std::modf(value, &integral);
    if (fraction != 0.5 && fraction != -0.5)
        return value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    if (std::fmod(integral, 2.0) == 0.0) return integral;
    return value > 0.0 ? integral + 1.0 : integral - 1.0;
}

// Out-of-range values saturate and NaN gives 0, so no script value reaches an undefined conversion.
int32_t SaturateToInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

float Mathf::Round(float f) { return static_cast<float>(RoundHalfToEven(f)); }
int32_t Mathf::CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
int32_t Mathf::FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
int32_t Mathf::RoundToInt(float f) { return SaturateToInt(RoundHalfToEven(f)); }
float Mathf::Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

float Mathf::Clamp(float value, float min, float max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int32_t Mathf::ClampInt(int32_t value, int32_t min, int32_t max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value)
{
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::InverseLerp(float a, float b, float value)
{
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

bool Mathf::Approximately(float a, float b)
{
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::Repeat(float t, float length) { return t - Floor(t / length) * length; }

float Mathf::DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime)
{
    static qorvax::InternalCall<float()> s_DeltaTime("TovraEngine.Time::get_deltaTime()");
    return SmoothDampFull(current, target, velocity, smoothTime, Infinity, s_DeltaTime());
}

float Mathf::SmoothDampFull(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime)
{
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float targetBefore = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    if ((targetBefore - current > 0.0f) == (output > targetBefore))
    {
        // Landing on the target leaves no velocity; dividing the zero distance by a paused frame's
        // zero time step would store NaN and poison every later step.
        output = targetBefore;
        velocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime)
{
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime);
}

float Mathf::SmoothDampAngleFull(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                                 float deltaTime)
{
    return SmoothDampFull(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

float Random::Range(float min, float max)
{
    static qorvax::InternalCall<float(float, float)> s_Call("TovraEngine.Random::Range(System.Single,System.Single)");
    return s_Call(min, max);
}

int32_t Random::RangeInt(int32_t min, int32_t max)
{
    static qorvax::InternalCall<int32_t(int32_t, int32_t)> s_Call(
        "TovraEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    return s_Call(min, max);
}

Vector3 Random::get_insideUnitSphere()
{
    static qorvax::InternalCall<void(Vector3*)> s_Call(
        "TovraEngine.Random::INTERNAL_get_insideUnitSphere(TovraEngine.Vector3&)");
    Vector3 value{};
    s_Call(&value);
    return value;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::FloatLimits);
QORVAX_DESCRIBE_CLASS(TovraEngine::Mathf);
QORVAX_DESCRIBE_CLASS(TovraEngine::Random);
