#include "Runtime/Rendering/Lights/ForwardLightSelection.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"

namespace
{
bool RendererUsesProbes(const BaseRenderer& renderer, uint8_t flags)
{
    const bool probeMode = (renderer.m_LightProbeUsage == 1 && (flags & kForwardLightsBlendProbesAllowed)) ||
                           (renderer.m_LightProbeUsage == 2 && (flags & kForwardLightsFixedProbeAllowed));
    return probeMode && renderer.m_LightmapIndex >= BaseRenderer::kFirstNoLightmapIndex &&
           renderer.m_LightmapIndexDynamic >= BaseRenderer::kFirstNoLightmapIndex;
}

// How far the cut light at `cut` stands between its neighbours; negative when they are too far
// apart (a forced light on one side) to blend.
float CutFade(const ObjectLightEntry* lights, int cut)
{
    const float a = lights[cut - 1].importance, b = lights[cut].importance, c = lights[cut + 1].importance;
    if (!(a - c < 1000.0f)) return -1.0f;
    return std::clamp((b - c) / (a - c + 0.001f), 0.0f, 1.0f);
}
} // namespace

void AddLightToHarmonics(const ForwardLightsObject& object, const SharedLightData& light, SphericalHarmonicsL2& sh,
                         float weight)
{
    Vector3f direction;
    ColorRGBAf color = light.m_LinearColor;
    if (light.m_Type == kLightDirectional)
    {
        direction = -light.m_LocalToWorld.GetAxisZ();
    }
    else
    {
        const Vector3f v = light.m_LocalToWorld.GetPosition() - object.worldPosition;
        const float length = Magnitude(v);
        direction = length > 0.00001f ? v / length : Vector3f(0, 0, 0);
        const float d2 = length * length;
        const float e2 = SqrMagnitude(object.boundsExtent);
        const float r2 = light.m_Range * light.m_Range;
        float attenuation = 1.0f / (1.0f + 25.0f * std::max(d2, e2) / r2);
        if (e2 > r2) attenuation *= r2 / e2;
        color = color * attenuation;
    }
    sh.AddDirectionalLight(direction, color * weight);
}

