#include "Runtime/Rendering/Loops/ReflectionProbeShaderData.h"

#include <string>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Serialize/ShaderPropertyID.h"
#include "Runtime/Textures/TextureDimension.h"
#include "Runtime/Transform/Transform.h"

namespace
{
struct ProbeSlotNames
{
    int texture = -1;
    ShaderPropertyID hdr, boxMax, boxMin, position;
};

const ProbeSlotNames& SlotNames(int slot)
{
    static ProbeSlotNames names[2];
    static bool ready = false;
    if (!ready)
    {
        const char* const prefixes[2] = {"tovra_SpecCube0", "tovra_SpecCube1"};
        for (int i = 0; i < 2; ++i)
        {
            const std::string prefix = prefixes[i];
            FindBuiltinTexture(prefixes[i], names[i].texture);
            names[i].hdr = ShaderPropertyID::GetID((prefix + "_HDR").c_str());
            names[i].boxMax = ShaderPropertyID::GetID((prefix + "_BoxMax").c_str());
            names[i].boxMin = ShaderPropertyID::GetID((prefix + "_BoxMin").c_str());
            names[i].position = ShaderPropertyID::GetID((prefix + "_ProbePosition").c_str());
        }
        ready = true;
    }
    return names[slot];
}

void SetBoth(BatchRenderer& batch, BuiltinShaderParamValues& builtins, ShaderPropertyID name, const char* builtinName,
             const Vector4f& value)
{
    batch.SetVector(name, value);
    SetBuiltinVectorByName(builtins, builtinName, BuiltinVector{value.x, value.y, value.z, value.w});
}
} // namespace

void SetReflectionProbeData(BatchRenderer& batch, const ReflectionProbeBlendData& data)
{
    batch.Flush();
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    static const char* const kBuiltinNames[2][4] = {
        {"tovra_SpecCube0_HDR", "tovra_SpecCube0_BoxMax", "tovra_SpecCube0_BoxMin", "tovra_SpecCube0_ProbePosition"},
        {"tovra_SpecCube1_HDR", "tovra_SpecCube1_BoxMax", "tovra_SpecCube1_BoxMin", "tovra_SpecCube1_ProbePosition"}};
    for (int slot = 0; slot < 2; ++slot)
    {
        const ReflectionProbeBlock& block = data.probes[slot];
        const ProbeSlotNames& names = SlotNames(slot);
        if (names.texture >= 0)
        {
            BuiltinTextureSlot& texture = builtins.textures[names.texture];
            texture.textureID = block.textureID;
            texture.value0 = kTexDimCUBE;
            texture.dim = kTexDimCUBE;
        }
        const Vector3f max = block.boundsCenter + block.boundsExtents;
        const Vector3f min = block.boundsCenter - block.boundsExtents;
        // The first block's box carries the blend weight between the two probes.
        const float weight = slot == 0 ? data.blendFactor : 1.0f;
        SetBoth(batch, builtins, names.hdr, kBuiltinNames[slot][0], block.decodeValues);
        SetBoth(batch, builtins, names.boxMax, kBuiltinNames[slot][1], Vector4f(max.x, max.y, max.z, 1.0f));
        SetBoth(batch, builtins, names.boxMin, kBuiltinNames[slot][2], Vector4f(min.x, min.y, min.z, weight));
        SetBoth(batch, builtins, names.position, kBuiltinNames[slot][3],
                Vector4f(block.probePosition.x, block.probePosition.y, block.probePosition.z, block.boxProjection));
    }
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
