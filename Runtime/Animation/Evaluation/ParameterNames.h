#pragma once
#include <cstdint>

// The runtime's well-known value names with their identifiers (CRC-32 of the name), addressed by
// fixed index: the code that finds a value by its role (the gravity weight, the transform
// attributes of a curve binding) compares these identifiers, never names.
struct ParameterNameEntry
{
    uint32_t id;
    const char* name;
};

enum
{
    kParameterNameCount = 103,
    kParameterGravityWeight = 43,
    kParameterPositionX = 92,
    kParameterQuaternionX = 95,
    kParameterScaleX = 99,
    kParameterDynamicCurve = 102,
};

// The first of the kParameterNameCount entries; built on the first call, from any thread.
const ParameterNameEntry* GetParameterNameTable();
// Entry `index`'s identifier; the index is one of the fixed indices, not checked.
uint32_t GetParameterNameId(int32_t index);
