#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Shaders/GpuProgramParamSet.h"

// One listed shader variant: its keywords and pass type.
struct ShaderVariant
{
    ShaderKeywordSet keywords;
    uint32_t passType = 0;
};

// What the warm-up reads of a shader variant collection: its variants per shader (by instance
// ID, in reference order) and whether it has been warmed up.
struct ShaderVariantCollectionVariants
{
    std::map<int, std::vector<ShaderVariant>> shaders;
    bool warmedUp = false;
};

enum
{
    kMaxWarmUpPassType = 11,
    kWarmUpVertexSize = 60
};

// Draws an invisible triangle once with every listed variant whose shader is loaded, so the driver
// compiles the programs before they are first needed. Only the first call acts. Main thread.
void WarmUpShaderVariants(ShaderVariantCollectionVariants& collection);
