#include "Kits/NetKit/KitFrames.h"

#include <algorithm>
#include <cstring>

#include "Kits/NetKit/Identifiers.h"

namespace netkit
{

namespace
{
// Chosen so that no transport header of the kit's transport starts with it.
const uint8_t kOfflineMagic[6] = {0xff, 0xff, 0x4e, 0x4b, 0x4f, 0x46};

void WriteAddress(const SystemAddress& address, BitStream& output)
{
    output.Write(address.binaryAddress);
    output.Write(address.port);
}

bool ReadAddress(SystemAddress& address, BitStream& input)
{
    return input.Read(address.binaryAddress) && input.Read(address.port);
}

bool IsRefusal(uint8_t identifier)
{
    return identifier == kMessageAlreadyConnected || identifier == kMessageNoFreeIncomingConnections ||
           identifier == kMessageInvalidPassword;
}
} // namespace

void WriteKitFrame(const KitFrame& frame, BitStream& output)
{
    output.Write(uint8_t(frame.kind));
    switch (frame.kind)
    {
    case kFrameHello:
    {
        output.Write(frame.guid.g);
        output.Write(frame.time);
        const uint16_t length = uint16_t(std::min<size_t>(frame.password.size(), kMaxPasswordLength));
        output.Write(length);
        output.WriteBits(reinterpret_cast<const uint8_t*>(frame.password.data()), length * 8u);
        break;
    }
    case kFrameAccept:
        output.Write(frame.guid.g);
        WriteAddress(frame.seenAddress, output);
        output.Write(frame.time);
        output.Write(frame.echoedTime);
        break;
    case kFrameRefuse:
        output.Write(frame.refusal);
        break;
    case kFrameAcknowledge:
        WriteAddress(frame.seenAddress, output);
        output.Write(frame.time);
        output.Write(frame.echoedTime);
        break;
    case kFramePing:
        output.Write(frame.time);
        break;
    case kFramePong:
        output.Write(frame.time);
        output.Write(frame.echoedTime);
        break;
    }
}

bool ReadKitFrame(const uint8_t* data, size_t length, KitFrame& frame)
{
    if (data == nullptr || length == 0) return false;
    BitStream input(data, length, false);
    uint8_t kind = 0;
    input.Read(kind);
    KitFrame read;
    read.kind = KitFrameKind(kind);
    bool ok = false;
    switch (kind)
    {
    case kFrameHello:
    {
        uint16_t passwordLength = 0;
        ok = input.Read(read.guid.g) && input.Read(read.time) && input.Read(passwordLength) &&
             passwordLength <= kMaxPasswordLength && passwordLength * 8u <= input.GetNumberOfUnreadBits();
        if (ok)
        {
            read.password.resize(passwordLength);
            input.ReadBits(reinterpret_cast<uint8_t*>(read.password.data()), passwordLength * 8u);
        }
        break;
    }
    case kFrameAccept:
        ok = input.Read(read.guid.g) && ReadAddress(read.seenAddress, input) && input.Read(read.time) &&
             input.Read(read.echoedTime);
        break;
    case kFrameRefuse:
        ok = input.Read(read.refusal) && IsRefusal(read.refusal);
        break;
    case kFrameAcknowledge:
        ok = ReadAddress(read.seenAddress, input) && input.Read(read.time) && input.Read(read.echoedTime);
        break;
    case kFramePing:
        ok = input.Read(read.time);
        break;
    case kFramePong:
        ok = input.Read(read.time) && input.Read(read.echoedTime);
        break;
    default:
        break;
    }
    // Trailing bytes are damage too: every field has its fixed place.
    if (!ok || input.GetNumberOfUnreadBits() != 0) return false;
    frame = read;
    return true;
}

void WriteOfflineFrame(const OfflineFrame& frame, BitStream& output)
{
    output.WriteBits(kOfflineMagic, sizeof(kOfflineMagic) * 8);
    output.Write(uint8_t((frame.punch ? 2 : 0) | (frame.pong ? 1 : 0)));
    output.Write(frame.pingTime);
    output.Write(frame.guid.g);
}

bool ReadOfflineFrame(const uint8_t* data, size_t length, OfflineFrame& frame)
{
    const size_t size = sizeof(kOfflineMagic) + 1 + 8 + 8;
    if (data == nullptr || length != size || std::memcmp(data, kOfflineMagic, sizeof(kOfflineMagic)) != 0)
        return false;
    BitStream input(data + sizeof(kOfflineMagic), length - sizeof(kOfflineMagic), false);
    uint8_t kind = 0;
    OfflineFrame read;
    input.Read(kind);
    if (kind > 3) return false;
    read.pong = (kind & 1) != 0;
    read.punch = (kind & 2) != 0;
    input.Read(read.pingTime);
    input.Read(read.guid.g);
    frame = read;
    return true;
}

} // namespace netkit
