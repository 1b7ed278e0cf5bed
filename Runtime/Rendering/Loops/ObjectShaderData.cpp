#include "Runtime/Rendering/Loops/ObjectShaderData.h"

#include <cstring>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Textures/TextureDimension.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A value the shaders read both as a device built-in and from the batch's per-draw sheet (none for
// a loop that draws nothing).
struct SharedVector
{
    explicit SharedVector(const char* name) : id(ShaderPropertyID::GetID(name)) { FindBuiltinVector(name, builtin); }
    void Write(BatchRenderer* batch, const Vector4f& value) const
    {
        if (builtin >= 0)
            GetGfxDevice().GetBuiltinParamValues().GetVector(builtin) = {value.x, value.y, value.z, value.w};
        if (batch != nullptr) batch->GetProperties().SetVector(id, value);
    }
    ShaderPropertyID id;
    int builtin = -1;
};

// A cube texture the shaders read both as a device built-in and from the batch's sheet.
struct SharedCubeTexture
{
    explicit SharedCubeTexture(const char* name) : id(ShaderPropertyID::GetID(name)) { FindBuiltinTexture(name, builtin); }
    void Write(BatchRenderer* batch, int32_t textureID) const
    {
        if (builtin >= 0)
        {
            BuiltinTextureSlot& slot = GetGfxDevice().GetBuiltinParamValues().textures[builtin];
            slot.textureID = textureID;
            slot.value0 = kTexDimCUBE;
            slot.dim = kTexDimCUBE;
        }
        if (batch != nullptr) batch->GetProperties().SetTextureFromID(id, textureID, kTexDimCUBE);
    }
    ShaderPropertyID id;
    int builtin = -1;
};

bool SameProbeData(const ReflectionProbeBlendData& a, const ReflectionProbeBlendData& b)
{
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeBlock& x = a.probes[i];
        const ReflectionProbeBlock& y = b.probes[i];
        if (x.textureID != y.textureID || !(x.boundsCenter == y.boundsCenter) || !(x.boundsExtents == y.boundsExtents) ||
            !(x.decodeValues == y.decodeValues) || !(x.probePosition == y.probePosition) ||
            x.boxProjection != y.boxProjection)
            return false;
    }
    return a.blendFactor == b.blendFactor;
}
} // namespace

ObjectShaderDataState::ObjectShaderDataState()
{
    defaultSH.Clear();
    currentSH.Clear();
}

void SetLightmapST(ObjectShaderDataState& state, BatchRenderer& batch, const BaseRenderer& renderer,
                   uint32_t staticBatchKey)
{
    static const SharedVector lightmapST("tovra_LightmapST");
    static const SharedVector dynamicLightmapST("tovra_DynamicLightmapST");
    const bool lightmapped = !IsNoLightmapIndex(renderer.m_LightmapIndex) ||
                             !IsNoLightmapIndex(renderer.m_LightmapIndexDynamic);
    if (staticBatchKey == 0 && lightmapped)
    {
        batch.Flush();
        lightmapST.Write(&batch, renderer.m_LightmapTilingOffset);
        dynamicLightmapST.Write(&batch, renderer.m_LightmapTilingOffsetDynamic);
        state.lightmapSTIsIdentity = false;
        return;
    }
    if (!state.lightmapSTIsIdentity)
        SetLightmapSTIdentity(state, batch);
}

