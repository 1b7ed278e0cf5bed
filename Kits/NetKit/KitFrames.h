#pragma once
// The peer's own protocol on top of the transport: the handshake that carries identifiers and the
// password, the clock exchange, and the unconnected ping. Every frame is read with bounds; a frame
// that does not match its layout exactly is damaged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/SystemAddress.h"

namespace netkit
{

enum
{
    kMaxPasswordLength = 256
};

enum KitFrameKind : uint8_t
{
    kFrameHello = 1,       // client: its identifier, clock and password
    kFrameAccept = 2,      // server: its identifier, the client's address as seen, clocks
    kFrameRefuse = 3,      // server: the refusal's message identifier (16, 18 or 23)
    kFrameAcknowledge = 4, // client: the server's address as seen, clocks
    kFramePing = 5,        // either side: its clock
    kFramePong = 6,        // either side: its clock and the ping's
};

struct KitFrame
{
    KitFrameKind kind = kFramePing;
    PeerGUID guid;
    std::string password;
    SystemAddress seenAddress;
    uint64_t time = 0;       // the sender's clock when it sent the frame
    uint64_t echoedTime = 0; // the clock value of the frame this one answers
    uint8_t refusal = 0;
};

void WriteKitFrame(const KitFrame& frame, BitStream& output);
bool ReadKitFrame(const uint8_t* data, size_t length, KitFrame& frame);

// An unconnected ping or its answer, or a NAT punch or its answer, sent outside any connection.
struct OfflineFrame
{
    bool pong = false;     // an answer
    bool punch = false;    // a NAT punch: `pingTime` holds the attempt's token
    uint64_t pingTime = 0; // the pinging side's clock when it sent the ping
    PeerGUID guid;         // the sender's identifier
};

void WriteOfflineFrame(const OfflineFrame& frame, BitStream& output);
// False for anything else (most datagrams: those of the transport).
bool ReadOfflineFrame(const uint8_t* data, size_t length, OfflineFrame& frame);

} // namespace netkit
