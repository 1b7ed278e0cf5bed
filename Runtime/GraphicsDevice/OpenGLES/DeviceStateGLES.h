#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/GraphicsDevice/OpenGLES/BarriersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"

class GLApiGLES;
class GfxDevice;
class FramebufferGLES;
class ContextMapGLES;
class ComputeGLES;
class ConstantBufferSetGLES;
struct RenderSurfaceGLES;

// The state objects, GL-ready.
struct BlendStateGLES : DeviceBlendState
{
    uint16_t srcColor, dstColor, srcAlpha, dstAlpha;
    uint16_t colorEquation, alphaEquation;
    uint8_t equationKind; // bit 0 min or max, bit 1 advanced
};
struct DepthStateGLES : DeviceDepthState
{
    uint16_t glFunc;
};
struct StencilStateGLES : DeviceStencilState
{
    uint16_t glValues[8];
};
struct RasterStateGLES : DeviceRasterState
{
};

enum
{
    kDeviceTextureUnitCount = 32
};

// What the OpenGL ES device keeps beside GL and filters redundant GL calls against.
struct DeviceStateGLES
{
    DeviceStateGLES();
    ~DeviceStateGLES();

    GLApiGLES* api = nullptr;
    // Where the active target and the clears come from; the device that executes commands.
    FramebufferGLES* framebuffer = nullptr;
    ContextMapGLES* contextMap = nullptr;
    GfxDevice* realDevice = nullptr;

    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldViewMatrix;
    uint32_t matrixDirty = 0; // bit 0 world, 1 view, 2 projection

    // The uniform buffers of the bound program's constant buffers; made once the GL API exists.
    std::unique_ptr<ConstantBufferSetGLES> constantBuffers;
    // The device's compute buffers, which programs bind as storage buffers (null without compute).
    ComputeGLES* compute = nullptr;

    struct TextureUnit
    {
        int32_t texture = -1;
        int32_t samplerKind = 4;
        uint32_t target = 0;
    };
    TextureUnit units[kDeviceTextureUnitCount];
    int32_t unitsInUse = 0;
    int32_t activeUnit = -1;
    uint32_t samplers[4] = {};
    int32_t program = 0;
    const void* programParameters = nullptr;

    const BlendStateGLES* blend = nullptr;
    const DepthStateGLES* depth = nullptr;
    const StencilStateGLES* stencil = nullptr;
    const RasterStateGLES* raster = nullptr;
    std::map<GfxDepthState, std::unique_ptr<DepthStateGLES>> depthCache;
    std::map<GfxStencilState, std::unique_ptr<StencilStateGLES>> stencilCache;
    std::map<GfxBlendState, std::unique_ptr<BlendStateGLES>> blendCache;
    std::map<GfxRasterState, std::unique_ptr<RasterStateGLES>> rasterCache;
    const DepthStateGLES* noDepth = nullptr;
    const BlendStateGLES* noColorWrites = nullptr;

    RectT<int> viewport;
    RectT<int> scissor;
    int32_t stencilRef = -1;
    bool flipWinding = false;
    bool cullingInverted = false;
    int32_t forcedCullMode = -1;
    bool scissorEnabled = false;
    bool srgbRequested = false;
    int32_t srgbApplied = -1;
    int32_t targetIsLinear = -1;

    // Surfaces whose mip maps are generated at the start of the next render pass.
    std::vector<RenderSurfaceGLES*> mipGenerationList;

    BarrierStateGLES barriers;
};

// The device state of the device in use; null before one starts.
DeviceStateGLES* GetCurrentDeviceStateGLES();
void SetCurrentDeviceStateGLES(DeviceStateGLES* state);

// State objects: equal descriptions give the same object, kept as long as the state lives.
const BlendStateGLES* CreateBlendStateGLES(DeviceStateGLES& state, const GfxBlendState& description);
const DepthStateGLES* CreateDepthStateGLES(DeviceStateGLES& state, const GfxDepthState& description);
const StencilStateGLES* CreateStencilStateGLES(DeviceStateGLES& state, const GfxStencilState& description);
const RasterStateGLES* CreateRasterStateGLES(DeviceStateGLES& state, const GfxRasterState& description);

// Make a state object current, issuing only the GL calls for what differs from the current one.
void ApplyBlendState(DeviceStateGLES& state, const BlendStateGLES* blend);
void ApplyDepthState(DeviceStateGLES& state, const DepthStateGLES* depth);
void SetBlendStateGLES(DeviceStateGLES& state, const BlendStateGLES* blend);
void SetDepthStateGLES(DeviceStateGLES& state, const DepthStateGLES* depth);
// The stencil state seldom changes between draws: finding it in force costs no call.
void ChangeStencilStateGLES(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference);
inline void SetStencilStateGLES(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference)
{
    if (stencil != nullptr && (stencil != state.stencil || reference != state.stencilRef))
        ChangeStencilStateGLES(state, stencil, reference);
}
// Applies the global biases and the forced cull mode.
void SetRasterStateGLES(DeviceStateGLES& state, const RasterStateGLES* raster, float globalBias,
                        float globalSlopeBias);
void SetForceCullModeGLES(DeviceStateGLES& state, int mode);

void SetSRGBWriteGLES(DeviceStateGLES& state, bool enable);
void ApplySRGBWriteGLES(DeviceStateGLES& state);
bool GetSRGBWriteGLES(const DeviceStateGLES& state);
void SetCullingInvertedGLES(DeviceStateGLES& state, bool inverted);
void SetTransformFlipsWindingGLES(DeviceStateGLES& state, bool flips);
void ApplyFrontFaceGLES(DeviceStateGLES& state);
void SetViewportGLES(DeviceStateGLES& state, const RectT<int>& rect);
void SetScissorRectGLES(DeviceStateGLES& state, const RectT<int>& rect);
void DisableScissorGLES(DeviceStateGLES& state);
void BlendBarrierGLES(DeviceStateGLES& state);
void SetDesktopStateFlagGLES(DeviceStateGLES& state, bool enable);
void ClearWithState(DeviceStateGLES& state, bool colour, bool depth, bool stencil, const float colourValue[4],
                    float depthValue, int stencilValue);

// The start-up defaults: the no-depth and no-colour-writes states.
void CreateDefaultStatesGLES(DeviceStateGLES& state);
// The default state objects become current (GL already holds them after its full reset).
void ResetDeviceStateGLES(DeviceStateGLES& state);
// Forgets texture units, program and the flags GL no longer holds; then the full reset.
void InvalidateDeviceStateGLES(DeviceStateGLES& state);
// Texture unit binding through the device state (skipped when the unit already holds it).
void BindTextureUnitGLES(DeviceStateGLES& state, int unit, int32_t texture, uint32_t target);
// Units (up to the capabilities' unit count) holding a deleted GL texture forget it, so that the
// next bind there is issued even if GL hands the name out again.
void ForgetTextureUnitsGLES(DeviceStateGLES& state, int32_t texture);
// The GL layer bound textures behind the device's back (surface storage, grabs): the current
// device state forgets what its units hold, so the next binds go through the GL layer's cache.
void ForgetAllTextureUnitsGLES();
void SetProgramGLES(DeviceStateGLES& state, int32_t program, const void* parameters);
