// The network manager's side of NAT punch-through: the facilitator connection, the punch-through
// start and its results, the NAT connect inside one network answered by a pong, and the
// facilitator's move.
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkWallClock.h"
#include "Runtime/Objects/MessageIdentifiers.h"

void NetworkManager::SetFacilitatorAddress(const netkit::SystemAddress& address)
{
    m_FacilitatorAddress = address;
    m_NATClient.SetFacilitator(address);
}

void NetworkManager::UseNAT(bool use)
{
    m_UseNAT = use;
    if (use)
    {
        m_NATClient.SetFacilitator(m_FacilitatorAddress);
        if (m_NATClient.GetPeer() == nullptr) m_Peer->AttachPlugin(&m_NATClient);
    }
    else
        m_Peer->DetachPlugin(&m_NATClient);
}

bool NetworkManager::ConnectToFacilitator()
{
    if (!ResolveAddress(
            m_FacilitatorAddress, m_FacilitatorHostName,
            "Cannot resolve facilitator address, you must be connected to the internet before using NAT "
            "punch-through or set the address to something accessible to you."))
        return false;
    m_NATClient.SetFacilitator(m_FacilitatorAddress);
    if (m_Peer->IsConnected(m_FacilitatorAddress)) return true;
    if (m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0,
                        kConnectAttempts, kConnectAttemptIntervalMilliseconds))
        return true;
    Log(kNetworkLogPlainError, FormatString("Failed to connect to NAT facilitator at %s\n",
                                            m_FacilitatorAddress.ToString().c_str()));
    return false;
}

NetworkConnectResult NetworkManager::ConnectByGUID(const netkit::PeerGUID& server,
                                                   const std::string& password)
{
    m_ClientConnecting = true;
    if (server.IsUnassigned() || (!m_Peer->IsActive() && !StartPeer(kClientConnections, 0)))
    {
        LogConnectRefused();
        return kNetworkConnectRefused;
    }
    UseNAT(true);
    m_NATTarget = server;
    m_ServerPassword = password;
    const bool connected = m_Peer->IsConnected(m_FacilitatorAddress);
    if (!ConnectToFacilitator())
    {
        UseNAT(false);
        return kNetworkConnectRefused;
    }
    // Already there: the punch-through starts now rather than on the connection's acceptance.
    if (connected) StartNATPunchthrough();
    Log(kNetworkLogInfo, "Running as client. No player ID set yet.");
    return kNetworkConnectStarted;
}

void NetworkManager::StartNATPunchthrough()
{
    const std::string facilitator = m_FacilitatorAddress.ToString();
    Log(kNetworkLogInfo, FormatString("Connected to facilitator at %s\n", facilitator.c_str()));
    Log(kNetworkLogInfo, FormatString("Doing NAT punch through to %s using %s\n",
                                      m_NATTarget.ToString().c_str(), facilitator.c_str()));
    m_NATClient.OpenNAT(m_NATTarget, m_FacilitatorAddress);
}

void NetworkManager::ReceiveNATResult(const netkit::Packet& packet, uint8_t identifier, uint32_t offset)
{
    const std::string sender = packet.systemAddress.ToString();
    // With NAT punch-through in use its plug-in alone makes these; without, nobody may.
    if (!m_UseNAT)
    {
        Log(kNetworkLogPlainError,
            FormatString("Ignored NAT punch-through result %d from %s: NAT punch-through is not in use.",
                         int(identifier), sender.c_str()));
        return;
    }
    CopyPacketToStream(packet, offset + 1);
    switch (identifier)
    {
    case netkit::kMessageNATTargetNotConnected:
    case netkit::kMessageNATTargetConnectionLost:
    {
        netkit::PeerGUID target;
        if (!m_Stream.Read(target.g))
        {
            Log(kNetworkLogPlainError,
                FormatString("Dropped NAT punch-through result %d from %s: it is shorter than "
                             "its layout.",
                             int(identifier), sender.c_str()));
            return;
        }
        if (identifier == netkit::kMessageNATTargetNotConnected)
            Log(kNetworkLogPlainError, FormatString("NAT target %s not connected to NAT facilitator %s\n",
                                                    target.ToString().c_str(), sender.c_str()));
        else
            Log(kNetworkLogPlainError,
                FormatString("Connection to target %s lost\n", target.ToString().c_str()));
        FailedToConnect(identifier);
        break;
    }
    case netkit::kMessageNATPunchthroughFailed:
    {
        bool initiated = false;
        if (m_Stream.ReadBit(initiated) && initiated)
        {
            Log(kNetworkLogPlainError,
                FormatString("Initiating NAT punchthrough attempt to target %s failed\n",
                             packet.guid.ToString().c_str()));
            FailedToConnect(identifier);
        }
        else
            Log(kNetworkLogPlainError,
                FormatString("Receiving NAT punchthrough attempt from target %s failed\n",
                             packet.guid.ToString().c_str()));
        break;
    }
    default:
    {
        uint8_t initiated = 0;
        m_Stream.Read(initiated);
        if (initiated == 0)
        {
            Log(kNetworkLogInfo,
                FormatString("Successfully accepted NAT punchthrough connection from %s\n", sender.c_str()));
            break;
        }
        Log(kNetworkLogInfo, FormatString("Successfully performed NAT punchthrough to %s\n", sender.c_str()));
        m_ServerAddress = packet.systemAddress;
        // The host is the address alone: the kit looks a text with a port up as a name.
        if (!m_Peer->Connect(m_ServerAddress.ToString(false).c_str(), m_ServerAddress.port,
                             m_ServerPassword.data(), int(m_ServerPassword.size()), kConnectAttempts,
                             kConnectAttemptIntervalMilliseconds))
            LogConnectRefused();
        break;
    }
    }
}

bool NetworkManager::BeginNATConnect(const netkit::SystemAddress& target, const std::string& password)
{
    if ((!m_Peer->IsActive() && !StartPeer(kClientConnections, 0)) ||
        !m_Peer->Ping(target.ToString(false).c_str(), target.port))
    {
        Log(kNetworkLogPlainError,
            FormatString("Failed to ping the NAT target at %s for a connection.", target.ToString().c_str()));
        return false;
    }
    m_NATTargetAddress = target;
    m_ServerPassword = password;
    m_NATConnectPending = true;
    m_NATConnectStart = GetNetworkWallClockSeconds();
    return true;
}

void NetworkManager::ReceivePong(const netkit::Packet& packet)
{
    // Anyone may answer a ping; only the target's answer is a way in.
    if (!m_NATConnectPending || packet.systemAddress != m_NATTargetAddress) return;
    m_NATConnectPending = false;
    const std::string password = m_ServerPassword;
    Connect(packet.systemAddress.ToString(false), packet.systemAddress.port, password);
}

void NetworkManager::ChangeFacilitator(const netkit::SystemAddress& address)
{
    // The kit closes at once, so whether there was a connection is asked first.
    const bool connected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    SetFacilitatorAddress(address);
    if (connected && !m_Peer->Connect(address.ToString(false).c_str(), address.port, nullptr, 0,
                                      kConnectAttempts, kConnectAttemptIntervalMilliseconds))
        Log(kNetworkLogPlainError, "Internal problem connecting to new facilitator address");
}
