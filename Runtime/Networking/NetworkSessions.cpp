// Starting and ending sessions, and the players they hold.
#include <algorithm>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
// The service thread's longest wait between its rounds.
const uint32_t kPeerThreadSleepMilliseconds = 5;
// Beside its clients a server keeps connections to the master server, the facilitator and the
// proxy; a client to its server and one of those.
const int kServerServiceConnections = 3;
const int kDisconnectionNotification = 19;
} // namespace

bool NetworkManager::StartPeer(int connections, int port)
{
    netkit::SocketDescriptor socket;
    socket.port = uint16_t(port);
    socket.hostAddress = m_BindAddress;
    return m_Peer->Startup(uint32_t(connections), kPeerThreadSleepMilliseconds, socket);
}

bool NetworkManager::InitializeServer(int connections, int port, const std::string& password, bool useNAT)
{
    if (m_Peer->IsActive())
    {
        Log(kNetworkLogPlainError, "Cannot start a server while the network peer is running; disconnect first.");
        return false;
    }
    if (connections < 1 || port < 0 || port > 65535 || !StartPeer(connections + kServerServiceConnections, port))
    {
        Log(kNetworkLogPlainError,
            FormatString("Failed to start a server for %d connections on port %d.", connections, port));
        return false;
    }
    m_Peer->SetMaximumIncomingConnections(uint32_t(connections));
    SetIncomingPassword(password);
    m_PeerType = kNetworkServer;
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_ConnectionLimit = connections;
    // The server sends every group's state until told otherwise.
    m_SendingEnabledGroups = ~0u;
    m_ViewIDAllocator.Initialize(kDefaultViewIDBatchSize, m_MinimumViewIDs, 0, 0);
    // The services a server keeps a connection with; the server runs whether they answer or not.
    if (useNAT)
    {
        UseNAT(true);
        ConnectToFacilitator();
    }
    if (m_UseProxy) ConnectToProxy();
    return true;
}

bool NetworkManager::ConnectToProxy()
{
    // Without a proxy address nothing is contacted at all.
    if (ResolveAddress(m_ProxyAddress, m_ProxyHostName,
                       "Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                       "to a server.") &&
        m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.data(),
                        int(m_ProxyPassword.size()), kConnectAttempts, kConnectAttemptIntervalMilliseconds))
        return true;
    Log(kNetworkLogPlainError,
        FormatString("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
    return false;
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    if (!m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.data(), int(password.size())))
        Log(kNetworkLogPlainError, "The incoming password is longer than the network kit accepts; it was not set.");
}

bool NetworkManager::IsIncomingPasswordSet() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    return length != 0;
}

bool NetworkManager::ResolveAddress(netkit::SystemAddress& address, const std::string& hostName,
                                    const char* errorText) const
{
    if (address.binaryAddress != 0) return true;
    std::string dotted;
    netkit::SystemAddress resolved(0, address.port);
    if (!hostName.empty() && netkit::LookUpHostName(hostName.c_str(), dotted) && resolved.FromString(dotted.c_str()))
    {
        address.binaryAddress = resolved.binaryAddress;
        return true;
    }
    Log(kNetworkLogPlainError, errorText);
    return false;
}

void NetworkManager::LogConnectRefused() const
{
    Log(kNetworkLogPlainError, "Failed to connect. This is caused by an incorrect parameters, internal error or too "
                               "many existing connections.");
}

NetworkConnectResult NetworkManager::Connect(const std::string& host, int port, const std::string& password)
{
    m_ClientConnecting = true;
    UseNAT(false);
    if (port < 0 || port > 65535 || (!m_Peer->IsActive() && !StartPeer(kClientConnections, 0)))
    {
        LogConnectRefused();
        return kNetworkConnectRefused;
    }

    if (m_UseProxy)
    {
        if (!ConnectToProxy()) return kNetworkConnectProxyUnreachable;
        Log(kNetworkLogInfo, FormatString("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str()));
        m_ServerAddress = netkit::SystemAddress(0, uint16_t(port));
        if (!m_ServerAddress.FromString(host.c_str())) m_ServerAddress.binaryAddress = 0;
        m_ServerAddress.port = uint16_t(port);
        if (!password.empty()) m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(host.c_str(), uint16_t(port), password.data(), int(password.size()), kConnectAttempts,
                              kConnectAttemptIntervalMilliseconds))
    {
        LogConnectRefused();
        return kNetworkConnectRefused;
    }
    Log(kNetworkLogInfo, "Running as client. No player ID set yet.");
    return kNetworkConnectStarted;
}

void NetworkManager::Disconnect(int blockMilliseconds, bool fullReset)
{
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    if (masterServer != nullptr) masterServer->UnregisterHost();
    m_Peer->Shutdown(uint32_t(std::max(blockMilliseconds, 0)));
    if (masterServer != nullptr) masterServer->ShutdownQueryPeer();
    if (m_PeerType == kNetworkServer || m_PeerType == kNetworkClient)
        Broadcast(kDisconnectedFromServer, kDisconnectionNotification);
    // The kit has no security layer to turn off: only the password goes.
    if (fullReset) m_Peer->SetIncomingPassword(nullptr, 0);

    m_Players.clear();
    m_PeerType = kNetworkDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabledGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = netkit::kUnassignedSystemAddress;
    m_ServerPassword.clear();
    m_HighestPlayerID = 0;
    m_PlayerID = -1;
    m_LastSendTime = -1.0;
    m_NATConnectPending = false;
    m_RPCBuffer.clear();
    std::vector<bool>().swap(m_InitIndices);
    m_AllViews.ForEach([](INetworkView& view) { view.ResetForDisconnect(); });
}

const NetworkPlayerRecord* NetworkManager::GetPlayer(const netkit::SystemAddress& address) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address) return &player;
    return nullptr;
}

