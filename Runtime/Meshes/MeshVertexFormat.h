#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/VertexData.h"

class GfxDevice;
class VertexDeclaration;

// One distinct vertex layout with the device declarations already made from it. The manager
// hands out exactly one per layout, so meshes of equal layout share their declarations.
class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t identifier, const VertexChannelLayout& layout, bool useExecutionDevice);

    uint32_t GetIdentifier() const { return m_Identifier; }
    ShaderChannelMask GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelLayout& GetLayout() const { return m_Layout; }
    // 1 + the highest stream of any available channel; 1 when none.
    int GetStreamCount() const;

    // The declaration for the requested channels, optionally with a second mesh's streams after
    // this one's. Missing texture sets read the last present one; other channels the device
    // requires read a default stream.
    VertexDeclaration* GetVertexDeclaration(ShaderChannelMask requested, const MeshVertexFormat* second = nullptr);

    // Drops the declarations made so far (their device is going).
    void ForgetDeclarations();

    // The records a declaration is asked for (what GetVertexDeclaration builds on a miss).
    VertexChannelLayout BuildDeclarationLayout(ShaderChannelMask requested, const MeshVertexFormat* second) const;

private:
    struct CachedDeclaration
    {
        ShaderChannelMask mask;
        uint32_t secondIdentifier;
        VertexDeclaration* declaration;
    };
    // Under the lock.
    void RememberLast(ShaderChannelMask mask, uint32_t secondIdentifier, VertexDeclaration* declaration);

    uint32_t m_Identifier;
    ShaderChannelMask m_AvailableChannels;
    VertexChannelLayout m_Layout;
    // Render-node callbacks ask from the threads that build draws.
    std::mutex m_CacheMutex;
    dynamic_array<CachedDeclaration> m_Declarations{kMemDynamicArray};
    // The last answer, read without the lock: consecutive draws mostly ask for the same one. The
    // sequence is odd while a writer changes the fields, and a reader that sees it change between
    // its two looks takes the lock instead.
    std::atomic<uint32_t> m_LastSequence{0};
    std::atomic<ShaderChannelMask> m_LastMask{0};
    std::atomic<uint32_t> m_LastSecondIdentifier{0};
    std::atomic<VertexDeclaration*> m_LastDeclaration{nullptr};
    bool m_UseExecutionDevice;
};

class MeshVertexFormatManager
{
public:
    ~MeshVertexFormatManager();
    // The format stored under exactly these 32 bytes, made on first request; valid until shut-down.
    MeshVertexFormat* GetFormat(const VertexChannelLayout& layout);
    // The default single-stream layout of the mask.
    MeshVertexFormat* GetFormatForChannels(ShaderChannelMask mask);
    size_t GetFormatCount();
    // Every format forgets its declarations: a device is being destroyed with the ones it made.
    void ForgetDeclarations();

private:
    std::mutex m_Mutex;
    std::map<VertexChannelLayout, MeshVertexFormat*> m_Formats;
    uint32_t m_NextIdentifier = 1;
};

// Created at start-up and destroyed at shut-down.
MeshVertexFormatManager& GetMeshVertexFormatManager();
// Null before it is created.
MeshVertexFormatManager* GetMeshVertexFormatManagerPtr();

// The declaration of the mask's default single-stream layout (the channels in order, default
// formats), for vertices written straight into a buffer in that layout. The device's own by-mask
// query answers null on devices that keep no such table (OpenGL ES). Null before start-up.
VertexDeclaration* GetDefaultLayoutVertexDeclaration(ShaderChannelMask mask);

// The channels the device wants a stream for whether or not a mesh has them.
ShaderChannelMask GetDeviceRequiredShaderChannels();

// Appends the device's constant streams for requested channels the mesh lacks: one of kind 1 for
// normal and tangent, one of kind 0 for the others, in channel order.
void AddDefaultStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, ShaderChannelMask requested,
                       ShaderChannelMask available);
