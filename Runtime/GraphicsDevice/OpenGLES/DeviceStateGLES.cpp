#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

namespace
{
DeviceStateGLES* s_CurrentState = nullptr;

bool Blends(const BlendStateGLES& s)
{
    const GfxBlendState& d = s.sourceState;
    return !(d.srcBlend == 1 && d.dstBlend == 0 && d.srcBlendAlpha == 1 && d.dstBlendAlpha == 0);
}

const RenderTargetSetupGLES* ActiveTarget(const DeviceStateGLES& state)
{
    return state.framebuffer != nullptr ? &state.framebuffer->GetPendingSetup() : nullptr;
}

GLenum FrontFace(const DeviceStateGLES& state)
{
    return state.cullingInverted == state.flipWinding ? GL_CW : GL_CCW;
}
} // namespace

DeviceStateGLES::DeviceStateGLES() = default;
DeviceStateGLES::~DeviceStateGLES() = default;

DeviceStateGLES* GetCurrentDeviceStateGLES()
{
    return s_CurrentState;
}
void SetCurrentDeviceStateGLES(DeviceStateGLES* state)
{
    s_CurrentState = state;
}

const BlendStateGLES* CreateBlendStateGLES(DeviceStateGLES& state, const GfxBlendState& description)
{
    auto& entry = state.blendCache[description];
    if (entry == nullptr)
    {
        const GLBlendState gl = TranslateBlendState(description);
        entry = std::make_unique<BlendStateGLES>();
        entry->sourceState = description;
        entry->srcColor = gl.srcColor;
        entry->dstColor = gl.dstColor;
        entry->srcAlpha = gl.srcAlpha;
        entry->dstAlpha = gl.dstAlpha;
        entry->colorEquation = uint16_t(gl.colorOp);
        entry->alphaEquation = uint16_t(gl.alphaOp);
        entry->equationKind = uint8_t(gl.kind);
    }
    return entry.get();
}

const DepthStateGLES* CreateDepthStateGLES(DeviceStateGLES& state, const GfxDepthState& description)
{
    auto& entry = state.depthCache[description];
    if (entry == nullptr)
    {
        entry = std::make_unique<DepthStateGLES>();
        entry->sourceState = description;
        entry->glFunc = uint16_t(TranslateCompareFunction(description.depthFunc));
    }
    return entry.get();
}

const StencilStateGLES* CreateStencilStateGLES(DeviceStateGLES& state, const GfxStencilState& description)
{
    auto& entry = state.stencilCache[description];
    if (entry == nullptr)
    {
        const GLStencilState gl = TranslateStencilState(description);
        entry = std::make_unique<StencilStateGLES>();
        entry->sourceState = description;
        const GLenum values[8] = {gl.frontFunc, gl.frontPass, gl.frontFail, gl.frontDepthFail,
                                  gl.backFunc,  gl.backPass,  gl.backFail,  gl.backDepthFail};
        for (int i = 0; i < 8; ++i)
            entry->glValues[i] = uint16_t(values[i]);
    }
    return entry.get();
}

const RasterStateGLES* CreateRasterStateGLES(DeviceStateGLES& state, const GfxRasterState& description)
{
    auto& entry = state.rasterCache[description];
    if (entry == nullptr)
    {
        entry = std::make_unique<RasterStateGLES>();
        entry->sourceState = description;
    }
    return entry.get();
}

