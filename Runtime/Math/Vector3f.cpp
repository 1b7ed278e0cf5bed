#include "Runtime/Math/Vector3f.h"

Vector3f NormalizeRobust(const Vector3f& v, float& outInverseFactor, float& outLargest)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= Vector3f::epsilon ? 0.0f : v[i];

    const float ax = std::fabs(c[0]), ay = std::fabs(c[1]), az = std::fabs(c[2]);
    int largest;
    if (ax >= ay && ax >= az)
        largest = 0;
    else if (ay > ax && ay >= az)
        largest = 1;
    else
        largest = 2;

    const float L = std::fabs(c[largest]);
    if (L == 0.0f)
    {
        outInverseFactor = 0.0f;
        outLargest = 1.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const int a = (largest + 1) % 3, b = (largest + 2) % 3;
    const float ra = c[a] / L, rb = c[b] / L;
    const float inverse = float(1.0 / std::sqrt(double(ra) * ra + double(rb) * rb + 1.0));

    Vector3f result;
    result[a] = ra * inverse;
    result[b] = rb * inverse;
    result[largest] = c[largest] < 0.0f ? -inverse : inverse;
    outInverseFactor = inverse;
    outLargest = L;
    return result;
}

Vector3f NormalizeRobustWithInverseLength(const Vector3f& v, float& outInverseLength)
{
    float inverse, largest;
    const Vector3f result = NormalizeRobust(v, inverse, largest);
    outInverseLength = inverse / largest;
    return result;
}
