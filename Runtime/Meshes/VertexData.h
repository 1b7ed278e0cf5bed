#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Serialize/SerializationTypes.h"

typedef uint32_t ShaderChannelMask;

enum
{
    kShaderChannelsAll = 0xFF,
    kShaderChannelsTexCoords = 0x78,
    kMaxVertexStreams = 4,
};

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatSNorm8 = 3,
    kChannelFormatRaw32 = 4,
    kChannelFormatCount = 5,
};

// The channel names shader bindings use, indexed by channel.
extern const char* const kShaderChannelNames[kShaderChannelCount];

uint32_t GetChannelFormatSize(uint8_t format);

// One entry of a format table: low byte the format, high byte the dimension.
inline uint16_t MakeVertexFormat(uint8_t format, uint8_t dimension)
{
    return uint16_t(format | (dimension << 8));
}
inline uint8_t VertexFormatOf(uint16_t entry) { return uint8_t(entry & 0xFF); }
inline uint8_t VertexDimensionOf(uint16_t entry) { return uint8_t(entry >> 8); }

extern const uint16_t kDefaultVertexFormats[kShaderChannelCount];

struct ChannelInfo
{
    UInt8 stream = 0;
    UInt8 offset = 0;
    UInt8 format = 0;
    UInt8 dimension = 0;

    bool IsValid() const { return dimension != 0; }
    uint32_t GetElementSize() const { return GetChannelFormatSize(format) * dimension; }

    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};
static_assert(sizeof(ChannelInfo) == 4);

// The reserved 16- and 8-bit fields of the stored-nowhere stream record are left out.
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
};

typedef ChannelInfo ChannelInfoArray[kShaderChannelCount];
typedef StreamInfo StreamInfoArray[kMaxVertexStreams];

// The eight channel records of a layout, compared as 32 raw bytes.
struct VertexChannelLayout
{
    ChannelInfo channels[kShaderChannelCount];
};
bool operator<(const VertexChannelLayout& a, const VertexChannelLayout& b);
bool operator==(const VertexChannelLayout& a, const VertexChannelLayout& b);

extern const uint32_t kSingleStreamMasks[kMaxVertexStreams];
extern const uint32_t kSkinnedStreamMasks[kMaxVertexStreams];

// A layout and the block it describes, owned elsewhere: what channel copies read and write. A
// caller's plain array becomes one through MakeSingleChannelView.
struct VertexLayoutView
{
    const ChannelInfo* channels;
    const StreamInfo* streams;
    uint8_t* data;
    uint32_t vertexCount;
};

// A single-channel description of a plain array: its one channel in stream 0 at offset 0.
struct SingleChannelVertexView
{
    SingleChannelVertexView(void* data, uint32_t vertexCount, ShaderChannel channel, uint8_t format,
                            uint8_t dimension);
    VertexLayoutView GetView() const { return {channels, streams, data, vertexCount}; }

    ChannelInfoArray channels;
    StreamInfoArray streams;
    uint8_t* data;
    uint32_t vertexCount;
    uint32_t dataSize;
};

// A strided walk over one channel; empty (null, step 0) when the channel does not match.
template <class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* data, uint32_t stride) : m_Data(static_cast<uint8_t*>(data)), m_Stride(stride) {}
    T& operator*() const { return *reinterpret_cast<T*>(m_Data); }
    T* operator->() const { return reinterpret_cast<T*>(m_Data); }
    StrideIterator& operator++()
    {
        m_Data += m_Stride;
        return *this;
    }
    bool operator==(const StrideIterator& other) const { return m_Data == other.m_Data; }
    bool operator!=(const StrideIterator& other) const { return m_Data != other.m_Data; }
    T* GetPointer() const { return reinterpret_cast<T*>(m_Data); }
    uint32_t GetStride() const { return m_Stride; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Stride = 0;
};

// The vertex channels of a mesh in up to four interleaved streams in one 32-byte aligned block
// with 16 spare bytes at its end, so vector code may read one register past the last element.
class VertexData
{
public:
    VertexData() = default;
    // The channels of mask out of source, in source's streams and formats.
    VertexData(const VertexData& source, ShaderChannelMask mask);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    void Swap(VertexData& other);

    // Recomputes records and sizes; the block is not touched.
    void BuildLayout(uint32_t vertexCount, ShaderChannelMask addChannels, ShaderChannelMask removeChannels,
                     const uint32_t streamMasks[kMaxVertexStreams], const uint16_t formats[kShaderChannelCount]);
    // Re-lays-out and reallocates, keeping the channels present before and after.
    void Resize(uint32_t vertexCount, ShaderChannelMask addChannels, ShaderChannelMask removeChannels,
                const uint32_t streamMasks[kMaxVertexStreams], const uint16_t formats[kShaderChannelCount]);

    // Copies or converts vertexCount elements of every channel of mask; an unsupported format pair
    // is logged and leaves that destination channel as it was.
    static void CopyChannels(uint32_t vertexCount, ShaderChannelMask mask, const VertexLayoutView& source,
                             const VertexLayoutView& destination);
    static void CopyChannels(uint32_t vertexCount, ShaderChannelMask mask, const VertexData& source,
                             VertexData& destination);