void ApplyBlendState(DeviceStateGLES& state, const BlendStateGLES* blend)
{
    const BlendStateGLES* current = state.blend;
    if (blend == nullptr || blend == current) return;
    state.blend = blend;
    GLApiGLES& api = *state.api;
    const GraphicsCaps& caps = api.GetCaps();
    const uint32_t mask = blend->sourceState.renderTargetWriteMask;
    if (current == nullptr || current->sourceState.renderTargetWriteMask != mask)
        api.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    const bool currentBlends = current != nullptr && Blends(*current);
    if (!Blends(*blend))
    {
        if (currentBlends || current == nullptr) DisableCap(api, kCapBlend);
    }
    else
    {
        if (!currentBlends)
        {
            EnableCap(api, kCapBlend);
            api.glBlendFuncSeparate(blend->srcColor, blend->dstColor, blend->srcAlpha, blend->dstAlpha);
        }
        else if (current->srcColor != blend->srcColor || current->dstColor != blend->dstColor ||
                 current->srcAlpha != blend->srcAlpha || current->dstAlpha != blend->dstAlpha)
            api.glBlendFuncSeparate(blend->srcColor, blend->dstColor, blend->srcAlpha, blend->dstAlpha);
        if (!currentBlends || current->colorEquation != blend->colorEquation ||
            current->alphaEquation != blend->alphaEquation)
        {
            bool call = true;
            bool single = false;
            if ((blend->equationKind & 2) != 0)
            {
                single = true;
                call = caps.hasAdvancedBlend;
            }
            if (!caps.hasBlendMinMax && (blend->equationKind & 1) != 0) call = false;
            if (call && single)
                api.glBlendEquation(blend->colorEquation);
            else if (call)
                api.glBlendEquationSeparate(blend->colorEquation, blend->alphaEquation);
        }
    }
    if (blend->sourceState.alphaToMask)
        EnableCap(api, kCapAlphaToCoverage);
    else
        DisableCap(api, kCapAlphaToCoverage);
}

void SetBlendStateGLES(DeviceStateGLES& state, const BlendStateGLES* blend)
{
    if (blend == nullptr) return;
    const RenderTargetSetupGLES* target = ActiveTarget(state);
    if (target != nullptr && target->color[0] != nullptr &&
        (target->color[0]->flags & kSurfaceNoStorage) != 0)
    {
        GfxBlendState masked = blend->sourceState;
        masked.renderTargetWriteMask = 0;
        blend = CreateBlendStateGLES(state, masked);
    }
    else if (blend->sourceState.renderTargetWriteMask == 0 && state.noColorWrites != nullptr)
        blend = state.noColorWrites;
    ApplyBlendState(state, blend);
}

