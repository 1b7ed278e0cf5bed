#include "Runtime/Meshes/MeshVertexFormat.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
MeshVertexFormatManager* s_Manager = nullptr;

void CreateMeshVertexFormatManager(void*)
{
    if (s_Manager == nullptr)
        s_Manager = new MeshVertexFormatManager();
}

void DestroyMeshVertexFormatManager(void*)
{
    delete s_Manager;
    s_Manager = nullptr;
}

InitCleanupRegistrar gMeshVertexFormatManagerRegistrar(&CreateMeshVertexFormatManager,
                                                       &DestroyMeshVertexFormatManager);

inline bool IsTexCoordChannel(int channel)
{
    return ((1u << channel) & kShaderChannelsTexCoords) != 0;
}
} // namespace

MeshVertexFormatManager* GetMeshVertexFormatManagerPtr()
{
    return s_Manager;
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    // Code that runs before the start-up table (static holders) still gets one.
    if (s_Manager == nullptr)
        CreateMeshVertexFormatManager(nullptr);
    return *s_Manager;
}

ShaderChannelMask GetDeviceRequiredShaderChannels()
{
    return GetGraphicsCaps().requiredShaderChannels;
}

MeshVertexFormat::MeshVertexFormat(uint32_t identifier, const VertexChannelLayout& layout, bool useExecutionDevice)
    : m_Identifier(identifier), m_AvailableChannels(0), m_Layout(layout), m_UseExecutionDevice(useExecutionDevice)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (layout.channels[c].dimension != 0)
            m_AvailableChannels |= 1u << c;
}

int MeshVertexFormat::GetStreamCount() const
{
    int highest = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (m_AvailableChannels & (1u << c))
            highest = std::max<int>(highest, m_Layout.channels[c].stream);
    return highest + 1;
}

VertexChannelLayout MeshVertexFormat::BuildDeclarationLayout(ShaderChannelMask mask,
                                                             const MeshVertexFormat* second) const
{
    VertexChannelLayout out = {};
    const int ownStreams = GetStreamCount();
    int streamCount = ownStreams;
    VertexChannelLayout secondLayout = {};
    if (second != nullptr)
    {
        secondLayout = second->m_Layout;
        for (ChannelInfo& record : secondLayout.channels)
            if (record.dimension != 0)
                record.stream = uint8_t(record.stream + ownStreams);
        streamCount += second->GetStreamCount();
    }

    const ShaderChannelMask required = GetDeviceRequiredShaderChannels();
    const ChannelInfo* lastTexCoord = nullptr;
    int defaultStream[2] = {-1, -1}; // kind 0, kind 1
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= mask; ++c)
    {
        const bool fromSecond = second != nullptr && (second->m_AvailableChannels & (1u << c));
        const ChannelInfo& source = fromSecond ? secondLayout.channels[c] : m_Layout.channels[c];
        if (IsTexCoordChannel(c) && source.dimension != 0)
            lastTexCoord = &source;
        if ((mask & (1u << c)) == 0)
            continue;
        if (source.dimension != 0)
            out.channels[c] = source;
        else if (IsTexCoordChannel(c) && lastTexCoord != nullptr)
            out.channels[c] = *lastTexCoord;
        else if (required & (1u << c))
        {
            const int kind = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
            if (defaultStream[kind] < 0)
                defaultStream[kind] = streamCount++;
            const uint8_t offset = (c == kShaderChannelNormal || c == kShaderChannelColor) ? 0 : 4;
            out.channels[c] = {uint8_t(defaultStream[kind]), offset, kChannelFormatColor, 4};
        }
    }
    return out;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(ShaderChannelMask mask, const MeshVertexFormat* second)
{
    mask &= m_AvailableChannels | GetDeviceRequiredShaderChannels() | kShaderChannelsTexCoords;
    const uint32_t secondID = second != nullptr ? second->m_Identifier : 0;
    auto before = [](const CachedDeclaration& entry, std::pair<uint32_t, ShaderChannelMask> key) {
        return entry.secondIdentifier != key.first ? entry.secondIdentifier < key.first : entry.mask < key.second;
    };

    // Acquire loads keep the second look at the sequence after the fields; release stores in
    // RememberLast keep the odd sequence before them.
    const uint32_t sequence = m_LastSequence.load(std::memory_order_acquire);
    if ((sequence & 1) == 0)
    {
        VertexDeclaration* last = m_LastDeclaration.load(std::memory_order_acquire);
        const bool same = m_LastMask.load(std::memory_order_acquire) == mask &&
                          m_LastSecondIdentifier.load(std::memory_order_acquire) == secondID;
        if (same && last != nullptr && m_LastSequence.load(std::memory_order_relaxed) == sequence) return last;
    }

    std::lock_guard<std::mutex> lock(m_CacheMutex);
    CachedDeclaration* found =
        std::lower_bound(m_Declarations.begin(), m_Declarations.end(), std::make_pair(secondID, mask), before);
    if (found != m_Declarations.end() && found->secondIdentifier == secondID && found->mask == mask)
    {
        RememberLast(mask, secondID, found->declaration);
        return found->declaration;
    }

    const VertexChannelLayout layout = BuildDeclarationLayout(mask, second);
    GfxDevice& device = m_UseExecutionDevice ? GetRealGfxDevice() : GetGfxDevice();
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    const CachedDeclaration entry{mask, secondID, declaration};
    m_Declarations.insert(found, entry);
    RememberLast(mask, secondID, declaration);
    return declaration;
}

