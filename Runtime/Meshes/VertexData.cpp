#include "Runtime/Meshes/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Math/HalfFloat.h"
#include "Runtime/Memory/MemoryManager.h"

const char* const kShaderChannelNames[kShaderChannelCount] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                                              "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

const uint16_t kDefaultVertexFormats[kShaderChannelCount] = {
    MakeVertexFormat(kChannelFormatFloat, 3), MakeVertexFormat(kChannelFormatFloat, 3),
    MakeVertexFormat(kChannelFormatColor, 4), MakeVertexFormat(kChannelFormatFloat, 2),
    MakeVertexFormat(kChannelFormatFloat, 2), MakeVertexFormat(kChannelFormatFloat, 2),
    MakeVertexFormat(kChannelFormatFloat, 2), MakeVertexFormat(kChannelFormatFloat, 4),
};

const uint32_t kSingleStreamMasks[kMaxVertexStreams] = {0xFF, 0, 0, 0};
const uint32_t kSkinnedStreamMasks[kMaxVertexStreams] = {0x83, 0x7C, 0, 0};

namespace
{
const uint8_t kFormatSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};

constexpr size_t kBlockAlignment = 32;
constexpr size_t kBlockPadding = 16;

inline uint32_t AlignUp16(uint64_t value)
{
    return uint32_t((value + 15) & ~uint64_t(15));
}

// Halves take WidenHalves instead.
inline float ComponentToFloat(const uint8_t* p, uint8_t format)
{
    switch (format)
    {
    case kChannelFormatColor:
        return float(*p) / 255.0f;
    case kChannelFormatSNorm8:
        return float(int8_t(*p)) * (1.0f / 127.0f);
    default: {
        float value;
        std::memcpy(&value, p, 4);
        return value;
    }
    }
}

// Only float sources reach the byte formats; NaN clamps like a negative value.
inline void FloatToComponent(float x, uint8_t* p, uint8_t format)
{
    switch (format)
    {
    case kChannelFormatColor: {
        const float v = x > 0.0f ? x : 0.0f;
        *p = v > 1.0f ? 255 : uint8_t(std::floor(255.0f * v + 0.5f));
        break;
    }
    case kChannelFormatSNorm8: {
        const float v = x > -1.0f ? x : -1.0f;
        *p = v > 1.0f ? uint8_t(127) : uint8_t(int8_t(std::floor(127.0f * v + 0.5f)));
        break;
    }
    default:
        std::memcpy(p, &x, 4);
        break;
    }
}

bool IsSupportedConversion(uint8_t source, uint8_t destination)
{
    if (destination == kChannelFormatFloat)
        return source == kChannelFormatFloat16 || source == kChannelFormatColor || source == kChannelFormatSNorm8;
    if (source == kChannelFormatFloat)
        return destination == kChannelFormatColor || destination == kChannelFormatSNorm8;
    return false;
}

void WriteOne(uint8_t* p, uint8_t format)
{
    switch (format)
    {
    case kChannelFormatColor:
        *p = 255;
        break;
    case kChannelFormatSNorm8:
        *p = 127;
        break;
    case kChannelFormatFloat: {
        const float one = 1.0f;
        std::memcpy(p, &one, 4);
        break;
    }
    case kChannelFormatFloat16: {
        const uint16_t one = 0x3C00;
        std::memcpy(p, &one, 2);
        break;
    }
    default:
        break;
    }
}

// Halves only widen to floats; a loop of its own keeps the per-component format switch out of the
// hottest conversion.
void WidenHalves(uint32_t count, uint32_t dimension, const uint8_t* src, uint32_t srcStride, uint8_t* dst,
                 uint32_t dstStride)
{
    for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
        for (uint32_t k = 0; k < dimension; ++k)
        {
            uint16_t half;
            std::memcpy(&half, src + k * 2, 2);
            const float value = HalfToFloat(half);
            std::memcpy(dst + k * 4, &value, 4);
        }
}

void CopySameFormat(uint32_t count, const uint8_t* src, uint32_t srcStride, uint32_t srcSize, uint8_t* dst,
                    uint32_t dstStride, uint32_t dstSize)
{
    if (srcSize == dstSize)
    {
        switch (srcSize)
        {
        case 4:
            for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, 4);
            return;
        case 8:
            for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, 8);
            return;
        case 12:
            for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, 12);
            return;
        default:
            for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, srcSize);
            return;
        }
    }
    const uint32_t common = std::min(srcSize, dstSize);
    for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
    {
        std::memcpy(dst, src, common);
        std::memset(dst + common, 0, dstSize - common);
    }
}
} // namespace

