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

uint8_t BlendCalls(const BlendStateGLES* current, const BlendStateGLES& blend, const GraphicsCaps& caps)
{
    uint8_t calls = 0;
    if (current == nullptr ||
        current->sourceState.renderTargetWriteMask != blend.sourceState.renderTargetWriteMask)
        calls |= kBlendColorMaskCall;
    const bool currentBlends = current != nullptr && current->blends;
    if (!blend.blends)
    {
        if (currentBlends || current == nullptr) calls |= kBlendDisableCall;
        return calls;
    }
    if (!currentBlends)
        calls |= kBlendEnableCall | kBlendFuncCall;
    else if (current->srcColor != blend.srcColor || current->dstColor != blend.dstColor ||
             current->srcAlpha != blend.srcAlpha || current->dstAlpha != blend.dstAlpha)
        calls |= kBlendFuncCall;
    if (currentBlends && current->colorEquation == blend.colorEquation &&
        current->alphaEquation == blend.alphaEquation)
        return calls;
    if ((blend.equationKind & 2) != 0 && !caps.hasAdvancedBlend) return calls;
    if ((blend.equationKind & 1) != 0 && !caps.hasBlendMinMax) return calls;
    return calls | ((blend.equationKind & 2) != 0 ? kBlendEquationCall : kBlendEquationSeparateCall);
}

uint8_t DepthCalls(const DepthStateGLES* current, const DepthStateGLES& depth)
{
    uint8_t calls = 0;
    const int newFunc = depth.sourceState.depthFunc;
    const int oldFunc = current != nullptr ? current->sourceState.depthFunc : -1;
    if (newFunc != oldFunc)
    {
        if (newFunc == 0)
            calls |= kDepthTestDisableCall;
        else
            calls |= kDepthFuncCall | (oldFunc <= 0 ? kDepthTestEnableCall : 0);
    }
    if (current == nullptr || current->sourceState.depthWrite != depth.sourceState.depthWrite)
        calls |= kDepthMaskCall;
    return calls;
}

uint8_t RasterCalls(const RasterStateGLES* current, const RasterStateGLES& raster)
{
    const GfxRasterState& d = raster.sourceState;
    uint8_t calls = 0;
    if (current == nullptr || current->sourceState.cullMode != d.cullMode) calls |= kRasterCullCall;
    if (current == nullptr || current->sourceState.depthBias != d.depthBias ||
        current->sourceState.slopeScaledDepthBias != d.slopeScaledDepthBias)
        calls |= kRasterOffsetCall;
    return calls;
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
        BlendStateGLES& blend = *entry;
        blend.sourceState = description;
        blend.srcColor = gl.srcColor;
        blend.dstColor = gl.dstColor;
        blend.srcAlpha = gl.srcAlpha;
        blend.dstAlpha = gl.dstAlpha;
        blend.colorEquation = uint16_t(gl.colorOp);
        blend.alphaEquation = uint16_t(gl.alphaOp);
        blend.equationKind = uint8_t(gl.kind);
        blend.blends = !(description.srcBlend == 1 && description.dstBlend == 0 &&
                         description.srcBlendAlpha == 1 && description.dstBlendAlpha == 0);
        for (int channel = 0; channel < 4; ++channel)
            blend.colorMask[channel] =
                (description.renderTargetWriteMask & (8u >> channel)) != 0 ? GL_TRUE : GL_FALSE;
        blend.alphaToCoverageBit = uint64_t(description.alphaToMask) << kCapAlphaToCoverage;
        // Never the state in force when applied: no switch is cached yet.
        blend.transitionFrom = &blend;
        blend.transitionCalls = 0;
    }
    return entry.get();
}