void MeshVertexFormat::RememberLast(ShaderChannelMask mask, uint32_t secondIdentifier,
                                    VertexDeclaration* declaration)
{
    const uint32_t sequence = m_LastSequence.load(std::memory_order_relaxed);
    m_LastSequence.store(sequence + 1, std::memory_order_relaxed);
    m_LastMask.store(mask, std::memory_order_release);
    m_LastSecondIdentifier.store(secondIdentifier, std::memory_order_release);
    m_LastDeclaration.store(declaration, std::memory_order_release);
    m_LastSequence.store(sequence + 2, std::memory_order_release);
}

void MeshVertexFormat::ForgetDeclarations()
{
    std::lock_guard<std::mutex> lock(m_CacheMutex);
    m_Declarations.clear();
    RememberLast(0, 0, nullptr);
}

void MeshVertexFormatManager::ForgetDeclarations()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto& entry : m_Formats)
        entry.second->ForgetDeclarations();
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
        delete entry.second;
}

MeshVertexFormat* MeshVertexFormatManager::GetFormat(const VertexChannelLayout& layout)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Formats.find(layout);
    if (found != m_Formats.end())
        return found->second;
    MeshVertexFormat* format = new MeshVertexFormat(m_NextIdentifier++, layout, false);
    m_Formats.emplace(layout, format);
    return format;
}

MeshVertexFormat* MeshVertexFormatManager::GetFormatForChannels(ShaderChannelMask mask)
{
    VertexChannelLayout layout = {};
    BuildVertexChannelLayout(mask, kDefaultVertexFormats, layout.channels);
    return GetFormat(layout);
}

VertexDeclaration* GetDefaultLayoutVertexDeclaration(ShaderChannelMask mask)
{
    MeshVertexFormatManager* formats = GetMeshVertexFormatManagerPtr();
    return formats != nullptr ? formats->GetFormatForChannels(mask)->GetVertexDeclaration(mask) : nullptr;
}

size_t MeshVertexFormatManager::GetFormatCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Formats.size();
}

void AddDefaultStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, ShaderChannelMask requested,
                       ShaderChannelMask available)
{
    const ShaderChannelMask missing = requested & ~available & GetDeviceRequiredShaderChannels();
    bool added[2] = {false, false};
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= missing; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const int kind = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
        if (added[kind])
            continue;
        added[kind] = true;
        const VertexStreamSource stream = device.GetDefaultVertexBuffer(kind, int(vertexCount));
        buffers.AddStream(stream.buffer, stream.stride);
    }
}
