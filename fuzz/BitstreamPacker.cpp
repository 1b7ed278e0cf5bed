// The packer reading hostile bit streams against hostile previous-state records: every read must
// stay inside both buffers, strings never pass the compressor's limit, and integers, strings and
// view IDs written back with delta must read back unchanged.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Qorvax/BitstreamPacker.h"

namespace
{
struct Parts
{
    const uint8_t* previous;
    size_t previousSize;
    const uint8_t* ops;
    size_t opCount;
    const uint8_t* stream;
    size_t streamSize;
};

bool Split(const uint8_t* data, size_t size, Parts& parts)
{
    if (size < 2) return false;
    size_t previousSize = data[0], opCount = data[1];
    data += 2;
    size -= 2;
    previousSize = previousSize < size ? previousSize : size;
    opCount = opCount < size - previousSize ? opCount : size - previousSize;
    parts = {data,
             previousSize,
             data + previousSize,
             opCount,
             data + previousSize + opCount,
             size - previousSize - opCount};
    return true;
}

void RoundTripInt(const Parts& parts, int32_t value)
{
    netkit::BitStream stream;
    dynamic_array<uint8_t> written(kMemDynamicArray);
    BitstreamPacker writer(stream, &written, parts.previous, int(parts.previousSize), false);
    writer.SerializeInt(value);
    dynamic_array<uint8_t> read(kMemDynamicArray);
    BitstreamPacker reader(stream, &read, parts.previous, int(parts.previousSize), true);
    int32_t back = ~value;
    reader.SerializeInt(back);
    if (!reader.GetSuccess() || back != value || read.size() != written.size() ||
        std::memcmp(read.data(), written.data(), read.size()) != 0)
        __builtin_trap();
}

void RoundTripString(const Parts& parts, const std::string& value)
{
    netkit::BitStream stream;
    dynamic_array<uint8_t> written(kMemDynamicArray);
    BitstreamPacker writer(stream, &written, parts.previous, int(parts.previousSize), false);
    std::string sent = value;
    writer.SerializeString(sent);
    dynamic_array<uint8_t> read(kMemDynamicArray);
    BitstreamPacker reader(stream, &read, parts.previous, int(parts.previousSize), true);
    std::string back;
    reader.SerializeString(back);
    if (back != value.substr(0, 4096) || read.size() != written.size() ||
        std::memcmp(read.data(), written.data(), read.size()) != 0)
        __builtin_trap();
}
// A view ID as the wire gives them (a scene ID, or an allocated one without a prefix), written
// with delta against the record, reads back as itself. A record's words may hold any other.
void RoundTripViewID(const Parts& parts, const NetworkViewID& value)
{
    const bool asRead =
        value.m_Type == kSceneViewID || (value.m_Type == kAllocatedViewID && value.levelPrefix == 0);
    if (!asRead || !value.IsEncodable()) return;
    netkit::BitStream stream;
    dynamic_array<uint8_t> written(kMemDynamicArray);
    BitstreamPacker writer(stream, &written, parts.previous, int(parts.previousSize), false);
    NetworkViewID sent = value;
    writer.SerializeViewID(sent);
    dynamic_array<uint8_t> read(kMemDynamicArray);
    BitstreamPacker reader(stream, &read, parts.previous, int(parts.previousSize), true);
    NetworkViewID back(1, 2, 3);
    reader.SerializeViewID(back);
    if (!reader.GetSuccess() || back != value || read.size() != written.size() ||
        std::memcmp(read.data(), written.data(), read.size()) != 0)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Parts parts;
    if (!Split(data, size, parts)) return 0;
    netkit::BitStream stream(parts.stream, parts.streamSize, false);
    dynamic_array<uint8_t> newState(kMemDynamicArray);
    BitstreamPacker delta(stream, &newState, parts.previous, int(parts.previousSize), true);
    BitstreamPacker plain(stream, true);
    for (size_t i = 0; i < parts.opCount; ++i)
    {
        BitstreamPacker& packer = (parts.ops[i] & 0x80) ? plain : delta;
        switch (parts.ops[i] % 13)
        {
        case 0:
        {
            uint8_t value = 0;
            packer.SerializeBool(value);
            break;
        }
        case 1:
        {
            uint8_t value = 0;
            packer.SerializeChar(value);
            break;
        }
        case 2:
        {
            int16_t value = 0;
            packer.SerializeShort(value);
            break;
        }
        case 3:
        {
            int32_t value = 0;
            packer.SerializeInt(value);
            RoundTripInt(parts, value);
            break;
        }
        case 4:
        {
            float value = 0;
            packer.SerializeFloat(value, 0.5f);
            break;
        }
        case 5:
        {
            Vector3f value;
            packer.SerializeVector3(value, 0.0f);
            break;
        }
        case 6:
        {
            std::string text;
            packer.ReadStateString(text);
            break;
        }
        case 7:
        {
            const uint8_t* bytes = nullptr;
            int length = 0;
            if (packer.ReadStateBytes(bytes, length) &&
                (bytes < parts.previous || bytes + length > parts.previous + parts.previousSize))
                __builtin_trap();
            break;
        }
        case 8:
            delta.AppendStateBytes(parts.ops, int(parts.opCount));
            break;
        case 9:
        {
            std::string text;
            packer.SerializeString(text);
            if (text.size() > 4096) __builtin_trap();
            RoundTripString(parts, std::string(reinterpret_cast<const char*>(parts.ops), parts.opCount));
            break;
        }
        case 10:
        {
            Quaternionf value;
            packer.SerializeQuaternion(value, 0.25f);
            break;
        }
        case 11:
        {
            NetworkViewID value;
            packer.SerializeViewID(value);
            RoundTripViewID(parts, value);
            break;
        }
        default:
        {
            // A failed read leaves the buffer as it was.
            uint8_t block[8];
            std::memset(block, 0xa5, sizeof(block));
            const bool before = packer.GetSuccess();
            packer.SerializeBytes(block, (parts.ops[i] >> 4) & 7);
            if (before && !packer.GetSuccess())
                for (uint8_t byte : block)
                    if (byte != 0xa5) __builtin_trap();
            break;
        }
        }
    }
    if (newState.size() < size_t(delta.GetNewStatePosition())) __builtin_trap();
    return 0;
}
