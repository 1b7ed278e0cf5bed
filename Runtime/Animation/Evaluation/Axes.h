#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Float4.h"

// A joint frame: where muscle space sits relative to the parent (preQ) and to the bone (postQ;
// x of a rotation composed with it is the bone axis), the per-axis muscle directions (sign bits of
// sgn, a negative zero counting as negative) and the angles reached at muscle -1 and +1.
struct Axes
{
    float4 preQ;
    float4 postQ;
    float4 sgn;
    float4 limitMin;
    float4 limitMax;
    float length;
    // 1: bend after twist; 2: twist after bend; 3: the muscles are angles about x, y, z; other
    // values: the three half-angle tangents side by side.
    int32_t type;
};