uint32_t GetChannelFormatSize(uint8_t format)
{
    return format < kChannelFormatCount ? kFormatSizes[format] : 0;
}

bool operator<(const VertexChannelLayout& a, const VertexChannelLayout& b)
{
    return std::memcmp(&a, &b, sizeof(VertexChannelLayout)) < 0;
}

bool operator==(const VertexChannelLayout& a, const VertexChannelLayout& b)
{
    return std::memcmp(&a, &b, sizeof(VertexChannelLayout)) == 0;
}

SingleChannelVertexView::SingleChannelVertexView(void* data_, uint32_t vertexCount_, ShaderChannel channel,
                                                 uint8_t format, uint8_t dimension)
    : channels(), streams(), data(static_cast<uint8_t*>(data_)), vertexCount(vertexCount_)
{
    channels[channel] = {0, 0, format, dimension};
    streams[0].channelMask = 1u << channel;
    streams[0].stride = uint8_t(GetChannelFormatSize(format) * dimension);
    dataSize = vertexCount * streams[0].stride;
}

VertexData::VertexData(const VertexData& source, ShaderChannelMask mask)
{
    uint32_t streams[kMaxVertexStreams];
    uint16_t formats[kShaderChannelCount];
    source.GetStreamMasks(streams);
    source.GetFormats(formats);
    const ShaderChannelMask channels = source.m_CurrentChannels & mask;
    BuildLayout(source.m_VertexCount, channels, ~channels, streams, formats);
    if (m_VertexCount == 0 || source.m_Data == nullptr)
        return;
    AllocateBlock(m_DataSize);
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, channels, source, *this);
}

VertexData::~VertexData()
{
    FreeData();
}

void VertexData::FreeData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemVertexData);
    m_Data = nullptr;
}

void VertexData::Clear()
{
    FreeData();
    m_CurrentChannels = 0;
    BuildLayout(0, 0, kShaderChannelsAll, kSingleStreamMasks, kDefaultVertexFormats);
}

void VertexData::AllocateBlock(uint32_t dataSize)
{
    m_Data = static_cast<uint8_t*>(MallocWithLabel(size_t(dataSize) + kBlockPadding, kBlockAlignment,
                                                   kMemVertexData, 0, __FILE__, __LINE__));
    std::memset(m_Data, 0, size_t(dataSize) + kBlockPadding);
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_LoadFailed, other.m_LoadFailed);
}

void VertexData::BuildLayout(uint32_t vertexCount, ShaderChannelMask addChannels, ShaderChannelMask removeChannels,
                             const uint32_t streamMasks[kMaxVertexStreams],
                             const uint16_t formats[kShaderChannelCount])
{
    const ShaderChannelMask old = m_CurrentChannels;
    m_VertexCount = vertexCount;
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    // 64-bit so that a stored count cannot wrap the size: an oversized layout saturates and no
    // stored block can then satisfy it.
    uint64_t pos = 0;
    ChannelInfo previous[kShaderChannelCount];
    std::memcpy(previous, m_Channels, sizeof(previous));

    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        stream.channelMask = ((old & ~removeChannels) | addChannels) & streamMasks[s] & kShaderChannelsAll;
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount && (1u << c) <= stream.channelMask; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            ChannelInfo& info = m_Channels[c];
            info.stream = uint8_t(s);
            info.offset = uint8_t(stride);
            if (addChannels & (1u << c))
            {
                info.format = VertexFormatOf(formats[c]);
                info.dimension = VertexDimensionOf(formats[c]);
            }
            else
            {
                info.format = previous[c].format;
                info.dimension = previous[c].dimension;
            }
            stride += info.GetElementSize();
        }
        stream.stride = uint8_t(stride);
        pos = (pos + 15) & ~uint64_t(15);
        stream.offset = uint32_t(std::min<uint64_t>(pos, std::numeric_limits<uint32_t>::max()));
        pos += uint64_t(stride) * vertexCount;
        m_VertexSize += stride;
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = uint32_t(std::min<uint64_t>(pos, std::numeric_limits<uint32_t>::max()));
}

