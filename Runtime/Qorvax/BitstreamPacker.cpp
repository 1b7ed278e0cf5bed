#include "Runtime/Qorvax/BitstreamPacker.h"

#include <cmath>
#include <cstring>

#include "Kits/NetKit/StringCompressor.h"
#include "Runtime/Core/Log.h"

BitstreamPacker::BitstreamPacker(netkit::BitStream& stream, bool reading)
    : m_BitStream(stream), m_Reading(reading ? 1 : 0)
{
}

BitstreamPacker::BitstreamPacker(netkit::BitStream& stream, dynamic_array<uint8_t>* newState,
                                 const uint8_t* previousState, int previousSize, bool reading)
    : m_BitStream(stream), m_NewState(newState), m_Reading(reading ? 1 : 0)
{
    if (previousState != nullptr && previousSize > 0)
    {
        m_PreviousState = previousState;
        m_PreviousSize = static_cast<uint32_t>(previousSize);
    }
}

size_t BitstreamPacker::PreviousRemaining() const
{
    return m_PreviousPosition < m_PreviousSize ? m_PreviousSize - m_PreviousPosition : 0;
}

// A previous state shorter than expected reads as zeros; the position moves on either way.
template <class T> T BitstreamPacker::ReadPrevious()
{
    T value{};
    if (PreviousRemaining() >= sizeof(T))
        std::memcpy(&value, m_PreviousState + m_PreviousPosition, sizeof(T));
    m_PreviousPosition =
        m_PreviousPosition + sizeof(T) < m_PreviousSize ? m_PreviousPosition + sizeof(T) : m_PreviousSize;
    return value;
}

void BitstreamPacker::AppendState(const void* data, size_t size)
{
    if (m_NewState == nullptr) return;
    const size_t end = m_NewStatePosition + size;
    if (m_NewState->size() < end) m_NewState->resize_uninitialized(end, dynamic_array<uint8_t>::kGrowDouble);
    if (size != 0) std::memcpy(m_NewState->data() + m_NewStatePosition, data, size);
    m_NewStatePosition = static_cast<uint32_t>(end);
}

template <class T, class Equal> void BitstreamPacker::SerializeDelta(T& value, Equal equal)
{
    if (!HasDeltaState())
    {
        if (m_Reading)
        {
            T read;
            if (m_BitStream.Read(read))
                value = read;
            else
                m_Success = 0;
        }
        else
        {
            m_BitStream.Write(value);
            m_Changed = 1;
        }
        return;
    }

    const T previous = ReadPrevious<T>();
    if (m_Reading)
    {
        bool changed = false;
        T result = previous;
        if (!m_BitStream.ReadBit(changed))
            m_Success = 0;
        else if (changed && !m_BitStream.Read(result))
        {
            m_Success = 0;
            result = previous;
        }
        value = result;
        AppendState(value);
    }
    else if (equal(value, previous))
    {
        m_BitStream.Write0();
        AppendState(previous);
    }
    else
    {
        m_BitStream.Write1();
        m_BitStream.Write(value);
        AppendState(value);
        m_Changed = 1;
    }
}

void BitstreamPacker::SerializeBool(uint8_t& value)
{
    const uint8_t previous = HasDeltaState() ? ReadPrevious<uint8_t>() : 0;
    if (m_Reading)
    {
        bool bit = false;
        if (m_BitStream.ReadBit(bit))
            value = bit ? 1 : 0;
        else
        {
            m_Success = 0;
            if (HasDeltaState()) value = previous != 0 ? 1 : 0;
        }
        if (HasDeltaState()) AppendState(value);
        return;
    }

    const uint8_t truth = value != 0 ? 1 : 0;
    if (truth)
        m_BitStream.Write1();
    else
        m_BitStream.Write0();
    if (!HasDeltaState())
    {
        m_Changed = 1;
        return;
    }
    // Compared and recorded as 0 or 1, as the receiver records what it read: a byte of 7 after a 1
    // is no change, and both sides keep equal records.
    if (truth != (previous != 0 ? 1 : 0)) m_Changed = 1;
    AppendState(truth);
}

void BitstreamPacker::SerializeBool(bool& value)
{
    uint8_t byte = value ? 1 : 0;
    SerializeBool(byte);
    value = byte != 0;
}

void BitstreamPacker::SerializeChar(uint8_t& value)
{
    SerializeDelta(value, [](uint8_t a, uint8_t b) { return a == b; });
}

void BitstreamPacker::SerializeShort(int16_t& value)
{
    SerializeDelta(value, [](int16_t a, int16_t b) { return a == b; });
}

void BitstreamPacker::SerializeInt(int32_t& value)
{
    SerializeDelta(value, [](int32_t a, int32_t b) { return a == b; });
}

void BitstreamPacker::SerializeFloat(float& value, float maxDelta)
{
    SerializeDelta(value, [maxDelta](float a, float b) { return std::fabs(a - b) <= maxDelta; });
}

void BitstreamPacker::SerializeVector3(Vector3f& value, float maxDelta)
{
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
}

void BitstreamPacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
    SerializeFloat(value.w, maxDelta);
}

static_assert(sizeof(NetworkViewID) == 12, "a view ID takes 12 bytes of the state record");

namespace
{
NetworkViewID SendableViewID(const NetworkViewID& value)
{
    if (value.IsEncodable()) return value;
    ErrorString(("The view ID " + value.ToString() +
                 " cannot be sent: its number or level prefix is beyond what the wire carries; the unassigned "
                 "ID goes in its place.")
                    .c_str());
    return NetworkViewID();
}
} // namespace

void BitstreamPacker::SerializeViewID(NetworkViewID& value)
{
    if (!HasDeltaState())
    {
        if (m_Reading)
        {
            NetworkViewID read;
            if (read.Read(m_BitStream))
                value = read;
            else
                m_Success = 0;
        }
        else
        {
            SendableViewID(value).Write(m_BitStream);
            m_Changed = 1;
        }
        return;
    }

    const NetworkViewID previous = ReadPrevious<NetworkViewID>();
    if (m_Reading)
    {
        bool changed = false;
        NetworkViewID result = previous;
        if (!m_BitStream.ReadBit(changed))
            m_Success = 0;
        else if (changed && !result.Read(m_BitStream))
        {
            m_Success = 0;
            result = previous;
        }
        value = result;
        AppendState(value);
        return;
    }
    const NetworkViewID sent = SendableViewID(value);
    if (sent == previous)
    {
        m_BitStream.Write0();
    }
    else
    {
        m_BitStream.Write1();
        sent.Write(m_BitStream);
        m_Changed = 1;
    }
    AppendState(sent);
}

void BitstreamPacker::SerializeString(std::string& value)
{
    using netkit::StringCompressor;
    const uint32_t limit = netkit::kMaxCompressedStringLength;
    if (!HasDeltaState())
    {
        if (!m_Reading)
        {
            StringCompressor::EncodeString(value, limit, m_BitStream);
            m_Changed = 1;
        }
        else if (!StringCompressor::DecodeString(value, limit, m_BitStream))
            value.clear();
        return;
    }

    std::string previous;
    ReadStateString(previous);
    if (m_Reading)
    {
        bool changed = false;
        if (m_BitStream.ReadBit(changed) && changed)
            StringCompressor::DecodeString(previous, limit, m_BitStream);
        value = previous;
        AppendStateString(value);
        return;
    }
    // Compared and recorded as the receiver will hold it: the compressor sends at most its limit.
    const std::string sent = value.substr(0, limit);
    if (sent == previous)
    {
        m_BitStream.Write0();
    }
    else
    {
        m_BitStream.Write1();
        StringCompressor::EncodeString(sent, limit, m_BitStream);
        m_Changed = 1;
    }
    AppendStateString(sent);
}

void BitstreamPacker::SerializeBytes(uint8_t* data, int length)
{
    if (length < 0 || (length > 0 && data == nullptr) || uint64_t(length) * 8 > UINT32_MAX)
    {
        if (m_Reading) m_Success = 0;
        return;
    }
    if (HasDeltaState())
    {
        const uint8_t* previous = nullptr;
        int previousLength = 0;
        ReadStateBytes(previous, previousLength);
    }
    const uint32_t bits = uint32_t(length) * 8;
    if (m_Reading)
    {
        if (bits != 0 && !m_BitStream.ReadBits(data, bits, true))
        {
            m_Success = 0;
            return;
        }
    }
    else
    {
        if (bits != 0) m_BitStream.WriteBits(data, bits, true);
        m_Changed = 1;
    }
    AppendStateBytes(data, length);
}

void BitstreamPacker::AppendStateString(const std::string& text)
{
    AppendStateBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

void BitstreamPacker::AppendStateBytes(const uint8_t* data, int length)
{
    if (m_NewState == nullptr || length < 0) return;
    const int32_t prefix = length;
    AppendState(prefix);
    AppendState(data, static_cast<size_t>(length));
}

void BitstreamPacker::ReadStateString(std::string& text)
{
    text.clear();
    const uint8_t* data = nullptr;
    int length = 0;
    if (ReadStateBytes(data, length))
        text.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
}

bool BitstreamPacker::ReadStateBytes(const uint8_t*& data, int& length)
{
    data = nullptr;
    length = 0;
    if (PreviousRemaining() < sizeof(int32_t)) return false;
    int32_t stored = 0;
    std::memcpy(&stored, m_PreviousState + m_PreviousPosition, sizeof(stored));
    m_PreviousPosition += sizeof(stored);
    // A damaged length skips to the end of the record rather than past it.
    const uint32_t wanted = static_cast<uint32_t>(stored);
    const bool present = stored >= 0 && wanted <= PreviousRemaining();
    if (present)
    {
        data = m_PreviousState + m_PreviousPosition;
        length = stored;
    }
    m_PreviousPosition = present ? m_PreviousPosition + wanted : m_PreviousSize;
    return present;
}
