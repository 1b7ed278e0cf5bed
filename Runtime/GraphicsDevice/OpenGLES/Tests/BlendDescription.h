#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"

// A blend description with the same factors and operation for colour and alpha.
inline GfxBlendState Blend(uint8_t src, uint8_t dst, uint8_t op = 0, bool alphaToMask = false, uint32_t mask = 15)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = mask;
    blend.srcBlend = blend.srcBlendAlpha = src;
    blend.dstBlend = blend.dstBlendAlpha = dst;
    blend.blendOp = blend.blendOpAlpha = op;
    blend.alphaToMask = alphaToMask;
    return blend;
}
