#pragma once
#include <cstdint>

// The 155 float channels a humanoid clip animates (motion and root transforms, the four goals,
// body muscles, finger muscles, translation degrees of freedom), each under its curve attribute
// name, so that a binding can turn an attribute's CRC-32 into the channel index.
enum
{
    kHumanCurveCount = 155,
    kHumanCurveNameSize = 128,
};

struct HumanCurveName
{
    struct Pair
    {
        uint32_t index;
        uint32_t hash;
    };
    char names[kHumanCurveCount][kHumanCurveNameSize];
    // By hash, ascending, once built.
    Pair pairs[kHumanCurveCount];
};

// Fills the names and the sorted pairs; the animation module calls it once at start-up, before any
// clip binds.
void BuildHumanCurveNames();
// The channel whose name hashes to `hash`, or -1.
int32_t FindHumanCurveIndex(uint32_t hash);
// Empties every name (the state before start-up).
void ClearHumanCurveNames();
// Channel `index`'s name (empty before the names are built).
const char* GetHumanCurveName(uint32_t index);