void VertexData::Resize(uint32_t vertexCount, ShaderChannelMask addChannels, ShaderChannelMask removeChannels,
                        const uint32_t streamMasks[kMaxVertexStreams], const uint16_t formats[kShaderChannelCount])
{
    ChannelInfoArray oldChannels;
    StreamInfoArray oldStreams;
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const ShaderChannelMask oldMask = m_CurrentChannels;
    uint8_t* const oldData = m_Data;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;

    BuildLayout(vertexCount, addChannels, removeChannels, streamMasks, formats);

    if (vertexCount == 0)
    {
        FreeData();
        return;
    }

    bool sameLayout = std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0;
    for (int s = 0; s < kMaxVertexStreams && sameLayout; ++s)
        sameLayout = oldStreams[s].channelMask == m_Streams[s].channelMask &&
                     oldStreams[s].offset == m_Streams[s].offset && oldStreams[s].stride == m_Streams[s].stride;

    if (oldData != nullptr && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(ReallocWithLabel(oldData, size_t(m_DataSize) + kBlockPadding, kBlockAlignment,
                                                        kMemVertexData, 0, __FILE__, __LINE__));
        if (m_DataSize + kBlockPadding > oldSize)
            std::memset(m_Data + oldSize, 0, m_DataSize + kBlockPadding - oldSize);
        return;
    }

    AllocateBlock(m_DataSize);
    if (oldData != nullptr)
    {
        const VertexLayoutView source = {oldChannels, oldStreams, oldData, oldCount};
        CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, source, GetView());
        FreeWithLabel(oldData, kMemVertexData);
    }
}

void VertexData::CopyChannels(uint32_t vertexCount, ShaderChannelMask mask, const VertexData& source,
                              VertexData& destination)
{
    CopyChannels(vertexCount, mask, source.GetView(), destination.GetView());
}

void VertexData::CopyChannels(uint32_t vertexCount, ShaderChannelMask mask, const VertexLayoutView& source,
                              const VertexLayoutView& destination)
{
    // A stream laid out identically on both sides and copied whole is one block move.
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& from = source.streams[s];
        const StreamInfo& to = destination.streams[s];
        if (from.channelMask == 0 || (from.channelMask & ~mask) != 0 || from.channelMask != to.channelMask ||
            from.stride != to.stride)
            continue;
        bool identical = true;
        for (int c = 0; c < kShaderChannelCount && identical; ++c)
            if (from.channelMask & (1u << c))
                identical = std::memcmp(&source.channels[c], &destination.channels[c], sizeof(ChannelInfo)) == 0;
        if (!identical)
            continue;
        std::memmove(destination.data + to.offset, source.data + from.offset, size_t(vertexCount) * from.stride);
        mask &= ~from.channelMask;
    }

    for (int c = 0; c < kShaderChannelCount && (1u << c) <= mask; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = source.channels[c];
        const ChannelInfo& to = destination.channels[c];
        const StreamInfo& fromStream = source.streams[from.stream];
        const StreamInfo& toStream = destination.streams[to.stream];
        const uint8_t* src = source.data + fromStream.offset + from.offset;
        uint8_t* dst = destination.data + toStream.offset + to.offset;

        if (from.format == to.format)
        {
            CopySameFormat(vertexCount, src, fromStream.stride, from.GetElementSize(), dst, toStream.stride,
                           to.GetElementSize());
            continue;
        }
        if (!IsSupportedConversion(from.format, to.format))
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        const uint32_t fromSize = GetChannelFormatSize(from.format);
        const uint32_t toSize = GetChannelFormatSize(to.format);
        const uint32_t common = std::min(from.dimension, to.dimension);
        uint32_t converted = 0;
        if (from.format == kChannelFormatFloat16)
        {
            WidenHalves(vertexCount, common, src, fromStream.stride, dst, toStream.stride);
            converted = common;
        }
        if (converted == to.dimension)
            continue;
        for (uint32_t v = 0; v < vertexCount; ++v, src += fromStream.stride, dst += toStream.stride)
        {
            uint32_t k = converted;
            for (; k < common; ++k)
                FloatToComponent(ComponentToFloat(src + k * fromSize, from.format), dst + k * toSize, to.format);
            for (; k < to.dimension; ++k)
            {
                if (k == 3 && c == kShaderChannelVertex)
                    WriteOne(dst + k * toSize, to.format);
                else
                    std::memset(dst + k * toSize, 0, toSize);
            }
        }
    }
}

void VertexData::FillVertices(uint32_t firstVertex, uint32_t count, ShaderChannelMask mask)
{
    if (m_Data == nullptr)
        return;
    mask &= m_CurrentChannels;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const uint32_t stride = GetChannelStride(c);
        const uint32_t size = m_Channels[c].GetElementSize();
        const int value = c == kShaderChannelColor ? 0xFF : 0;
        uint8_t* p = m_Data + GetChannelOffset(c) + size_t(firstVertex) * stride;
        for (uint32_t v = 0; v < count; ++v, p += stride)
            std::memset(p, value, size);
    }
}

