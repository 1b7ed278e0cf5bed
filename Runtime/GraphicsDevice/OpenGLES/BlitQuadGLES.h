#pragma once
#include <cstdint>

#include "Runtime/Math/Rect.h"

class GfxDevice;
class GLApiGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

// Copies one texture into the current render target with a full-screen triangle, optionally
// converting linear colour to sRGB. The program is made on first use; one that fails to compile
// or link stays 0 and nothing is drawn.
class BlitQuadGLES
{
public:
    BlitQuadGLES(GLApiGLES& api, GfxDevice& device);
    BlitQuadGLES(const BlitQuadGLES&) = delete;
    BlitQuadGLES& operator=(const BlitQuadGLES&) = delete;

    // alphaMode 0 writes opaque colour, 1 keeps alpha. Answers whether a program exists; a failed
    // creation is not retried.
    bool Prepare(int alphaMode, bool srgb);
    // texture: the source's GL texture name. uvOffsetAndScale: offset x, y, scale x, y.
    void Draw(int32_t texture, const float uvOffsetAndScale[4]);
    void Draw(int32_t texture);
    // Draws the source rectangle (x, y, width, height of a sourceWidth x sourceHeight texture) into
    // targetRect, leaving viewport and scissor as they were.
    void DrawRect(int sourceWidth, int sourceHeight, int32_t texture, int x, int y, int width, int height,
                  const RectT<int>& targetRect);
    void Release();

    int32_t GetProgram() const { return m_Program; }

private:
    GLApiGLES& m_Api;
    GfxDevice& m_Device;
    bool m_Attempted = false;
    int32_t m_Program = 0;
    int32_t m_VertexBuffer = 0;
    int32_t m_IndexBuffer = 0;
    int32_t m_TextureLocation = -1;
    int32_t m_UVOffsetAndScaleLocation = -1;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
};