void ApplyDepthState(DeviceStateGLES& state, const DepthStateGLES* depth)
{
    const DepthStateGLES* current = state.depth;
    if (depth == nullptr || depth == current) return;
    state.depth = depth;
    GLApiGLES& api = *state.api;
    const int newFunc = depth->sourceState.depthFunc;
    const int oldFunc = current != nullptr ? current->sourceState.depthFunc : -1;
    if (newFunc != oldFunc)
    {
        if (newFunc != 0)
        {
            if (oldFunc <= 0) EnableCap(api, kCapDepthTest);
            api.glDepthFunc(depth->glFunc);
        }
        else
            DisableCap(api, kCapDepthTest);
    }
    if (current == nullptr || current->sourceState.depthWrite != depth->sourceState.depthWrite)
        api.glDepthMask(depth->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void SetDepthStateGLES(DeviceStateGLES& state, const DepthStateGLES* depth)
{
    const RenderTargetSetupGLES* target = ActiveTarget(state);
    if (target != nullptr && target->depth != nullptr && (target->depth->flags & kSurfaceNoStorage) != 0)
        depth = state.noDepth;
    ApplyDepthState(state, depth);
}

void ChangeStencilStateGLES(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference)
{
    state.stencil = stencil;
    state.stencilRef = reference;
    SetStencilState(*state.api, stencil, reference);
}

namespace
{
void ApplyRasterState(DeviceStateGLES& state, const RasterStateGLES* raster)
{
    if (state.forcedCullMode != -1 && raster->sourceState.cullMode != state.forcedCullMode)
    {
        GfxRasterState culled = raster->sourceState;
        culled.cullMode = state.forcedCullMode;
        raster = CreateRasterStateGLES(state, culled);
    }
    const RasterStateGLES* current = state.raster;
    if (raster == current) return;
    state.raster = raster;
    GLApiGLES& api = *state.api;
    const GfxRasterState& d = raster->sourceState;
    if (current == nullptr || current->sourceState.cullMode != d.cullMode) SetCullMode(api, d.cullMode);
    if (current == nullptr || current->sourceState.depthBias != d.depthBias ||
        current->sourceState.slopeScaledDepthBias != d.slopeScaledDepthBias)
    {
        api.glPolygonOffset(d.slopeScaledDepthBias, float(d.depthBias));
        if (d.depthBias != 0 || d.slopeScaledDepthBias != 0.0f)
            EnableCap(api, kCapPolygonOffsetFill);
        else
            DisableCap(api, kCapPolygonOffsetFill);
    }
}
} // namespace

void SetRasterStateGLES(DeviceStateGLES& state, const RasterStateGLES* raster, float globalBias,
                        float globalSlopeBias)
{
    if (raster == nullptr) return;
    if (globalBias != 0.0f || globalSlopeBias != 0.0f)
    {
        GfxRasterState biased = raster->sourceState;
        biased.depthBias = int32_t(globalBias + float(raster->sourceState.depthBias));
        biased.slopeScaledDepthBias = globalSlopeBias + raster->sourceState.slopeScaledDepthBias;
        raster = CreateRasterStateGLES(state, biased);
    }
    ApplyRasterState(state, raster);
}

void SetForceCullModeGLES(DeviceStateGLES& state, int mode)
{
    if (state.forcedCullMode == mode) return;
    state.forcedCullMode = mode;
    // The last applied state already carries the global biases: only the cull mode changes.
    if (state.raster != nullptr) ApplyRasterState(state, state.raster);
}

void SetSRGBWriteGLES(DeviceStateGLES& state, bool enable)
{
    state.srgbRequested = enable;
    ApplySRGBWriteGLES(state);
}

void ApplySRGBWriteGLES(DeviceStateGLES& state)
{
    GLApiGLES& api = *state.api;
    const GraphicsCaps& caps = api.GetCaps();
    if (!caps.hasSRGBWriteControl) return;
    bool effective = state.srgbRequested;
    if (caps.hasSRGBReadWrite && IsGLESLevel(api.GetLevel()))
        effective = state.srgbRequested && state.targetIsLinear <= 0;
    if (int32_t(effective) == state.srgbApplied) return;
    if (effective)
        EnableCap(api, kCapFramebufferSRGB);
    else
        DisableCap(api, kCapFramebufferSRGB);
    state.srgbApplied = effective;
}

bool GetSRGBWriteGLES(const DeviceStateGLES& state)
{
    return state.api->GetCaps().hasSRGBWriteControl && state.srgbRequested;
}

void ApplyFrontFaceGLES(DeviceStateGLES& state)
{
    state.api->glFrontFace(FrontFace(state));
}

void SetCullingInvertedGLES(DeviceStateGLES& state, bool inverted)
{
    if (state.cullingInverted == inverted) return;
    state.cullingInverted = inverted;
    ApplyFrontFaceGLES(state);
}

void SetTransformFlipsWindingGLES(DeviceStateGLES& state, bool flips)
{
    if (state.flipWinding == flips) return;
    state.flipWinding = flips;
    ApplyFrontFaceGLES(state);
}

void SetViewportGLES(DeviceStateGLES& state, const RectT<int>& rect)
{
    state.viewport = rect;
    if (state.framebuffer != nullptr) state.framebuffer->SetViewport(rect);
}

void SetScissorRectGLES(DeviceStateGLES& state, const RectT<int>& rect)
{
    if (!state.scissorEnabled)
    {
        EnableCap(*state.api, kCapScissorTest);
        state.scissorEnabled = true;
    }
    state.scissor = rect;
    if (state.framebuffer != nullptr) state.framebuffer->SetScissor(rect);
}

void DisableScissorGLES(DeviceStateGLES& state)
{
    if (!state.scissorEnabled) return;
    DisableCap(*state.api, kCapScissorTest);
    state.scissorEnabled = false;
}

void BlendBarrierGLES(DeviceStateGLES& state)
{
    const GraphicsCaps& caps = state.api->GetCaps();
    if (caps.hasAdvancedBlend && !caps.hasCoherentAdvancedBlend && state.api->glBlendBarrierKHR != nullptr)
        state.api->glBlendBarrierKHR();
}

void SetDesktopStateFlagGLES(DeviceStateGLES& state, bool enable)
{
    if (!state.api->GetCaps().hasPolygonMode) return;
    if (enable)
        EnableCap(*state.api, kCapLineSmooth);
    else
        DisableCap(*state.api, kCapLineSmooth);
}

void ClearWithState(DeviceStateGLES& state, bool colour, bool depth, bool stencil, const float colourValue[4],
                    float depthValue, int stencilValue)
{
    GLbitfield mask = 0;
    if (colour)
    {
        GfxBlendState full = state.blend != nullptr ? state.blend->sourceState : GfxBlendState();
        full.renderTargetWriteMask = 15;
        ApplyBlendState(state, CreateBlendStateGLES(state, full));
        mask |= GL_COLOR_BUFFER_BIT;
        if (state.api->GetCaps().hasCoverageSample) mask |= 0x8000;
    }
    if (depth)
    {
        GfxDepthState writes = state.depth != nullptr ? state.depth->sourceState : GfxDepthState();
        writes.depthWrite = true;
        ApplyDepthState(state, CreateDepthStateGLES(state, writes));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil)
    {
        GfxStencilState writes = state.stencil != nullptr ? state.stencil->sourceState : GfxStencilState();
        writes.writeMask = 255;
        SetStencilStateGLES(state, CreateStencilStateGLES(state, writes), state.stencilRef);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    ClearGL(*state.api, mask, colourValue, depthValue, stencilValue);
}

void CreateDefaultStatesGLES(DeviceStateGLES& state)
{
    GfxDepthState noDepth;
    noDepth.depthWrite = false;
    noDepth.depthFunc = 0;
    state.noDepth = CreateDepthStateGLES(state, noDepth);
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    state.noColorWrites = CreateBlendStateGLES(state, noColor);
}

void ResetDeviceStateGLES(DeviceStateGLES& state)
{
    if (state.noDepth == nullptr) CreateDefaultStatesGLES(state);
    state.depth = state.noDepth;
    state.blend = CreateBlendStateGLES(state, GfxBlendState());
    GfxStencilState stencil;
    stencil.stencilFuncFront = 8;
    stencil.stencilFuncBack = 8;
    state.stencil = CreateStencilStateGLES(state, stencil);
    state.raster = CreateRasterStateGLES(state, GfxRasterState());
    state.scissorEnabled = false;
    state.flipWinding = false;
    state.srgbRequested = false;
    state.srgbApplied = -1;
    state.targetIsLinear = -1;
}

void InvalidateDeviceStateGLES(DeviceStateGLES& state)
{
    for (DeviceStateGLES::TextureUnit& unit : state.units)
        unit = DeviceStateGLES::TextureUnit{-1, 4, 0};
    state.activeUnit = -1;
    state.unitsInUse = 0;
    state.program = 0;
    state.programParameters = nullptr;
    state.stencilRef = -1;
    state.flipWinding = false;
    state.srgbRequested = false;
    state.srgbApplied = -1;
    state.targetIsLinear = -1;
    if (state.contextMap != nullptr) ResetGLState(*state.api, *state.contextMap);
    ResetDeviceStateGLES(state);
}

void BindTextureUnitGLES(DeviceStateGLES& state, int unit, int32_t texture, uint32_t target)
{
    if (unit < 0 || unit >= kDeviceTextureUnitCount) return;
    DeviceStateGLES::TextureUnit& record = state.units[unit];
    if (record.texture == texture && record.target == target) return;
    int dimension = 2;
    if (target == GL_TEXTURE_3D)
        dimension = 3;
    else if (target == GL_TEXTURE_CUBE_MAP)
        dimension = 4;
    BindTextureToUnit(*state.api, unit, texture, dimension);
    record.texture = texture;
    record.target = target;
    state.unitsInUse = std::max(state.unitsInUse, unit + 1);
}

void ForgetTextureUnitsGLES(DeviceStateGLES& state, int32_t texture)
{
    if (texture == 0 || state.api == nullptr) return;
    const int units = std::min(state.api->GetCaps().maxTexUnits, int(kDeviceTextureUnitCount));
    for (int unit = 0; unit < units; ++unit)
        if (state.units[unit].texture == texture) state.units[unit] = DeviceStateGLES::TextureUnit();
}

void ForgetAllTextureUnitsGLES()
{
    if (DeviceStateGLES* state = GetCurrentDeviceStateGLES())
        for (DeviceStateGLES::TextureUnit& unit : state->units)
            unit = DeviceStateGLES::TextureUnit();
}

void SetProgramGLES(DeviceStateGLES& state, int32_t program, const void* parameters)
{
    state.programParameters = parameters;
    if (state.program == program) return;
    state.program = program;
    UseGLProgram(*state.api, program, false);
}
