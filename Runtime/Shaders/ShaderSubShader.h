#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Shaders/ParserShader.h"

namespace ShaderLang
{
class Pass;

// One alternative implementation of a shader: its passes in order (shared by count) and tags,
// and what its passes serve once prepared.
class SubShader
{
public:
    SubShader() = default;
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;
    // Releases its passes.
    ~SubShader();

    // Shares the other's passes; the path mask, flags and queue wait for the next preparation.
    static SubShader* CopyShared(const SubShader& other);

    // Takes over the caller's reference.
    void AddPass(Pass* pass);
    // Path mask, lit and forward-add flags, shadow-caster pass, shadow casting and own queue.
    void Prepare();
    // Drops the passes the device cannot run, with every pass of the paths they served; false
    // when the sub-shader is unusable (the caller destroys it).
    bool RemoveUnsupportedPasses();
    // Index of the first pass whose light mode tag reads SHADOWCASTER, -1 for none.
    int FindShadowCasterPass() const;

    dynamic_array<Pass*> passes;
    int passCount = 0;
    TagMap tags;
    int lod = 0;
    int pathMask = 0;
    uint8_t hasForwardAddPass = 0;
    uint8_t forwardAddShadows = 0;
    uint8_t hasLitPass = 0;
    uint8_t canCastShadows = 1;
    int shadowCasterPass = -1;
    int queue = -1;
};
} // namespace ShaderLang
