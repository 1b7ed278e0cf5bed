#pragma once
// A master server for the tests, on 127.0.0.1: one table per game type, a row per host, kept
// from the table database requests; it gives each new row its identifier (200) and answers
// queries with the table. Rows carry the server's own four cells (row identifier, the host's
// address and port, its update count), the host's eight, then the host's label (its identifier).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Kits/NetKit/TableDatabase.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

namespace network_test
{

class LoopbackMasterServer
{
public:
    LoopbackMasterServer();
    netkit::SystemAddress Address() const;
    netkit::Peer& Peer() { return m_Peer.Peer(); }
    // Answers everything that arrived.
    void Pump();

    std::map<std::string, netkit::Table> tables;
    int updatesReceived = 0;
    int queriesReceived = 0;
    int removalsReceived = 0;

private:
    void Update(const netkit::Packet& packet);
    void Send(const netkit::BitStream& stream, const netkit::SystemAddress& target);

    ScriptedPeer m_Peer;
    uint32_t m_NextRowID = 1;
};

} // namespace network_test