void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (const StreamInfo& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        uint8_t* vertex = m_Data + stream.offset;
        for (uint32_t v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
        {
            uint8_t* p = vertex;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& info = m_Channels[c];
                const uint32_t componentSize = GetChannelFormatSize(info.format);
                if (info.format == kChannelFormatFloat || info.format == kChannelFormatFloat16)
                    for (uint32_t k = 0; k < info.dimension; ++k)
                        std::reverse(p + k * componentSize, p + (k + 1) * componentSize);
                p += info.GetElementSize();
            }
        }
    }
}

void VertexData::GetStreamMasks(uint32_t out[kMaxVertexStreams]) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        out[s] = m_Streams[s].channelMask;
}

void VertexData::GetFormats(uint16_t out[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        out[c] = MakeVertexFormat(m_Channels[c].format, m_Channels[c].dimension);
}

VertexChannelLayout VertexData::GetChannelLayout() const
{
    VertexChannelLayout layout;
    std::memcpy(layout.channels, m_Channels, sizeof(layout.channels));
    return layout;
}

void VertexData::ApplyStoredChannels(const dynamic_array<ChannelInfo>& stored)
{
    ChannelInfoArray records = {};
    switch (stored.size())
    {
    case 0:
        m_CurrentChannels = (m_CurrentChannels & 0x1F) | ((m_CurrentChannels << 2) & 0x80);
        break;
    case 6:
        for (int c = 0; c < 5; ++c)
            records[c] = stored[c];
        records[kShaderChannelTangent] = stored[5];
        if (records[kShaderChannelColor].format == kChannelFormatColor)
            records[kShaderChannelColor].dimension = 4;
        break;
    case kShaderChannelCount:
        for (int c = 0; c < kShaderChannelCount; ++c)
            records[c] = stored[c];
        break;
    default:
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
        break;
    }

    // Damaged records are dropped rather than laid out past the four streams or the five formats.
    uint32_t streams[kMaxVertexStreams] = {};
    uint16_t formats[kShaderChannelCount];
    ShaderChannelMask withDimension = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        ChannelInfo& record = records[c];
        if (record.stream >= kMaxVertexStreams || record.format >= kChannelFormatCount || record.dimension > 4)
            record = ChannelInfo();
        if (record.dimension != 0)
        {
            streams[record.stream] |= 1u << c;
            withDimension |= 1u << c;
        }
        formats[c] = MakeVertexFormat(record.format, record.dimension);
    }

    const uint32_t vertexCount = m_VertexCount;
    ShaderChannelMask mask = withDimension;
    if (withDimension == 0)
    {
        std::memcpy(streams, kSingleStreamMasks, sizeof(streams));
        std::memcpy(formats, kDefaultVertexFormats, sizeof(formats));
        mask = m_CurrentChannels & kShaderChannelsAll;
    }
    m_CurrentChannels = 0;
    BuildLayout(vertexCount, mask, ~mask, streams, formats);
}

uint32_t ComputeVertexStride(ShaderChannelMask mask, const uint16_t formats[kShaderChannelCount],
                             uint8_t offsets[kShaderChannelCount])
{
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = uint8_t(stride);
        stride += GetChannelFormatSize(VertexFormatOf(formats[c])) * VertexDimensionOf(formats[c]);
    }
    return stride;
}

uint32_t BuildVertexChannelLayout(ShaderChannelMask mask, const uint16_t formats[kShaderChannelCount],
                                  ChannelInfo channels[kShaderChannelCount])
{
    return BuildVertexChannelLayout(mask, formats, 0, formats, channels);
}

uint32_t BuildVertexChannelLayout(ShaderChannelMask maskA, const uint16_t formatsA[kShaderChannelCount],
                                  ShaderChannelMask maskB, const uint16_t formatsB[kShaderChannelCount],
                                  ChannelInfo channels[kShaderChannelCount])
{
    const ShaderChannelMask mask = maskA | maskB;
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const uint16_t entry = (maskA & (1u << c)) ? formatsA[c] : formatsB[c];
        channels[c] = {0, uint8_t(stride), VertexFormatOf(entry), VertexDimensionOf(entry)};
        stride += channels[c].GetElementSize();
    }
    return stride;
}

VertexChannelPointer GetVertexChannelIterator(const VertexData& data, int channel, uint32_t firstVertex)
{
    if (channel == kShaderChannelNone || channel >= kShaderChannelCount || data.GetDataPtr() == nullptr ||
        data.GetChannel(channel).dimension == 0)
        return {nullptr, 1};
    const uint32_t stride = data.GetChannelStride(channel);
    return {data.GetDataPtr() + data.GetChannelOffset(channel) + size_t(firstVertex) * stride, stride};
}