const NetworkPlayerRecord* NetworkManager::GetPlayerByID(int playerID) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.playerID == playerID) return &player;
    return nullptr;
}

int NetworkManager::GetPlayerID(const netkit::SystemAddress& address) const
{
    const NetworkPlayerRecord* player = GetPlayer(address);
    return player != nullptr ? player->playerID : -1;
}

netkit::SystemAddress NetworkManager::GetPlayerAddress(int playerID) const
{
    const NetworkPlayerRecord* player = GetPlayerByID(playerID);
    return player != nullptr ? player->address : netkit::kUnassignedSystemAddress;
}

bool NetworkManager::GetReceivingGroupEnabled(const netkit::SystemAddress& address, int group) const
{
    const NetworkPlayerRecord* player = GetPlayer(address);
    return player != nullptr && IsGroupEnabled(player->receivingEnabledGroups, group);
}

bool NetworkManager::GetSendingGroupEnabled(const netkit::SystemAddress& address, int group) const
{
    const NetworkPlayerRecord* player = GetPlayer(address);
    if (player == nullptr)
    {
        Log(kNetworkLogInfo, FormatString("NetworkPlayer instance not found for address %s, probably not connected",
                                          address.ToString().c_str()));
        return false;
    }
    return IsGroupEnabled(player->sendingEnabledGroups, group);
}

namespace
{
bool SetGroupBit(uint32_t& mask, int group, bool enabled)
{
    if (group < 0 || group >= 32) return false;
    mask = enabled ? mask | (1u << group) : mask & ~(1u << group);
    return true;
}
} // namespace

bool NetworkManager::SetReceivingEnabled(int playerID, int group, bool enabled)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerID == playerID) return SetGroupBit(player.receivingEnabledGroups, group, enabled);
    return false;
}

bool NetworkManager::SetSendingEnabled(int playerID, int group, bool enabled)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerID == playerID) return SetGroupBit(player.sendingEnabledGroups, group, enabled);
    return false;
}

void NetworkManager::RemovePlayer(const netkit::SystemAddress& address)
{
    const int playerID = GetPlayerID(address);
    if (playerID == -1)
    {
        Log(kNetworkLogPlainError, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerID == playerID)
        {
            player.leaving = 1;
            break;
        }
    // Scripts still find the player while they hear of its leaving.
    Broadcast(kPlayerDisconnected, playerID);

    const auto found = std::find_if(m_Players.begin(), m_Players.end(),
                                    [&](const NetworkPlayerRecord& player) { return player.address == address; });
    if (found == m_Players.end()) return;
    if (found->initIndex >= 0 && size_t(found->initIndex) < m_InitIndices.size())
        m_InitIndices[size_t(found->initIndex)] = false;
    m_Players.erase(found);
}

void NetworkManager::ClearPlayersOnServerLoss()
{
    m_PeerType = kNetworkDisconnected;
    m_Players.clear();
}

int NetworkManager::AllocateInitializationIndex()
{
    const auto free = std::find(m_InitIndices.begin(), m_InitIndices.end(), false);
    if (free != m_InitIndices.end())
    {
        *free = true;
        const int index = int(free - m_InitIndices.begin());
        m_AllViews.ForEach(
            [index](INetworkView& view)
            {
                view.SetInitialStateSent(index, false);
                view.SetScope(index, true);
            });
        return index;
    }
    const int index = int(m_InitIndices.size());
    m_InitIndices.push_back(true);
    m_AllViews.ForEach([index](INetworkView& view) { view.SetScope(index, true); });
    return index;
}

int32_t NetworkManager::GetViewIDBatchShare() const
{
    const int32_t batchSize = std::max(m_ViewIDAllocator.GetBatchSize(), 1);
    const int32_t initial = (m_MinimumViewIDs - 1) / batchSize + 1;
    const int32_t share = kMaxAllocatedViewIDs / batchSize / (std::max(m_ConnectionLimit, 0) + 1);
    return std::max(initial, share);
}

int32_t NetworkManager::AllocateViewIDBatch(int playerID)
{
    const int32_t batch = m_ViewIDAllocator.AllocateBatch(playerID, GetViewIDBatchShare());
    if (batch < 0)
        Log(kNetworkLogPlainError,
            FormatString("Player %d has used up its share of view IDs; no further batch was given.", playerID));
    return batch;
}
