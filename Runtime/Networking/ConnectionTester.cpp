#include "Runtime/Networking/ConnectionTester.h"

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkWallClock.h"

namespace
{
const uint32_t kTesterPeerSleepMilliseconds = 10;
const uint32_t kEndBlockMilliseconds = 200;
const uint32_t kTesterConnectAttempts = 12;
const uint32_t kTesterConnectIntervalMilliseconds = 500;
const int kNATTestPhase = 1;

} // namespace

int StatusOfNATTypeReport(const uint8_t* data, uint32_t length)
{
    // The tester's NAT type codes 0 to 4; a report without its code is no code the tester knows.
    static const int kStatuses[] = {kTesterReachable, kTesterFullCone, kTesterAddressRestricted,
                                    kTesterRestrictedPort, kTesterSymmetric};
    if (data == nullptr || length < 2) return kTesterError;
    return data[1] < sizeof(kStatuses) / sizeof(kStatuses[0]) ? kStatuses[data[1]] : kTesterError;
}

ConnectionTester::ConnectionTester(const netkit::SystemAddress& tester, int phase)
    : m_Phase(phase), m_Peer(netkit::CreatePeer()), m_TesterAddress(tester),
      m_StartTime(GetNetworkWallClockSeconds())
{
    m_Peer->AttachPlugin(&m_NATTest);
    // The tester's peer only ever talks to the tester, which it connects to itself.
    m_Peer->SetMaximumIncomingConnections(0);
}

ConnectionTester::~ConnectionTester()
{
    m_Peer->DetachPlugin(&m_NATTest);
    netkit::DestroyPeer(m_Peer);
}

bool ConnectionTester::Begin()
{
    netkit::SocketDescriptor socket;
    if (!m_Peer->Startup(1, kTesterPeerSleepMilliseconds, socket) ||
        !m_Peer->Connect(m_TesterAddress.ToString(false).c_str(), m_TesterAddress.port, nullptr, 0,
                         kTesterConnectAttempts, kTesterConnectIntervalMilliseconds))
    {
        m_Status = kTesterError;
        m_Phase = 0;
        m_Peer->Shutdown(0);
        return false;
    }
    return true;
}

void ConnectionTester::EndTest()
{
    m_Phase = 0;
    m_Peer->Shutdown(kEndBlockMilliseconds);
}

void ConnectionTester::ReachedFromOutside()
{
    m_Status = kTesterReachable;
    EndTest();
}

void ConnectionTester::StartTest(const NetworkManager& manager)
{
    if (m_Phase == kNATTestPhase)
    {
        manager.Log(kNetworkLogInfo, "Starting NAT connection test.");
        m_NATTest.TestNATType(m_TesterAddress);
        return;
    }
    const int port = manager.GetLocalPort();
    netkit::BitStream request;
    request.Write(uint8_t(kConnectionTesterRequestMessage));
    request.Write(int32_t(port));
    m_Peer->Send(request, netkit::kHighPriority, netkit::kReliable, 0, m_TesterAddress, false);
    manager.Log(kNetworkLogInfo,
                FormatString("Connection Tester requesting test on external IP and port %d", port));
}

int ConnectionTester::Update(const NetworkManager& manager)
{
    if (m_Phase > 0 &&
        int64_t(GetNetworkWallClockSeconds()) - int64_t(m_StartTime) > kConnectionTesterTimeoutSeconds)
    {
        manager.Log(kNetworkLogAlways, "Timeout during connection test");
        m_Phase = 0;
        m_Status = kTesterError;
        return m_Status;
    }
    if (!m_Peer->IsActive() || m_Phase <= 0) return m_Status;

    const std::string tester = m_TesterAddress.ToString();
    while (netkit::Packet* packet = m_Peer->Receive())
    {
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        if (packet->systemAddress != m_TesterAddress)
        {
            m_Peer->DeallocatePacket(packet);
            continue;
        }
        switch (identifier)
        {
        case netkit::kMessageConnectionRequestAccepted:
            StartTest(manager);
            break;
        case netkit::kMessageConnectionAttemptFailed:
            manager.Log(kNetworkLogInfo,
                        FormatString("Failed to connect to connection tester at %s", tester.c_str()));
            m_Status = kTesterError;
            EndTest();
            break;
        case netkit::kMessageAlreadyConnected:
            manager.Log(kNetworkLogInfo,
                        "Already connected to connection tester, attempting to trigger new test.");
            StartTest(manager);
            break;
        case netkit::kMessageNoFreeIncomingConnections:
            manager.Log(kNetworkLogError,
                        "The connection tester is not accepting new connections, test finished.");
            m_Status = kTesterError;
            EndTest();
            break;
        case netkit::kMessageDisconnectionNotification:
            manager.Log(kNetworkLogInfo, "Disconnected from connection tester.");
            m_Status = kTesterError;
            EndTest();
            break;
        case netkit::kMessageConnectionLost:
            manager.Log(kNetworkLogError, "Lost connection to connection tester.");
            m_Status = kTesterError;
            EndTest();
            break;
        case netkit::kMessageConnectionBanned:
            manager.Log(kNetworkLogInfo, "The connection tester has banned this connection.");
            m_Status = kTesterError;
            EndTest();
            break;
        case kConnectionTesterNATTypeMessage:
            m_Status = StatusOfNATTypeReport(packet->data, packet->length);
            if (m_Status == kTesterError)
                manager.Log(kNetworkLogError, "Connection Tester returned invalid NAT type.");
            EndTest();
            break;
        case kConnectionTesterPortBlockedMessage:
            m_Status = kTesterPortBlocked;
            EndTest();
            break;
        default:
            manager.Log(kNetworkLogInfo,
                        FormatString("Received invalid message type %d from connection tester at %s",
                                     int(identifier), tester.c_str()));
            break;
        }
        // Ending the test shut the peer down; the packet is still ours to give back.
        m_Peer->DeallocatePacket(packet);
        if (!m_Peer->IsActive()) break;
    }
    return m_Status;
}

int NetworkManager::TestConnection(bool natTest)
{
    if (m_ConnectionTester != nullptr && m_ConnectionTester->GetPhase() > 0) return m_ConnectionTesterStatus;
    DestroyConnectionTester();
    if (!ResolveAddress(
            m_ConnectionTesterAddress, m_ConnectionTesterHostName,
            "Cannot resolve connection tester address, you must be connected to the internet before "
            "performing this or set the address to something accessible to you."))
    {
        m_ConnectionTesterStatus = kTesterError;
        return m_ConnectionTesterStatus;
    }
    m_ConnectionTester =
        std::make_unique<ConnectionTester>(m_ConnectionTesterAddress, natTest ? kNATTestPhase : 2);
    if (!m_ConnectionTester->Begin())
        Log(kNetworkLogPlainError, FormatString("Failed to start a connection test with the tester at %s",
                                                m_ConnectionTesterAddress.ToString().c_str()));
    m_ConnectionTesterStatus = m_ConnectionTester->GetStatus();
    return m_ConnectionTesterStatus;
}

void NetworkManager::DestroyConnectionTester()
{
    m_ConnectionTester.reset();
}
