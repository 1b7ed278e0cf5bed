#pragma once
// The connection tester's client: a peer of its own connected to the outside tester, which either
// reports the kind of address translation it sees this machine behind (the NAT test) or tries to
// reach the main peer's port from outside (the port test). Every test ends in a status, at the
// latest 60 seconds of the wall clock after it started.
#include <cstdint>

#include "Kits/NetKit/NatTestClient.h"
#include "Kits/NetKit/SystemAddress.h"

namespace netkit
{
class Peer;
}
class NetworkManager;

enum ConnectionTesterStatus
{
    kTesterError = -2,
    kTesterUndetermined = -1,
    kTesterReachable = 2,
    kTesterPortBlocked = 3,
    kTesterRestrictedPort = 5,
    kTesterSymmetric = 6,
    kTesterFullCone = 7,
    kTesterAddressRestricted = 8,
};

enum
{
    // The tester's own messages.
    kConnectionTesterRequestMessage = 253,
    kConnectionTesterPortBlockedMessage = 254,
    kConnectionTesterNATTypeMessage = 108,
    kConnectionTesterTimeoutSeconds = 60,
};

// The status a NAT type report (108, the whole packet) gives: its code's, else -2.
int StatusOfNATTypeReport(const uint8_t* data, uint32_t length);

class ConnectionTester
{
public:
    // Phase 1 runs the NAT test, any other positive phase the port test.
    ConnectionTester(const netkit::SystemAddress& tester, int phase);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Starts the tester's peer and its connection; false, with the status -2, when either fails.
    bool Begin();
    // Takes the tester's answers; the status.
    int Update(const NetworkManager& manager);
    // The tester reached the main peer from outside.
    void ReachedFromOutside();

    int GetStatus() const { return m_Status; }
    int GetPhase() const { return m_Phase; }
    netkit::Peer* GetPeer() const { return m_Peer; }

private:
    void StartTest(const NetworkManager& manager);
    void EndTest();

    int m_Status = kTesterUndetermined;
    int m_Phase = 0;
    netkit::Peer* m_Peer = nullptr;
    netkit::NatTestClient m_NATTest;
    netkit::SystemAddress m_TesterAddress;
    uint32_t m_StartTime = 0;
};