const DepthStateGLES* CreateDepthStateGLES(DeviceStateGLES& state, const GfxDepthState& description)
{
    auto& entry = state.depthCache[description];
    if (entry == nullptr)
    {
        entry = std::make_unique<DepthStateGLES>();
        DepthStateGLES& depth = *entry;
        depth.sourceState = description;
        depth.glFunc = uint16_t(TranslateCompareFunction(description.depthFunc));
        depth.glWrite = description.depthWrite ? GL_TRUE : GL_FALSE;
        // Never the state in force when applied: no switch is cached yet.
        depth.transitionFrom = &depth;
        depth.transitionCalls = 0;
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
        RasterStateGLES& raster = *entry;
        raster.sourceState = description;
        raster.glUnits = float(description.depthBias);
        raster.offsetFillBit =
            uint64_t(description.depthBias != 0 || description.slopeScaledDepthBias != 0.0f) << kCapPolygonOffsetFill;
        // Never the state in force when applied: no switch is cached yet.
        raster.transitionFrom = &raster;
        raster.transitionCalls = 0;
    }
    return entry.get();
}

uint8_t FindBlendTransitionGLES(const BlendStateGLES* current, const BlendStateGLES& next,
                                const GraphicsCaps& caps)
{
    next.transitionFrom = current;
    next.transitionCalls = BlendCalls(current, next, caps);
    return next.transitionCalls;
}

uint8_t FindDepthTransitionGLES(const DepthStateGLES* current, const DepthStateGLES& next)
{
    next.transitionFrom = current;
    next.transitionCalls = DepthCalls(current, next);
    return next.transitionCalls;
}

uint8_t FindRasterTransitionGLES(const RasterStateGLES* current, const RasterStateGLES& next)
{
    next.transitionFrom = current;
    next.transitionCalls = RasterCalls(current, next);
    return next.transitionCalls;
}

void IssueBlendCallsGLES(GLApiGLES& api, const BlendStateGLES& blend, uint8_t calls)
{
    if ((calls & kBlendColorMaskCall) != 0)
        api.glColorMask(blend.colorMask[0], blend.colorMask[1], blend.colorMask[2], blend.colorMask[3]);
    if ((calls & kBlendDisableCall) != 0) DisableCap(api, kCapBlend);
    if ((calls & kBlendEnableCall) != 0) EnableCap(api, kCapBlend);
    if ((calls & kBlendFuncCall) != 0)
        api.glBlendFuncSeparate(blend.srcColor, blend.dstColor, blend.srcAlpha, blend.dstAlpha);
    if ((calls & kBlendEquationCall) != 0) api.glBlendEquation(blend.colorEquation);
    if ((calls & kBlendEquationSeparateCall) != 0)
        api.glBlendEquationSeparate(blend.colorEquation, blend.alphaEquation);
}

const BlendStateGLES* ColorMaskedBlendStateGLES(DeviceStateGLES& state, const BlendStateGLES& blend)
{
    GfxBlendState masked = blend.sourceState;
    masked.renderTargetWriteMask = 0;
    return CreateBlendStateGLES(state, masked);
}

const RasterStateGLES* AdjustedRasterStateGLES(DeviceStateGLES& state, const RasterStateGLES& raster,
                                               float globalBias, float globalSlopeBias)
{
    GfxRasterState adjusted = raster.sourceState;
    if (globalBias != 0.0f || globalSlopeBias != 0.0f)
    {
        adjusted.depthBias = int32_t(globalBias + float(raster.sourceState.depthBias));
        adjusted.slopeScaledDepthBias = globalSlopeBias + raster.sourceState.slopeScaledDepthBias;
    }
    if (state.forcedCullMode != -1) adjusted.cullMode = state.forcedCullMode;
    return CreateRasterStateGLES(state, adjusted);
}

void ChangeStencilStateGLES(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference)
{
    state.stencil = stencil;
    state.stencilRef = reference;
    SetStencilState(*state.api, stencil, reference);
}

void SetForceCullModeGLES(DeviceStateGLES& state, int mode)
{
    if (state.forcedCullMode == mode) return;
    state.forcedCullMode = mode;
    // The last applied state already carries the global biases: only the cull mode changes.
    if (state.raster != nullptr)
        ApplyRasterStateGLES(state, AdjustedRasterStateGLES(state, *state.raster, 0.0f, 0.0f));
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
        ApplyBlendState(state, *CreateBlendStateGLES(state, full));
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