    // Opaque white for colours, zero bytes for every other channel.
    void FillVertices(uint32_t firstVertex, uint32_t count, ShaderChannelMask mask);
    void SwapEndianness();

    VertexLayoutView GetView() const { return {m_Channels, m_Streams, m_Data, m_VertexCount}; }

    uint32_t GetVertexCount() const { return m_VertexCount; }
    ShaderChannelMask GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(ShaderChannel channel) const { return (m_CurrentChannels >> channel) & 1; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    void GetStreamMasks(uint32_t out[kMaxVertexStreams]) const;
    void GetFormats(uint16_t out[kShaderChannelCount]) const;
    VertexChannelLayout GetChannelLayout() const;

    // Offset of the channel's first element from the block start.
    uint32_t GetChannelOffset(int channel) const
    {
        return m_Streams[m_Channels[channel].stream].offset + m_Channels[channel].offset;
    }
    uint32_t GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

    // Empty when the channel has another format or fewer components than asked.
    template <class T>
    StrideIterator<T> MakeChannelIterator(ShaderChannel channel, uint8_t format, uint8_t minDimension,
                                          uint32_t firstVertex = 0) const
    {
        const ChannelInfo& info = m_Channels[channel];
        if (m_Data == nullptr || info.format != format || info.dimension < minDimension || info.dimension == 0)
            return {};
        return {m_Data + GetChannelOffset(channel) + size_t(firstVertex) * GetChannelStride(channel),
                GetChannelStride(channel)};
    }
    template <class T>
    StrideIterator<T> MakeChannelEnd(ShaderChannel channel, uint8_t format, uint8_t minDimension) const
    {
        return MakeChannelIterator<T>(channel, format, minDimension, m_VertexCount);
    }

    // Frees the block; the layout stays.
    void FreeData();
    // No channels, no vertices, no block.
    void Clear();
    // Whether the last read found its bytes too short for the stored layout.
    bool LoadFailed() const { return m_LoadFailed; }

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void AllocateBlock(uint32_t dataSize);
    // Applies the stored channel records: legacy counts, stream masks, layout.
    void ApplyStoredChannels(const dynamic_array<ChannelInfo>& stored);

    ChannelInfoArray m_Channels = {};
    StreamInfoArray m_Streams = {};
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    ShaderChannelMask m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_LoadFailed = false;
};

// Running offsets of the mask's channels in channel order; the total is the stride.
uint32_t ComputeVertexStride(ShaderChannelMask mask, const uint16_t formats[kShaderChannelCount],
                             uint8_t offsets[kShaderChannelCount] = nullptr);
// Single-stream records for the mask's channels (others untouched); answers the stride.
uint32_t BuildVertexChannelLayout(ShaderChannelMask mask, const uint16_t formats[kShaderChannelCount],
                                  ChannelInfo channels[kShaderChannelCount]);
// Channels of maskA take formatsA; the rest of maskA | maskB take formatsB.
uint32_t BuildVertexChannelLayout(ShaderChannelMask maskA, const uint16_t formatsA[kShaderChannelCount],
                                  ShaderChannelMask maskB, const uint16_t formatsB[kShaderChannelCount],
                                  ChannelInfo channels[kShaderChannelCount]);

// (pointer, stride) of a channel from firstVertex; (null, 1) when the data or the channel is absent.
struct VertexChannelPointer
{
    uint8_t* pointer;
    uint32_t stride;
};
VertexChannelPointer GetVertexChannelIterator(const VertexData& data, int channel, uint32_t firstVertex);

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", 1);
    transfer.Transfer(m_VertexCount, "m_VertexCount", 1);

    dynamic_array<ChannelInfo> channels(kMemTempAlloc);
    if (!transfer.IsReading())
        channels.assign(m_Channels, m_Channels + kShaderChannelCount);
    transfer.Transfer(channels, "m_Channels", 1);
    if (transfer.IsReading())
        ApplyStoredChannels(channels);

    m_LoadFailed = false;
    UInt32 dataSize = transfer.IsReading() ? 0 : (m_Data != nullptr ? m_DataSize : 0);
    transfer.TransferTypelessData(dataSize, "m_DataSize", 1);
    if (transfer.IsReading())
    {
        FreeData();
        // A block shorter than its streams would let every reader run past it: the load fails
        // and the vertex data stays empty.
        if (dataSize < m_DataSize)
        {
            ErrorString(FormatString("Vertex data of %u bytes is smaller than its layout needs (%u bytes)", dataSize,
                                     m_DataSize));
            transfer.TransferTypelessDataBytes(dataSize, nullptr);
            Clear();
            m_LoadFailed = true;
            return;
        }
        // Vertices no channel holds are a count no byte backs, and readers size per-vertex data
        // (skins, shapes) by it.
        if (m_DataSize == 0 && m_VertexCount != 0)
        {
            ErrorString(FormatString("Vertex data lists %u vertices but no channel holds them: it keeps none",
                                     m_VertexCount));
            m_VertexCount = 0;
        }
        m_DataSize = dataSize;
        if (dataSize != 0)
            AllocateBlock(dataSize);
        transfer.TransferTypelessDataBytes(dataSize, m_Data);
    }
    else
    {
        transfer.TransferTypelessDataBytes(dataSize, m_Data);
    }
}
