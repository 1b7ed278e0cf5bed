#pragma once
// The NAT punch-through client: a plug-in that asks a facilitator both peers are connected to for
// a meeting with another peer, then sends punches to the address the facilitator saw the other
// side at until one arrives or the attempt times out. The application hears the outcome as
// kMessageNATPunchthroughSucceeded or kMessageNATPunchthroughFailed, with the other side as the
// sender, and the facilitator's refusals (kMessageNATTargetNotConnected,
// kMessageNATTargetConnectionLost) as the facilitator sent them. Only the facilitator in use is
// listened to, and packets of these identifiers from anyone else never reach the application.
#include <cstdint>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Plugin.h"
#include "Kits/NetKit/SystemAddress.h"

namespace netkit
{

// The facilitator's go-ahead to one side (kMessageNATConnectAt).
struct NATConnectAt
{
    uint64_t token = 0;
    PeerGUID remote;
    SystemAddress remoteAddress;
    bool initiator = false;
};

void WriteNATConnectAt(BitStream& stream, const NATConnectAt& message);
// The whole packet, identifier included; false unless it is exactly the message.
bool ReadNATConnectAt(const uint8_t* data, uint32_t length, NATConnectAt& message);
// A client's request (kMessageNATPunchthroughRequest) for a meeting with `target`.
void WriteNATPunchthroughRequest(BitStream& stream, const PeerGUID& target);
bool ReadNATPunchthroughRequest(const uint8_t* data, uint32_t length, PeerGUID& target);

class NatPunchthroughClient : public Plugin
{
public:
    enum
    {
        kPunchIntervalMilliseconds = 100,
        kAttemptMilliseconds = 5000,
        // Attempts under way at once; more go-aheads are turned down as failures.
        kMaxAttempts = 32,
    };

    // The facilitator whose go-aheads count.
    void SetFacilitator(const SystemAddress& facilitator) { m_Facilitator = facilitator; }
    // Asks `facilitator` (which becomes the one in use) for a meeting with `target`. False when
    // not attached or the request cannot be sent.
    bool OpenNAT(const PeerGUID& target, const SystemAddress& facilitator);
    size_t GetAttemptCount() const { return m_Attempts.size(); }

    void OnDetach() override { m_Attempts.clear(); }
    void Update() override;
    PluginReceiveResult OnReceive(Packet& packet) override;

private:
    struct Attempt
    {
        NATConnectAt meeting;
        uint64_t nextPunchAt = 0;
        uint64_t deadline = 0;
    };

    void Begin(const NATConnectAt& meeting);
    void Finish(size_t index, bool succeeded);

    SystemAddress m_Facilitator;
    std::vector<Attempt> m_Attempts;
};

} // namespace netkit
