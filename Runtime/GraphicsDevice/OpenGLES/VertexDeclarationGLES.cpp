#include "Runtime/GraphicsDevice/OpenGLES/VertexDeclarationGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/Memory/MemoryManager.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateDeclaration(const VertexChannelLayout& layout)
{
    return NewObjectWithLabel<VertexDeclarationGLES>(kMemGfxDevice, layout);
}

void VertexDeclarationCacheGLES::DestroyDeclaration(VertexDeclaration* declaration)
{
    DeleteObjectWithLabel(static_cast<VertexDeclarationGLES*>(declaration), kMemGfxDevice);
}

namespace
{
// Engine vertex format to the GL layer's component type.
int ComponentType(int format)
{
    switch (format)
    {
    case kChannelFormatFloat16: return 16;
    case kChannelFormatColor: return 48;
    case kChannelFormatSNorm8: return 32;
    case kChannelFormatRaw32: return 64;
    default: return 0;
    }
}
} // namespace

void SetupVertexAttributes(GfxDevice& device, GLApiGLES& api, const ChannelAssigns& assigns,
                           const VertexDeclarationGLES& declaration, const VertexStreamSource* streams,
                           int firstVertex, int streamCount, int defaultVertexCount)
{
    const int maxAttributes = std::min<int>(api.GetCaps().maxVertexAttribs, 32);
    VertexSetupMemo& memo = declaration.lastSetup;
    int32_t buffers[VertexSetupMemo::kStreams] = {};
    const bool rememberable = streamCount >= 0 && streamCount <= VertexSetupMemo::kStreams;
    if (rememberable)
    {
        for (int s = 0; s < streamCount; ++s)
            buffers[s] = GetGLBufferOf(streams[s].buffer);
        // Equal bytes mean equal assignments: one block compare, where the member-wise operator
        // walks the 28 slots one by one on every draw.
        if (api.cacheValid && memo.api == &api && memo.stamp == api.attributeStamp && memo.firstVertex == firstVertex &&
            memo.streamCount == streamCount && memo.maxAttributes == maxAttributes &&
            std::memcmp(&memo.assigns, &assigns, sizeof(ChannelAssigns)) == 0)
        {
            bool same = true;
            for (int s = 0; s < streamCount && same; ++s)
                same = memo.buffers[s] == buffers[s] && memo.strides[s] == streams[s].stride;
            if (same) return;
        }
    }
    memo.api = nullptr;
    bool repeatable = rememberable;
    uint32_t used = 0;
    for (int component = 0; component < kVertexInputComponentCount; ++component)
    {
        if ((assigns.targetMask & (1u << component)) == 0) continue;
        const int channel = assigns.GetChannelForSlot(component);
        if (channel < 0 || channel >= kShaderChannelCount) continue;
        const ChannelInfo& info = declaration.layout.channels[channel];
        if (info.dimension == 0) continue;
        const int stream = info.stream;
        if (stream > streamCount) continue;
        VertexStreamSource source = {nullptr, 0};
        if (stream == streamCount)
        {
            // The default buffer is the device's and may be replaced between draws.
            repeatable = false;
            if (defaultVertexCount == 0) continue;
            const bool normalKind = channel == kShaderChannelNormal || channel == kShaderChannelTangent;
            source = device.GetDefaultVertexBuffer(normalKind ? 1 : 0, defaultVertexCount);
        }
        else
            source = streams[stream];
        if (source.buffer == nullptr) continue;

        const int components = info.format == kChannelFormatColor ? 4 : info.dimension;
        int location = 0;
        bool normalised = false;
        if (component == 0)
            location = 0;
        else if (component == 1)
        {
            location = 1;
            normalised = true;
        }
        else if (component == 2)
            location = 2;
        else if (component == 3)
        {
            ConsolePrintf("Warning: unspecified texcoord bound\n");
            repeatable = false;
            continue;
        }
        else if (component <= 11)
            location = component - 1;
        else
        {
            location = component - 12;
            normalised = true;
        }
        const int kind = info.format == kChannelFormatRaw32 ? 2 : normalised ? 1 : 0;
        if (location >= maxAttributes)
        {
            ConsolePrintf("Warning: Exceeds maximum vertex attributes.\n");
            repeatable = false;
            continue;
        }
        const uint32_t offset = info.offset + source.stride * uint32_t(firstVertex);
        SetVertexAttribute(api, location, GetGLBufferOf(source.buffer), kind, components,
                           ComponentType(info.format), int(source.stride), offset);
        used |= 1u << location;
    }
    for (int location = 1; location < maxAttributes; ++location)
        if ((used & (1u << location)) == 0) DisableVertexAttribute(api, location);
    if (!repeatable || !api.cacheValid) return;
    memo.api = &api;
    memo.stamp = api.attributeStamp;
    memo.assigns = assigns;
    memo.firstVertex = firstVertex;
    memo.streamCount = streamCount;
    memo.maxAttributes = maxAttributes;
    for (int s = 0; s < streamCount; ++s)
    {
        memo.buffers[s] = buffers[s];
        memo.strides[s] = streams[s].stride;
    }
}

ChannelAssigns MakeDefaultChannelAssigns(uint32_t channelMask)
{
    // Inputs 0 position, 1 colour, 2 normal, 4 to 7 texture coordinates, 8 tangent.
    static const int kComponents[kShaderChannelCount] = {0, 2, 1, 4, 5, 6, 7, 8};
    ChannelAssigns assigns;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((channelMask & (1u << channel)) != 0) assigns.Bind(channel, kComponents[channel]);
    return assigns;
}