namespace
{
void WriteLightmapSTIdentity(BatchRenderer* batch)
{
    static const SharedVector lightmapST("tovra_LightmapST");
    static const SharedVector dynamicLightmapST("tovra_DynamicLightmapST");
    lightmapST.Write(batch, Vector4f(1, 1, 0, 0));
    dynamicLightmapST.Write(batch, Vector4f(1, 1, 0, 0));
}

void WriteSHCoefficients(BatchRenderer* batch, const SphericalHarmonicsL2& sh)
{
    static const SharedVector a[3] = {SharedVector("tovra_SHAr"), SharedVector("tovra_SHAg"), SharedVector("tovra_SHAb")};
    static const SharedVector b[3] = {SharedVector("tovra_SHBr"), SharedVector("tovra_SHBg"), SharedVector("tovra_SHBb")};
    static const SharedVector c("tovra_SHC");
    for (int channel = 0; channel < 3; ++channel)
    {
        const float* k = sh.sh + channel * SphericalHarmonicsL2::kCoeffCount;
        a[channel].Write(batch, Vector4f(k[3], k[1], k[2], k[0] - k[6]));
        b[channel].Write(batch, Vector4f(k[4], k[5], 3.0f * k[6], k[7]));
    }
    c.Write(batch, Vector4f(sh.sh[8], sh.sh[17], sh.sh[26], 1.0f));
}

void WriteReflectionProbeData(BatchRenderer* batch, const ReflectionProbeBlendData& data)
{
    static const SharedCubeTexture cube[2] = {SharedCubeTexture("tovra_SpecCube0"), SharedCubeTexture("tovra_SpecCube1")};
    static const SharedVector hdr[2] = {SharedVector("tovra_SpecCube0_HDR"), SharedVector("tovra_SpecCube1_HDR")};
    static const SharedVector boxMax[2] = {SharedVector("tovra_SpecCube0_BoxMax"),
                                           SharedVector("tovra_SpecCube1_BoxMax")};
    static const SharedVector boxMin[2] = {SharedVector("tovra_SpecCube0_BoxMin"),
                                           SharedVector("tovra_SpecCube1_BoxMin")};
    static const SharedVector position[2] = {SharedVector("tovra_SpecCube0_ProbePosition"),
                                             SharedVector("tovra_SpecCube1_ProbePosition")};
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeBlock& probe = data.probes[i];
        cube[i].Write(batch, probe.textureID);
        hdr[i].Write(batch, probe.decodeValues);
        const Vector3f high = probe.boundsCenter + probe.boundsExtents;
        const Vector3f low = probe.boundsCenter - probe.boundsExtents;
        boxMax[i].Write(batch, Vector4f(high.x, high.y, high.z, 1.0f));
        boxMin[i].Write(batch, Vector4f(low.x, low.y, low.z, i == 0 ? data.blendFactor : 1.0f));
        position[i].Write(batch, Vector4f(probe.probePosition.x, probe.probePosition.y, probe.probePosition.z,
                                          probe.boxProjection));
    }
}
} // namespace

void SetLightmapSTIdentity(ObjectShaderDataState& state, BatchRenderer& batch)
{
    batch.Flush();
    WriteLightmapSTIdentity(&batch);
    state.lightmapSTIsIdentity = true;
}

void SetSHCoefficients(BatchRenderer& batch, const SphericalHarmonicsL2& sh)
{
    batch.Flush();
    WriteSHCoefficients(&batch, sh);
}

void SetSHCoefficientsIfChanged(ObjectShaderDataState& state, BatchRenderer& batch, const SphericalHarmonicsL2& sh)
{
    if (sh == state.currentSH)
        return;
    state.currentSH = sh;
    SetSHCoefficients(batch, sh);
}

void SetReflectionProbeData(BatchRenderer& batch, const ReflectionProbeBlendData& data)
{
    batch.Flush();
    WriteReflectionProbeData(&batch, data);
}

void WriteObjectDefaultsToDevice(const SphericalHarmonicsL2& sh, const ReflectionProbeBlendData& probes)
{
    WriteLightmapSTIdentity(nullptr);
    WriteSHCoefficients(nullptr, sh);
    WriteReflectionProbeData(nullptr, probes);
}

void SetReflectionProbeDataIfChanged(ObjectShaderDataState& state, BatchRenderer& batch,
                                     const ReflectionProbeBlendData& data)
{
    if (state.haveProbes && SameProbeData(state.currentProbes, data))
        return;
    state.currentProbes = data;
    state.haveProbes = true;
    SetReflectionProbeData(batch, data);
}

void GetObjectSHCoefficients(BaseRenderer& renderer, const Vector3f& boundsCenter, const SphericalHarmonicsL2& ambient,
                             SphericalHarmonicsL2& out)
{
    if (!BaseRenderer::SampleLightProbes(renderer, boundsCenter, out))
        out = ambient;
}

void GetRendererReflectionProbeData(const BaseRenderer& renderer, const AABB& worldBounds,
                                    const ReflectionProbeBlendData& defaults, ReflectionProbeBlendData& out)
{
    const ReflectionProbes* probes = GetReflectionProbes();
    if (renderer.m_ReflectionProbeUsage < 1 || probes == nullptr)
    {
        out = defaults;
        return;
    }
    const Transform* anchor =
        renderer.m_ProbeAnchor != 0 ? PPtr<Transform>(renderer.m_ProbeAnchor).Resolve() : nullptr;
    probes->GetProbeBlendData(worldBounds, anchor, renderer.m_ReflectionProbeUsage, out);
}
