#pragma once
// The remote side of a session for the network manager's tests: a kit peer on 127.0.0.1 that
// speaks the engine's messages from bytes the test writes itself, as a client of the engine's
// server or as the server of the engine's client. Every wait is bounded and lets the engine run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/NetKit/Peer.h"
#include "Kits/NetKit/RPCFrame.h"

namespace network_test
{

struct ReceivedPacket
{
    uint8_t identifier = 0;
    std::vector<uint8_t> bytes;
    netkit::SystemAddress sender;
};

class ScriptedPeer
{
public:
    explicit ScriptedPeer(uint32_t maxConnections = 4);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    netkit::Peer& Peer() { return *m_Peer; }
    uint16_t Port() const { return m_Peer->GetInternalID().port; }
    netkit::SystemAddress Address() const { return m_Peer->GetInternalID(); }

    // Whatever runs the engine meanwhile (its manager's update).
    void SetPump(std::function<void()> pump) { m_Pump = std::move(pump); }

    // Connects to a peer on 127.0.0.1 and waits until the connection is accepted.
    bool ConnectTo(uint16_t port, const std::string& password = std::string());
    // The next packet with this identifier (byte 0); the ones before it are kept in `Skipped`.
    bool WaitFor(uint8_t identifier, ReceivedPacket& packet, uint32_t milliseconds = 5000);
    // The next RPC (identifier 11, or 11 behind a timestamp prefix), read into `frame`; its
    // parameter bytes are copied into `parameters`.
    bool WaitForRPC(netkit::RPCFrame& frame, std::vector<uint8_t>& parameters, uint32_t milliseconds = 5000);
    bool Send(const std::vector<uint8_t>& bytes, const netkit::SystemAddress& target);
    // A call of `name` on the engine, reliable and ordered, with or without a timestamp.
    bool SendRPC(const char* name, const netkit::BitStream& parameters, const uint64_t* timestamp = nullptr);
    // The address of the one system connected here (the engine).
    netkit::SystemAddress Remote() const { return m_Remote; }
    const std::vector<uint8_t>& Skipped() const { return m_Skipped; }
    void Close() { m_Peer->Shutdown(200); }

private:
    bool WaitForPacket(const std::function<bool(const netkit::Packet&)>& wanted, ReceivedPacket& packet,
                       uint32_t milliseconds);

    netkit::Peer* m_Peer;
    std::function<void()> m_Pump;
    netkit::SystemAddress m_Remote;
    std::vector<uint8_t> m_Skipped;
};

} // namespace network_test
