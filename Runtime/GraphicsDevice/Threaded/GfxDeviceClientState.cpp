#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// The render-state mirror: every setter updates the main thread's copy first, then forwards or
// records; the state objects are the client's own, so creating and reading state never waits.
namespace
{
enum
{
    kDepthCompareCount = 9,
};

bool IsBlendPreset(const GfxBlendState& state)
{
    return state.renderTargetWriteMask < GfxDeviceClient::kBlendPresetCount && state.srcBlend == 1 &&
           state.dstBlend == 0 && state.srcBlendAlpha == 1 && state.dstBlendAlpha == 0 &&
           state.blendOp == 0 && state.blendOpAlpha == 0 && !state.alphaToMask;
}

bool IsRasterPreset(const GfxRasterState& state)
{
    return state.cullMode >= 0 && state.cullMode < GfxDeviceClient::kRasterPresetCount &&
           state.depthBias == 0 && state.slopeScaledDepthBias == 0.0f;
}

DeviceBlendState* CreateRealState(GfxDevice& device, const GfxBlendState& state)
{
    return device.CreateBlendState(state);
}
DeviceStencilState* CreateRealState(GfxDevice& device, const GfxStencilState& state)
{
    return device.CreateStencilState(state);
}
DeviceRasterState* CreateRealState(GfxDevice& device, const GfxRasterState& state)
{
    return device.CreateRasterState(state);
}
} // namespace

void GfxDeviceClient::FillPresets()
{
    for (int mask = 0; mask < kBlendPresetCount; ++mask)
        m_BlendPresets[mask].sourceState.renderTargetWriteMask = uint32_t(mask);
    for (int index = 0; index < kDepthPresetCount; ++index)
    {
        m_DepthPresets[index].sourceState.depthWrite = index >= kDepthCompareCount;
        m_DepthPresets[index].sourceState.depthFunc = uint8_t(index % kDepthCompareCount);
    }
    for (int cull = 0; cull < kRasterPresetCount; ++cull)
        m_RasterPresets[cull].sourceState.cullMode = cull;
}

void GfxDeviceClient::CreatePresetStates()
{
    for (ClientRasterState& preset : m_RasterPresets)
        preset.real = m_RealDevice->CreateRasterState(preset.sourceState);
    for (ClientDepthState& preset : m_DepthPresets)
        preset.real = m_RealDevice->CreateDepthState(preset.sourceState);
    for (ClientBlendState& preset : m_BlendPresets)
        preset.real = m_RealDevice->CreateBlendState(preset.sourceState);
}

template <class DeviceState, class Description, class Map>
DeviceState* GfxDeviceClient::CreateMappedState(Map& map, const Description& description, GfxCommand command)
{
    auto found = map.find(description);
    if (found != map.end()) return &found->second;
    auto& created = map[description];
    created.sourceState = description;
    if (m_Serialize)
    {
        Record(command, &created);
        Submit();
    }
    else if (m_RealDevice != nullptr)
        created.real = CreateRealState(*m_RealDevice, description);
    return &created;
}

DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    if (IsBlendPreset(state)) return &m_BlendPresets[state.renderTargetWriteMask];
    return CreateMappedState<DeviceBlendState>(m_BlendMap, state, kGfxCmd_CreateBlendState);
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    if (state.depthFunc >= kDepthCompareCount)
    {
        ErrorString(
            FormatString("GfxDevice: depth compare function %d does not exist", int(state.depthFunc)));
        return nullptr;
    }
    return &m_DepthPresets[(state.depthWrite ? kDepthCompareCount : 0) + state.depthFunc];
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return CreateMappedState<DeviceStencilState>(m_StencilMap, state, kGfxCmd_CreateStencilState);
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    if (IsRasterPreset(state)) return &m_RasterPresets[state.cullMode];
    return CreateMappedState<DeviceRasterState>(m_RasterMap, state, kGfxCmd_CreateRasterState);
}

