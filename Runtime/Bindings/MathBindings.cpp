// Internal calls of TovraEngine.Quaternion and TovraEngine.Random. The managed side passes its
// values by pointer; their layouts equal Vector3f and Quaternionf.
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Networking/NetworkWallClock.h"

static_assert(sizeof(Quaternionf) == 16 && sizeof(Vector3f) == 12);

XorShift128& GetScriptingRand()
{
    // Seeded from the wall clock's seconds at the first draw, so each run draws its own sequence; the
    // player's wall clock is its run loop's virtual one, so a recorded run draws the same each time.
    static XorShift128 s_Rand(GetNetworkWallClockSeconds());
    return s_Rand;
}

namespace
{
float ClampUnit(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
} // namespace

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_AngleAxis
void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, Vector3f* axis, Quaternionf* result)
{
    const float length = Magnitude(*axis);
    if (length > 0.000001f)
    {
        const float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
        const float s = std::sin(half);
        *result = Quaternionf(axis->x / length * s, axis->y / length * s, axis->z / length * s, std::cos(half));
    }
    else
        *result = Quaternionf::identity();
}

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_FromToRotation
void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(Vector3f* from, Vector3f* to, Quaternionf* result)
{
    FromToRotation(*result, *from, *to);
}

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_LookRotation
void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(Vector3f* forward, Vector3f* upwards, Quaternionf* result)
{
    Quaternionf rotation = Quaternionf::identity();
    if (QuaternionFromLookDirection(*forward, *upwards, rotation))
    {
        *result = rotation;
        return;
    }
    const float length = Magnitude(*forward);
    if (length > 0.00001f)
    {
        const Vector3f direction = *forward / length;
        if (QuaternionFromLookDirection(direction, Vector3f(0.0f, 1.0f, 0.0f), rotation))
        {
            *result = rotation;
            return;
        }
        // Straight up or down: turn the forward axis onto the direction by the shortest arc.
        FromToRotation(rotation, Vector3f(0.0f, 0.0f, 1.0f), direction);
        *result = rotation;
        return;
    }
    ErrorString("Look rotation viewing vector is zero");
    *result = Quaternionf::identity();
}

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_Slerp
void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(Quaternionf* a, Quaternionf* b, float t, Quaternionf* result)
{
    Slerp(*result, *a, *b, ClampUnit(t));
}

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_Lerp
void Quaternion_CUSTOM_INTERNAL_CALL_Lerp(Quaternionf* a, Quaternionf* b, float t, Quaternionf* result)
{
    t = ClampUnit(t);
    const Quaternionf target = Dot(*a, *b) < 0.0f ? -*b : *b;
    *result = Normalize(*a + (target - *a) * t);
}

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_Inverse
void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(Quaternionf* rotation, Quaternionf* result)
{
    *result = Inverse(*rotation);
}

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(Quaternionf* rotation, Vector3f* result)
{
    const float length = Magnitude(*rotation);
    const Quaternionf unit = length < 0.00001f ? Quaternionf::identity() : *rotation / length;
    EulerFromQuaternion(*result, unit, kOrderEngineDefault);
}

// internal call: TovraEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(Vector3f* euler, Quaternionf* result)
{
    QuaternionFromEuler(*result, *euler, kOrderEngineDefault);
}

// internal call: TovraEngine.Random::Range
float Random_CUSTOM_Range(float min, float max)
{
    return GetScriptingRand().Range(min, max);
}

// internal call: TovraEngine.Random::RandomRangeInt
int Random_CUSTOM_RandomRangeInt(int min, int max)
{
    return GetScriptingRand().RangeInt(min, max);
}

// internal call: TovraEngine.Random::INTERNAL_get_insideUnitSphere
void Random_CUSTOM_INTERNAL_get_insideUnitSphere(Vector3f* result)
{
    XorShift128& rand = GetScriptingRand();
    const float h = 1.0f - 2.0f * rand.NextFloat();
    const float angle = 6.2831855f * (1.0f - rand.NextFloat());
    const float radius = std::pow(rand.NextFloat(), 0.333333343f);
    const float planar = std::sqrt(1.0f - h * h);
    *result = Vector3f(radius * planar * std::cos(angle), radius * planar * std::sin(angle), radius * h);
}
