#include "Runtime/Animation/Evaluation/EulerRotation.h"

#include "Runtime/Animation/Evaluation/PoseMath.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"

namespace
{
const int kEulerOrderCount = 6;
const int kEulerAxes[kEulerOrderCount][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

// The product of the three half-angle quaternions has, in each component, one term of one or no
// sine (the "direct" terms: sx·cy·cz, cx·sy·cz, cx·cy·sz, cx·cy·cz) and one of two or three sines
// (the "crossed" terms: cx·sy·sz, sx·cy·sz, sx·sy·cz, sx·sy·sz); only their signs depend on the
// order. A term's sign is the sign of the product of the unit quaternions chosen by it (the axis
// where it takes a sine, the identity where a cosine), multiplied in the order's sequence.
struct EulerSigns
{
    float4 direct[kEulerOrderCount];
    float4 crossed[kEulerOrderCount];

    EulerSigns()
    {
        for (int order = 0; order < kEulerOrderCount; ++order)
        {
            float* d = &direct[order].x;
            float* c = &crossed[order].x;
            for (int component = 0; component < 4; ++component)
            {
                // Sine sets: direct x {x}, y {y}, z {z}, w {}; crossed x {y, z}, y {x, z}, z {x, y}, w {x, y, z}.
                const bool directSines[3] = {component == 0, component == 1, component == 2};
                const bool crossedSines[3] = {component != 0, component != 1, component != 2};
                d[component] = TermSign(order, directSines, component);
                c[component] = TermSign(order, crossedSines, component);
            }
        }
    }

    static float TermSign(int order, const bool sines[3], int component)
    {
        float4 q = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int step = 0; step < 3; ++step)
        {
            const int axis = kEulerAxes[order][step];
            if (!sines[axis]) continue;
            float4 unit = {0.0f, 0.0f, 0.0f, 0.0f};
            (&unit.x)[axis] = 1.0f;
            q = QuaternionMultiply(unit, q); // later rotations apply on the left
        }
        return (&q.x)[component] < 0.0f ? -1.0f : 1.0f;
    }
};

const EulerSigns kEulerSigns;
} // namespace

float4 EulerDegreesToQuaternion(const float4& degrees, int order)
{
    if (order < 0 || order >= kEulerOrderCount) order = 0;
    const float radians = 0.017453292f;
    return EulerToQuat(radians * degrees, kEulerSigns.direct[order], kEulerSigns.crossed[order]);
}