size_t SelectForwardLights(dynamic_array<uint8_t>& buffer, const ObjectLightEntry* lights, int count,
                           const ActiveLights& activeLights, const ForwardLightsObject& object,
                           const ForwardLightSelectionSettings& settings)
{
    const uint8_t flags = settings.flags;
    const BaseRenderer* renderer = object.renderer;
    const int layer = renderer != nullptr ? renderer->GetLayer() : 0;
    const uint32_t layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    const bool probes = renderer != nullptr && RendererUsesProbes(*renderer, flags);
    const ActiveLight* active = activeLights.lights.data();

    // Fading lights never light an object drawn forward.
    dynamic_array<ObjectLightEntry> filtered(kMemTempAlloc);
    if (!(flags & kForwardLightsVertexLit) && object.hasFadingLights)
    {
        filtered.reserve(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            if (!active[lights[i].lightIndex].isFading) filtered.push_back(lights[i]);
        lights = filtered.data();
        count = int(filtered.size());
    }

    const bool vertexLit = (flags & kForwardLightsVertexLit) != 0;
    ForwardLightsBlock block;
    if (vertexLit || probes)
        block.sh.Clear();
    else
        block.sh = settings.ambientSH;
    block.mainLight = nullptr;
    block.addLightCount = 0;
    block.vertexLightCount = 0;
    block.lastAddLightBlend = 1.0f;
    block.lastVertexLightBlend = 1.0f;
    block.lightSlots = 0;

    // An object is mostly lit by a few lights: their lists start on the stack, and only a longer
    // one moves to the heap (an allocation and a free per object showed in the frame).
    constexpr size_t kListsOnStack = 8;
    const ActiveLight* pixelOnStack[kListsOnStack];
    const ActiveLight* vertexOnStack[kListsOnStack];
    dynamic_array<const ActiveLight*> pixel(kMemTempAlloc), vertex(kMemTempAlloc);
    pixel.assign_external(pixelOnStack, pixelOnStack + kListsOnStack);
    pixel.resize_uninitialized(0);
    vertex.assign_external(vertexOnStack, vertexOnStack + kListsOnStack);
    vertex.resize_uninitialized(0);
    bool droppedVertexLight = false;
    const ActiveLight* dropped = nullptr;

    if (vertexLit)
    {
        const int n = std::min(count, 8);
        for (int i = 0; i < n; ++i)
            vertex.push_back(&active[lights[i].lightIndex]);
    }
    else
    {
        if (activeLights.hasMainLight && !activeLights.lights.empty())
        {
            const ActiveLight& main = active[0];
            if ((main.cullingMask & layerBit) != 0 && !main.hasCookie && !(probes && main.lightmapState == 1))
                block.mainLight = &main;
        }

        int cut = -1;
        for (int i = 0; i < count; ++i)
        {
            const int index = lights[i].lightIndex;
            const ActiveLight& light = active[index];
            const int mode = light.renderMode;
            const bool realtimeOnLightmapped = (flags & kForwardLightsLightmapped) && light.lightmapState == 0;
            if (index == 0 && activeLights.hasMainLight && block.mainLight != nullptr && !realtimeOnLightmapped)
                continue;
            if (block.mainLight == nullptr && mode != 2 && light.type == kLightDirectional && !light.hasCookie &&
                !realtimeOnLightmapped)
            {
                block.mainLight = &light;
            }
            else if (!(flags & kForwardLightsNoAddLights) &&
                     (mode == 1 || (mode != 2 && int(pixel.size()) < settings.maxPixelLights)))
            {
                pixel.push_back(&light);
                if (int(pixel.size()) == settings.maxPixelLights && mode != 1) cut = i;
            }
            else if (!(flags & kForwardLightsLightmapped))
            {
                if (light.type == kLightDirectional || vertex.size() == 4)
                    AddLightToHarmonics(object, *light.light, block.sh, 1.0f);
                else
                    vertex.push_back(&light);
            }
        }

        const int listedBeforeCut = int(pixel.size() + vertex.size());
        if (cut > 0 && cut < count - 1)
        {
            const float fade = CutFade(lights, cut);
            if (fade >= 0.0f)
            {
                block.lastAddLightBlend = fade;
                if (!(flags & kForwardLightsLightmapped))
                {
                    // The cut light fades in one level down as it fades out of the pixel lights.
                    const ActiveLight& light = active[lights[cut].lightIndex];
                    if (light.type == kLightDirectional)
                        AddLightToHarmonics(object, *light.light, block.sh, 1.0f - fade);
                    else
                    {
                        vertex.insert(vertex.begin(), &pixel.back(), &pixel.back() + 1);
                        if (vertex.size() == 5)
                        {
                            dropped = vertex.back();
                            vertex.resize_uninitialized(4);
                            droppedVertexLight = true;
                        }
                    }
                }
            }
        }
        const int last = listedBeforeCut - 1 - (droppedVertexLight ? 1 : 0);
        if (!vertex.empty() && last > 0 && last < count - 1)
        {
            const float fade = CutFade(lights, last);
            if (fade >= 0.0f) block.lastVertexLightBlend = fade;
        }
        if (probes)
        {
            SphericalHarmonicsL2 probe;
            if (BaseRenderer::SampleLightProbes(*object.renderer, object.worldPosition, probe)) block.sh.Add(probe);
        }
    }

    block.addLightCount = int32_t(pixel.size());
    block.vertexLightCount = int32_t(vertex.size());
    block.lightSlots = block.addLightCount + block.vertexLightCount + (droppedVertexLight ? 1 : 0);
    if (dropped != nullptr) vertex.push_back(dropped);

    const size_t offset = buffer.size();
    buffer.resize_uninitialized(offset + block.GetSize(), dynamic_array<uint8_t>::kGrowDouble);
    uint8_t* out = buffer.data() + offset;
    memcpy(out, &block, sizeof(block));
    out += sizeof(block);
    if (!pixel.empty()) memcpy(out, pixel.data(), pixel.size() * sizeof(const ActiveLight*));
    out += pixel.size() * sizeof(const ActiveLight*);
    if (!vertex.empty()) memcpy(out, vertex.data(), vertex.size() * sizeof(const ActiveLight*));
    return offset;
}
