#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Meshes/VertexData.h"

class GpuProgramMetal;
class VertexDeclarationMetal;

// Everything a draw puts into a render-pipeline state. Zero-filled before it is built and compared
// byte by byte, so it holds no padding.
struct PipelineKeyMetal
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclarationMetal* declaration;
    const DeviceBlendState* blendState;
    // The vertex program's channel assignment: bit 12 + i of the mask marks attribute i read, fed
    // by the channel attributeChannels[i] (-1 none); the sixteen bytes between are not read.
    uint32_t channelMask;
    uint8_t unread[16];
    int8_t attributeChannels[16];
    // Of vertex streams 0 to 3; 0 for streams the draw does not give.
    uint8_t strides[4];
    // Of the set-up's colour surfaces, 0 beyond its colour count.
    uint32_t colorFormats[8];
    uint32_t depthFormat;
    uint32_t stencilFormat;
    uint32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    // Some attribute read has no channel in the declaration: it reads the white buffer.
    uint8_t missingInput;
    uint8_t last;
};
static_assert(std::is_trivially_copyable_v<PipelineKeyMetal> && sizeof(PipelineKeyMetal) == 120,
              "the key is compared as raw bytes");

// The channel assignment's part of the key, and whether some attribute it reads has no channel in
// the layout.
void SetPipelineKeyChannels(PipelineKeyMetal& key, const ChannelAssigns& channels, const VertexChannelLayout& layout);

// Engine blend factors (0 to 10) and operations (0 to 4; above, Add) as Metal's.
mtl::MTLBlendFactor MetalBlendFactor(uint8_t factor);
mtl::MTLBlendOperation MetalBlendOperation(uint8_t operation);
// A channel's format (0 float, 1 half, 2 colour, 3 byte) and dimension as a vertex format; Invalid
// for combinations Metal has none of.
mtl::MTLVertexFormat MetalVertexFormat(uint8_t format, uint8_t dimension);

// Every render-pipeline state the device made, by key; a key Metal refused maps to none, logged the
// first time. Nothing is evicted but the entries of a program or declaration being destroyed, so
// that a new one at the same address gets its own.
class PipelineCacheMetal
{
public:
    // colorCount: of the current set-up, whose attachments the description lists.
    // The reference stays valid while the entry does (until Forget or Clear).
    const mtl::MTLRenderPipelineStateRef& Get(const PipelineKeyMetal& key, int colorCount);
    void Forget(const void* programOrDeclaration);
    size_t GetCount() const { return m_States.size(); }
    void Clear() { m_States.clear(); }

private:
    struct KeyLess
    {
        bool operator()(const PipelineKeyMetal& a, const PipelineKeyMetal& b) const
        {
            return std::memcmp(&a, &b, sizeof a) < 0;
        }
    };
    mtl::MTLRenderPipelineStateRef Create(const PipelineKeyMetal& key, int colorCount) const;

    std::map<PipelineKeyMetal, mtl::MTLRenderPipelineStateRef, KeyLess> m_States;
};