// The setters carry the client object; the worker passes on the real one it holds by then.
void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    if (m_Serialize)
        Record(kGfxCmd_SetBlendState, state);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetBlendState(RealStateOf(state));
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    if (m_Serialize)
        Record(kGfxCmd_SetRasterState, state);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetRasterState(RealStateOf(state));
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    if (m_Serialize)
        Record(kGfxCmd_SetDepthState, state);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetDepthState(RealStateOf(state));
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (m_Serialize)
        Record(kGfxCmd_SetStencilState, state, int32_t(stencilRef));
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetStencilState(RealStateOf(state), stencilRef);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix) return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    if (m_Serialize)
        Record(kGfxCmd_SetInvertProjectionMatrix, int32_t(enable));
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetInvertProjectionMatrix(enable);
}

void GfxDeviceClient::BlendBarrier()
{
    if (m_Serialize)
        Record(kGfxCmd_RunPlatformHook);
    else if (m_RealDevice != nullptr)
        m_RealDevice->BlendBarrier();
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (m_Serialize)
        Record(kGfxCmd_SetSRGBWrite, int32_t(enable));
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetSRGBWrite(enable);
}

void GfxDeviceClient::SetCullingInverted(bool inverted)
{
    m_CullingInverted = inverted;
    if (m_Serialize)
        Record(kGfxCmd_SetCullingInverted, int32_t(inverted));
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetCullingInverted(inverted);
}

void GfxDeviceClient::SetForceCullMode(CullMode mode)
{
    m_ForcedCullMode = mode;
    if (m_Serialize)
        Record(kGfxCmd_SetForceCullMode, int32_t(mode));
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetForceCullMode(mode);
}

void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    if (m_Serialize)
        Record(kGfxCmd_SetWireframe, int32_t(wireframe));
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetWireframe(wireframe);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_MatrixDirty |= 1;
    if (m_Serialize)
        Record(kGfxCmd_SetWorldMatrix, matrix);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.GetMatrix(kShaderMatView) = matrix;
    m_BuiltinParamValues.GetMatrix(kShaderMatViewProj) =
        m_BuiltinParamValues.GetMatrix(kShaderMatProj) * matrix;
    m_WorldMatrix.SetIdentity();
    m_MatrixDirty |= 3;
    if (m_Serialize)
        Record(kGfxCmd_SetViewMatrix, matrix);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    // Pure arithmetic: the real device's conversion needs no thread context.
    Matrix4x4f& deviceProjection = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    deviceProjection = matrix;
    const GfxDevice& converter =
        m_RealDevice != nullptr ? static_cast<const GfxDevice&>(*m_RealDevice) : *this;
    converter.CalculateDeviceProjectionMatrix(deviceProjection, GetGraphicsCaps().usesOpenGLDepthRange,
                                              m_InvertProjectionMatrix);
    m_MatrixDirty |= 4;
    if (m_Serialize)
        Record(kGfxCmd_SetProjectionMatrix, matrix);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetProjectionMatrix(matrix);
}

const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    if ((m_MatrixDirty & 3) != 0)
    {
        m_WorldViewMatrix = GetViewMatrix() * m_WorldMatrix;
        m_MatrixDirty &= ~3u;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDeviceClient::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrix(kShaderMatView);
}

const Matrix4x4f& GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.GetMatrix(kShaderMatProj);
}

void GfxDeviceClient::SetLODFade(float fade)
{
    GfxDevice::SetLODFade(fade);
    if (m_Serialize)
        Record(kGfxCmd_SetQuantizedFadeValue, fade);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetLODFade(fade);
}

void GfxDeviceClient::SetTransformFlipsWinding(bool flips)
{
    if (m_Serialize)
        Record(kGfxCmd_SetTransformFlipsWinding, int32_t(flips));
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetTransformFlipsWinding(flips);
}

void GfxDeviceClient::SetViewport(const RectT<int>& rect)
{
    m_Viewport = rect;
    if (m_Serialize)
        Record(kGfxCmd_SetViewport, rect);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetViewport(rect);
}

void GfxDeviceClient::SetScissorRect(const RectT<int>& rect)
{
    m_ScissorRect = rect;
    m_ScissorState = 1;
    if (m_Serialize)
        Record(kGfxCmd_SetScissorRect, rect);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetScissorRect(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (m_Serialize)
        Record(kGfxCmd_DisableScissor);
    else if (m_RealDevice != nullptr)
        m_RealDevice->DisableScissor();
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (m_Serialize)
        Record(kGfxCmd_SetGlobalDepthBias, bias, slopeBias);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetGlobalDepthBias(bias, slopeBias);
}
