#pragma once
// The kit's own message identifiers (byte 0 of a packet it hands out) and the delivery choices of
// a send. Applications number their own messages above the kit's.
#include <cstdint>

namespace netkit
{

enum MessageIdentifier : uint8_t
{
    // A call of a procedure registered by name (Peer::HandleRPCPacket reads it).
    kMessageRPC = 11,
    // Connection events, with the remote system as the sender.
    kMessageConnectionRequestAccepted = 14,
    kMessageConnectionAttemptFailed = 15,
    kMessageAlreadyConnected = 16,
    kMessageNewIncomingConnection = 17,
    kMessageNoFreeIncomingConnections = 18,
    kMessageDisconnectionNotification = 19,
    kMessageConnectionLost = 20,
    // Reserved: the kit has no security layer and no ban list, so it never sends these.
    kMessagePublicKeyMismatch = 21,
    kMessageConnectionBanned = 22,
    kMessageInvalidPassword = 23,
    // A frame of the kit's own protocol that could not be read; it was dropped.
    kMessageModifiedPacket = 26,
    // Prefix of a packet whose next 8 bytes are a millisecond time (most significant byte first);
    // the receiving peer turns that time into its own clock before handing the packet out.
    kMessageTimestamp = 27,
    // Answer to Peer::Ping: the pinged system is the sender; 8 bytes follow, the ping's send time.
    kMessagePong = 28,

    // NAT punch-through (NatPunchthroughClient.h). Between a client and the facilitator:
    // the client's request (the target's identifier) and the facilitator's go-ahead to each side.
    kMessageNATPunchthroughRequest = 63,
    kMessageNATConnectAt = 64,
    // A punch datagram that arrived outside any connection: a byte (set for an answer) and the
    // attempt's token.
    kMessageNATPunch = 65,
    // The connection tester's NAT test request (NatTestClient.h).
    kMessageNATTypeTest = 66,
    // Outcomes for the application. 69 and 71 come from the facilitator with the target's
    // identifier (64 bits); 73 (1 bit: this side started) and 74 (a byte: this side started) come
    // from the plug-in, with the other side as the sender.
    kMessageNATTargetNotConnected = 69,
    kMessageNATTargetConnectionLost = 71,
    kMessageNATPunchthroughFailed = 73,
    kMessageNATPunchthroughSucceeded = 74,
};

// Byte count of a timestamp prefix: the identifier and the time.
enum
{
    kTimestampPrefixSize = 9
};

enum PacketPriority
{
    kImmediatePriority = 0, // sent at once
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
    kNumberOfPriorities
};

enum PacketReliability
{
    kUnreliable = 0,
    kUnreliableSequenced = 1, // a late packet is dropped rather than delivered out of order
    kReliable = 2,
    kReliableOrdered = 3,
    kReliableSequenced = 4,
    kNumberOfReliabilities
};

// Ordering channels a send may name (0 .. kNumberOfOrderingChannels - 1).
enum
{
    kNumberOfOrderingChannels = 32
};

} // namespace netkit
