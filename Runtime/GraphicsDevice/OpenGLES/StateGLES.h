#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

class GLApiGLES;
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
GLenum TranslateCapability(int index);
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

// Cached setters: each skips its GL call when the valid cache already holds the value.
void EnableCap(GLApiGLES& api, int index);
void DisableCap(GLApiGLES& api, int index);
// 0 none, 1 front, 2 back; other values are recorded and change nothing.
void SetCullMode(GLApiGLES& api, int mode);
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
