#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

class ContextMapGLES;

// Engine render-state codes to GL values (0 where GL has none).
enum { kGLCapabilityCount = 27 };
// Indices of the capability table that the device enables by name.
enum
{
    kCapBlend = 0,
    kCapCullFace = 2,
    kCapDebugOutput = 3,
    kCapDebugOutputSynchronous = 4,
    kCapDepthTest = 6,
    kCapDither = 7,
    kCapFramebufferSRGB = 8,
    kCapLineSmooth = 9,
    kCapMultisample = 10,
    kCapPolygonOffsetFill = 11,
    kCapPolygonOffsetLine = 12,
    kCapAlphaToCoverage = 18,
    kCapScissorTest = 23,
    kCapStencilTest = 24,
    kCapSeamlessCubemap = 25,
};
GLenum TranslateCompareFunction(int code);
GLenum TranslateStencilOp(int code);
GLenum TranslateBlendFactor(int code);
GLenum TranslateBlendOp(int code);
GLenum TranslateTopology(int code);
GLbitfield TranslateBlitMask(int code);
GLenum TranslateReadBuffer(int code);
GLbitfield TranslateMemoryBarrier(int index);
// kind 0 float, 1 normalized, 2 integer, 3 double; componentType 0 float, 16 half, 48 unsigned
// byte, 32 signed byte, 64 unsigned int.
uint8_t VertexAttributeFormatKey(int kind, int components, int componentType);

// The blend and stencil state objects as GL takes them.
struct GLBlendState
{
    uint8_t source[12];
    uint16_t srcColor, dstColor, srcAlpha, dstAlpha;
    GLenum colorOp, alphaOp;
    int kind; // 0 ordinary, 1 min or max, 2 advanced, 3 both
};
struct GLStencilState
{
    uint8_t source[12];
    GLenum frontFunc, frontPass, frontFail, frontDepthFail;
    GLenum backFunc, backPass, backFail, backDepthFail;
};
GLBlendState TranslateBlendState(const GfxBlendState& state);
GLStencilState TranslateStencilState(const GfxStencilState& state);

// Cached setters: each skips its GL call when the valid cache already holds the value. Inline, with
// the capability known at the call, so that a state switch costs the GL calls it makes and little else.
inline constexpr GLenum kGLCapabilities[kGLCapabilityCount] = {
    GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_CLAMP,
    GL_DEPTH_TEST, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH, GL_PRIMITIVE_RESTART,
    GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE,
    GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE};
inline GLenum TranslateCapability(int index)
{
    return index >= 0 && index < kGLCapabilityCount ? kGLCapabilities[index] : 0;
}
// cached: the cache's validity, read by a caller that already tested it. GL entry points never
// touch the cache, so a validity read before a call still holds after it. want: the capability's
// bit when it is to be on, else 0; a caller that keeps it beside the value it applies tests the
// cache with one exclusive-or. A value the cache lacks is issued whatever the validity, so the value
// is compared first.
inline void SetCapBitKnowingValidity(GLApiGLES& api, int index, uint64_t want, bool cached)
{
    const uint64_t bit = uint64_t(1) << index;
    if (((api.cache.enabledCaps ^ want) & bit) == 0 && cached)
        return;
    const GLenum cap = TranslateCapability(index);
    if (cap == 0)
        return;
    if (want != 0)
    {
        api.cache.enabledCaps |= bit;
        api.glEnable(cap);
    }
    else
    {
        api.cache.enabledCaps &= ~bit;
        api.glDisable(cap);
    }
}
inline void SetCapKnowingValidity(GLApiGLES& api, int index, bool on, bool cached)
{
    SetCapBitKnowingValidity(api, index, uint64_t(on) << index, cached);
}
inline void SetCap(GLApiGLES& api, int index, bool on)
{
    SetCapKnowingValidity(api, index, on, api.cacheValid);
}
inline void EnableCap(GLApiGLES& api, int index)
{
    SetCap(api, index, true);
}
inline void DisableCap(GLApiGLES& api, int index)
{
    SetCap(api, index, false);
}
// 0 none, 1 front, 2 back; other values are recorded and change nothing.
inline void SetCullMode(GLApiGLES& api, int mode)
{
    const bool cached = api.cacheValid;
    if (cached && api.cache.cullMode == mode)
        return;
    api.cache.cullMode = mode;
    if (mode == 1 || mode == 2)
    {
        static_assert(GL_BACK == GL_FRONT + 1, "modes 1 and 2 map onto adjacent faces");
        api.glCullFace(GLenum(GL_FRONT - 1 + mode));
        SetCapKnowingValidity(api, kCapCullFace, true, cached);
    }
    else if (mode == 0)
        SetCapKnowingValidity(api, kCapCullFace, false, cached);
}
void SetWireframe(GLApiGLES& api, bool on);
void SetPatchVertices(GLApiGLES& api, int count);
// Compared by object identity and reference, whatever the cache's validity.
void SetStencilState(GLApiGLES& api, const DeviceStencilState* state, int reference);
void SetVertexAttribute(GLApiGLES& api, int location, int buffer, int kind, int components, int componentType,
                        int stride, uint32_t offset);
void DisableVertexAttribute(GLApiGLES& api, int location);

// Puts GL and the cache into a known state; binds the context's default framebuffer and vertex
// array.
void ResetGLState(GLApiGLES& api, ContextMapGLES& contextMap);

void DrawArrays(GLApiGLES& api, int topology, int first, int count, int instances);
// Indices are 16-bit.
void DrawElements(GLApiGLES& api, int topology, uint32_t indexByteOffset, int count, int baseVertex, int instances);
void DrawArraysIndirect(GLApiGLES& api, int topology, uint32_t indirectOffset);
void DrawTransformFeedback(GLApiGLES& api, int topology, int count);
void ClearGL(GLApiGLES& api, GLbitfield glMask, const float colour[4], float depth, int stencil);
