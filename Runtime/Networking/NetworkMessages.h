#pragma once
// The engine's own network messages (byte 0 of a packet, above the kit's identifiers) and the
// layouts the network manager writes and reads. Integers are 32 bits, most significant byte first,
// unless a size is given; an address word travels bit-inverted as it lies in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/SystemAddress.h"
#include "Runtime/Networking/NetworkViewID.h"

enum NetworkMessageIdentifier : uint8_t
{
    kStateUpdateMessage = 127,     // state of one view (owner to server, server to clients)
    kInitialStateMessage = 128,    // the first state a player gets of a view
    kSetPlayerIDMessage = 129,     // server to a new client
    kRemoveRPCsMessage = 130,      // client to server: remove buffered RPCs
    kClientInitMessage = 131,      // client to server: the client's protocol version
    kProxyClientInitMessage = 132, // client to proxy: the server to reach through it
    kProxyStateMarker = 133,       // in front of a state message a client sends through the proxy
    kRelayHeaderMessage = 134,     // server to proxy: the message behind it is for one proxied player
    kRelayedMessage = 135,         // proxy to server: a message of a proxied client
    kProxyServerInitMessage = 136, // server to proxy: request; proxy to server: reply
};

enum
{
    kNetworkProtocolVersion = 1,
    // Identifier, inverted address word and port in front of a relayed message.
    kRelayHeaderSize = 7,
    // A timestamp prefix and the identifier behind it.
    kTimestampedIdentifierOffset = 9,
};

// The identifier a packet is dispatched by: byte 0, or byte 9 behind a timestamp prefix when the
// packet holds at least 10 bytes (a shorter prefixed packet reads as the prefix itself). `offset`
// receives where the identifier stands.
uint8_t GetPacketIdentifier(const uint8_t* data, uint32_t length, uint32_t* offset = nullptr);

struct SetPlayerIDMessage
{
    int32_t serverPlayerID = 0;
    int32_t playerID = 0;
    int32_t batchSize = 0;
    std::vector<int32_t> batches;
};

void WriteSetPlayerID(netkit::BitStream& stream, const SetPlayerIDMessage& message);
// From the stream's read position, just behind the identifier. False, with the reason, when the
// message is shorter than its layout, promises more batches than it holds, or names a batch size
// or batch numbers whose view IDs could not travel.
bool ReadSetPlayerID(netkit::BitStream& stream, SetPlayerIDMessage& message, std::string& error);

// Message 130: the player (-1 for all), the view (the unassigned ID for all) and the group mask of
// the buffered calls to remove. False, nothing written, for a view ID the wire cannot carry.
bool WriteRemoveRPCs(netkit::BitStream& stream, int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
// From the stream's read position, just behind the identifier.
bool ReadRemoveRPCs(netkit::BitStream& stream, int32_t& playerID, NetworkViewID& viewID, uint32_t& groupMask);

void WriteClientInit(netkit::BitStream& stream);
bool ReadClientInit(netkit::BitStream& stream, int32_t& protocolVersion);

// What a client sends the proxy once connected: the server it wants, its password (when not
// empty) and whether it uses NAT punch-through.
void WriteProxyClientInit(netkit::BitStream& stream, const netkit::SystemAddress& server, const std::string& password,
                          bool useNAT);

// Identifier 134, the player's inverted address word and its port.
void WriteRelayHeader(netkit::BitStream& stream, const netkit::SystemAddress& player);
// An address word as it travels: inverted, bits as they lie in memory.
void WriteInvertedAddressWord(netkit::BitStream& stream, uint32_t binaryAddress);

// A relayed message (135, the whole packet): the client's address behind the relay header and
// where the client's message begins (byte 7, or 16 behind a timestamp prefix). False when the
// packet ends before that message's identifier.
bool ReadRelayedClient(const uint8_t* data, uint32_t length, netkit::SystemAddress& client, uint32_t& innerOffset);
