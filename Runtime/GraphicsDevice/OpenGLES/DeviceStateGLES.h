#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BarriersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;
class ContextMapGLES;
class ComputeGLES;
class ConstantBufferSetGLES;
struct RenderSurfaceGLES;

// The state objects, GL-ready. Each also carries what applying it sets, precomputed once, and the
// last switch into it: the object it came from and the calls that switch made (bits of the call
// enums below). The calls depend only on the two objects and the device's capabilities, which are
// fixed before any object exists, so a switch between two objects met before is one compare and
// exactly its GL calls. The GL layer's cached setters still filter the capability and cull calls,
// so state set directly through them in between stays right.
struct BlendStateGLES : DeviceBlendState
{
    uint16_t srcColor, dstColor, srcAlpha, dstAlpha;
    uint16_t colorEquation, alphaEquation;
    uint8_t equationKind; // bit 0 min or max, bit 1 advanced
    bool blends;
    GLboolean colorMask[4];
    uint64_t alphaToCoverageBit; // the capability's bit in the GL layer's mask when on, else 0
    mutable const BlendStateGLES* transitionFrom;
    mutable uint8_t transitionCalls;
};
struct DepthStateGLES : DeviceDepthState
{
    uint16_t glFunc;
    GLboolean glWrite;
    mutable const DepthStateGLES* transitionFrom;
    mutable uint8_t transitionCalls;
};
struct StencilStateGLES : DeviceStencilState
{
    uint16_t glValues[8];
};
struct RasterStateGLES : DeviceRasterState
{
    float glUnits; // the depth bias as glPolygonOffset takes it
    uint64_t offsetFillBit; // the polygon-offset capability's bit when either bias is non-zero, else 0
    mutable const RasterStateGLES* transitionFrom;
    mutable uint8_t transitionCalls;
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

// The calls a switch into a state object makes, in the order it makes them.
enum : uint8_t
{
    kBlendColorMaskCall = 1,
    kBlendDisableCall = 2,
    kBlendEnableCall = 4,
    kBlendFuncCall = 8,
    kBlendEquationCall = 16,
    kBlendEquationSeparateCall = 32,
};
enum : uint8_t
{
    kDepthTestEnableCall = 1,
    kDepthFuncCall = 2,
    kDepthTestDisableCall = 4, // never with the two above
    kDepthMaskCall = 8,
};
enum : uint8_t
{
    kRasterCullCall = 1,
    kRasterOffsetCall = 2,
};
// The calls of a switch from current (null: none known) into next, found from their fields and
// kept in next as its last switch.
uint8_t FindBlendTransitionGLES(const BlendStateGLES* current, const BlendStateGLES& next,
                                const GraphicsCaps& caps);
uint8_t FindDepthTransitionGLES(const DepthStateGLES* current, const DepthStateGLES& next);
uint8_t FindRasterTransitionGLES(const RasterStateGLES* current, const RasterStateGLES& next);
void IssueBlendCallsGLES(GLApiGLES& api, const BlendStateGLES& blend, uint8_t calls);
// The cached variants the entry points below substitute.
const BlendStateGLES* ColorMaskedBlendStateGLES(DeviceStateGLES& state, const BlendStateGLES& blend);
const RasterStateGLES* AdjustedRasterStateGLES(DeviceStateGLES& state, const RasterStateGLES& raster,
                                               float globalBias, float globalSlopeBias);

// Make a state object current, issuing only the GL calls for what differs from the current one.
// Inline: a switch between state objects met before costs its GL calls and little else.
inline void ApplyBlendState(DeviceStateGLES& state, const BlendStateGLES& blend)
{
    const BlendStateGLES* current = state.blend;
    if (&blend == current) return;
    state.blend = &blend;
    GLApiGLES& api = *state.api;
    const uint8_t calls = blend.transitionFrom == current ? blend.transitionCalls
                                                          : FindBlendTransitionGLES(current, blend, api.GetCaps());
    // Between two blending states most switches change the factors alone.
    if (calls == kBlendFuncCall)
        api.glBlendFuncSeparate(blend.srcColor, blend.dstColor, blend.srcAlpha, blend.dstAlpha);
    else if (calls != 0)
        IssueBlendCallsGLES(api, blend, calls);
    SetCapBitKnowingValidity(api, kCapAlphaToCoverage, blend.alphaToCoverageBit, api.cacheValid);
}
inline void ApplyDepthState(DeviceStateGLES& state, const DepthStateGLES* depth)
{
    const DepthStateGLES* current = state.depth;
    if (depth == nullptr || depth == current) return;
    state.depth = depth;
    GLApiGLES& api = *state.api;
    const uint8_t calls =
        depth->transitionFrom == current ? depth->transitionCalls : FindDepthTransitionGLES(current, *depth);
    if ((calls & (kDepthTestEnableCall | kDepthTestDisableCall)) != 0)
        SetCap(api, kCapDepthTest, (calls & kDepthTestEnableCall) != 0);
    if ((calls & kDepthFuncCall) != 0) api.glDepthFunc(depth->glFunc);
    if ((calls & kDepthMaskCall) != 0) api.glDepthMask(depth->glWrite);
}
// A raster state already adjusted for the global biases and the forced cull mode.
inline void ApplyRasterStateGLES(DeviceStateGLES& state, const RasterStateGLES* raster)
{
    const RasterStateGLES* current = state.raster;
    if (raster == current) return;
    state.raster = raster;
    GLApiGLES& api = *state.api;
    const uint8_t calls = raster->transitionFrom == current ? raster->transitionCalls
                                                            : FindRasterTransitionGLES(current, *raster);
    if ((calls & kRasterCullCall) != 0) SetCullMode(api, raster->sourceState.cullMode);
    if ((calls & kRasterOffsetCall) != 0)
    {
        api.glPolygonOffset(raster->sourceState.slopeScaledDepthBias, raster->glUnits);
        SetCapBitKnowingValidity(api, kCapPolygonOffsetFill, raster->offsetFillBit, api.cacheValid);
    }
}

inline void SetBlendStateGLES(DeviceStateGLES& state, const BlendStateGLES* blend)
{
    if (blend == nullptr) return;
    const RenderSurfaceGLES* colour =
        state.framebuffer != nullptr ? state.framebuffer->GetPendingSetup().color[0] : nullptr;
    if (colour != nullptr && (colour->flags & kSurfaceNoStorage) != 0)
        blend = ColorMaskedBlendStateGLES(state, *blend);
    else if (blend->sourceState.renderTargetWriteMask == 0 && state.noColorWrites != nullptr)
        blend = state.noColorWrites;
    ApplyBlendState(state, *blend);
}
inline void SetDepthStateGLES(DeviceStateGLES& state, const DepthStateGLES* depth)
{
    const RenderSurfaceGLES* surface =
        state.framebuffer != nullptr ? state.framebuffer->GetPendingSetup().depth : nullptr;
    if (surface != nullptr && (surface->flags & kSurfaceNoStorage) != 0) depth = state.noDepth;
    ApplyDepthState(state, depth);
}
// The stencil state seldom changes between draws: finding it in force costs no call.
void ChangeStencilStateGLES(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference);
inline void SetStencilStateGLES(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference)
{
    // What is in force is compared first, so that a repeat costs two compares; null is refused after.
    if ((stencil != state.stencil || reference != state.stencilRef) && stencil != nullptr)
        ChangeStencilStateGLES(state, stencil, reference);
}
// Applies the global biases and the forced cull mode.
inline void SetRasterStateGLES(DeviceStateGLES& state, const RasterStateGLES* raster, float globalBias,
                               float globalSlopeBias)
{
    if (raster == nullptr) return;
    if (globalBias != 0.0f || globalSlopeBias != 0.0f ||
        (state.forcedCullMode != -1 && raster->sourceState.cullMode != state.forcedCullMode))
        raster = AdjustedRasterStateGLES(state, *raster, globalBias, globalSlopeBias);
    ApplyRasterStateGLES(state, raster);
}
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
