#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4f.h"

class GfxDevice;
class ChannelAssigns;
class GpuProgram;
namespace ShaderLang
{
class ProgramVariant;
}

enum ClearFlags
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

// Clears the current target within the viewport: through the device when the viewport covers the
// whole target (or the device's clear keeps to the viewport), else by drawing a quad.
void ClearTargetArea(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
// Clears by drawing with pass (flags & 7) of the built-in clear shader, which must have 8 passes.
void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color);
// The textured unit quad of image effects, v flipped when asked; every unit gets the coordinate.
void DrawScreenQuad(GfxDevice& device, const ChannelAssigns* channels, bool flip, float uExtent,
                    float vExtent);
// Binds the surfaces, each surface's pending load and store action applying to this binding only.
void ApplyRenderTargetSurfaces(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colorSurfaces,
                               RenderSurfaceBase* depthSurface, int mipLevel, int face, uint8_t flags);

// One pass's per-stage programs with their values taken from the sheet into one buffer. A stage
// without a program leaves its three outputs null. Value pointers are made once the buffer has
// stopped growing, so they stay valid until the buffer changes.
void CollectStageParameters(GpuProgramValueBuffer& buffer, GpuProgram* (&programs)[kShaderStageCount],
                            const GpuProgramParameters* (&parameters)[kShaderStageCount],
                            const uint8_t* (&values)[kShaderStageCount],
                            ShaderLang::ProgramVariant* const (&stagePrograms)[kShaderStageCount],
                            const ShaderPropertySheet& sheet);

// Decode vectors for HDR-encoded textures: usage is a texture's lightmap format, linear whether
// its colour space is linear while the project renders linear.
Vector4f GetTextureDecodeValues(int usage, bool linear);
Vector4f GetIntensityDecodeValues(int usage, bool linear, float intensity);
// Gamma to linear as the decode vectors use it (x^2.2 above 1).
float GammaToLinearForDecode(float value);
