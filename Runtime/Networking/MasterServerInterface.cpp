#include "Runtime/Networking/MasterServerInterface.h"

#include <cstring>

#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/LocalAddress.h"
#include "Runtime/Networking/MasterServerPackets.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkWallClock.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"

namespace
{
enum HostCell
{
    kCellNAT,
    kCellGameName,
    kCellConnectedPlayers,
    kCellPlayerLimit,
    kCellPasswordProtected,
    kCellIPAddress,
    kCellPort,
    kCellComment,
};

const uint32_t kQueryPeerSleepMilliseconds = 30;
const uint32_t kConnectAttempts = 12;
const uint32_t kConnectAttemptIntervalMilliseconds = 500;
const uint32_t kRegistrationThrottleSeconds = 2;
const uint32_t kIdleQueryPeerSeconds = 20;
const uint8_t kUpdateRowMode = 1;

enum
{
    kQueryPeerNotStarted = -2,
    kQueryConnectFailed = -3,
    kRegistrationConnectFailed = -5,
};
enum
{
    kEventEmptyGameType = 0,
    kEventEmptyGameName = 1,
    kEventNotRunning = 2,
    kEventRegistrationSucceeded = 3,
    kEventHostListReceived = 4,
};

int ServerPort(const NetworkManager& manager)
{
    const netkit::Peer* peer = manager.GetPeer();
    return peer != nullptr && peer->IsActive() ? int(manager.GetInternalAddress().port) : 0;
}

std::vector<uint8_t> LocalAddressBlock()
{
    char slots[kMaxInterfaceAddresses][kInterfaceAddressLength];
    const int count = GetInterfaceAddresses(slots);
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i) addresses.emplace_back(slots[i], strnlen(slots[i], kInterfaceAddressLength));
    return BuildIPAddressBlock(addresses);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

void MasterServerInterface::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(MasterServerInterface, GlobalGameManager, &ProduceHelper<MasterServerInterface>, false);
}

MasterServerInterface::MasterServerInterface(MemoryLabel label)
    : GlobalGameManager(label), m_RegistrationClient(std::make_unique<netkit::TableDatabaseClient>()),
      m_HostCells(kHostCellCount), m_LastQueryTime(GetNetworkWallClockSeconds())
{
    m_QueryPeer = netkit::CreatePeer();
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_QueryPeer != nullptr) netkit::DestroyPeer(m_QueryPeer);
}

void MasterServerInterface::CleanupBeforeDestroy()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        if (manager->GetPeer() != nullptr) manager->GetPeer()->DetachPlugin(m_RegistrationClient.get());
    if (m_QueryPeer != nullptr) netkit::DestroyPeer(m_QueryPeer);
    m_QueryPeer = nullptr;
    GlobalGameManager::CleanupBeforeDestroy();
}

void MasterServerInterface::Broadcast(const MessageIdentifier& message, int argument)
{
    MessageData data;
    data.SetData(argument, kMessageParameterInt);
    BroadcastMessageToActiveGameObjects(message, data);
}

void MasterServerInterface::Log(int level, const std::string& text) const
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    WriteNetworkLog(manager != nullptr ? manager->GetDebugLevel() : 0, NetworkLogLevel(level), text);
}

void MasterServerInterface::SetMasterServerAddress(const netkit::SystemAddress& address)
{
    m_MasterServerAddress = address;
    if (NetworkManager* manager = GetNetworkManagerPtr()) manager->SetMasterServerAddress(address);
}

bool MasterServerInterface::ResolveAddress()
{
    if (m_MasterServerAddress.binaryAddress != 0) return true;
    const NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr) return false;
    const bool resolved = manager->ResolveAddress(
        m_MasterServerAddress, m_MasterServerHostName,
        "Cannot resolve master server address, you must be connected to the internet before using it or set the "
        "address to something accessible to you.");
    if (resolved) SetMasterServerAddress(m_MasterServerAddress);
    return resolved;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = GetNetworkWallClockSeconds();
    if (m_QueryPending) return;
    if (gameType.empty())
    {
        Log(kNetworkLogPlainError, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(m_ProtocolVersion, m_GameType, std::string(), m_MasterServerAddress);
        return;
    }
    ConnectQueryPeer();
    m_QueryPending = true;
}

void MasterServerInterface::ConnectQueryPeer()
{
    ResolveAddress();
    netkit::SocketDescriptor socket;
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, kQueryPeerSleepMilliseconds, socket))
        Broadcast(kFailedToConnectToMasterServer, kQueryPeerNotStarted);
    m_QueryPeer->AttachPlugin(&m_QueryClient);
    if (m_QueryPeer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0,
                             kConnectAttempts, kConnectAttemptIntervalMilliseconds))
        return;
    if (m_QueryPeer->NumberOfConnections() < m_QueryPeer->GetMaximumNumberOfPeers())
    {
        Log(kNetworkLogPlainError, "Internal error while attempting to connect to master server.");
        Broadcast(kFailedToConnectToMasterServer, kQueryConnectFailed);
    }
    else
        Log(kNetworkLogPlainError, "Internal error while connecting to master server. Too many connected peers.");
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    const uint32_t now = GetNetworkWallClockSeconds();
    if (m_ConnectingForRegistration || int64_t(now) - kRegistrationThrottleSeconds < int64_t(m_LastHostUpdateTime))
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        Log(kNetworkLogPlainError, "Empty game type given during host registration, aborting");
        Broadcast(kMasterServerEvent, kEventEmptyGameType);
        return;
    }
    if (gameName.empty())
    {
        Log(kNetworkLogPlainError, "Empty game name given during host registration, aborting");
        Broadcast(kMasterServerEvent, kEventEmptyGameName);
        return;
    }
    if (manager == nullptr || ServerPort(*manager) == 0)
    {
        Log(kNetworkLogPlainError, "It's not possible to register a host until it is running.");
        Broadcast(kMasterServerEvent, kEventNotRunning);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    manager->GetPeer()->AttachPlugin(m_RegistrationClient.get());
    if (!EnsureRegistrationConnection(*manager)) return;

    PrepareHostData(*manager);
    m_LastHostUpdateTime = now;
    SendHostRow(false);
    const bool nat = m_HostCells[kCellNAT].number != 0;
    Log(kNetworkLogFull,
        FormatString("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, "
                     "%s, \"%s\"",
                     nat ? "" : "non-", m_GameName.c_str(), int(m_HostCells[kCellConnectedPlayers].number),
                     int(m_HostCells[kCellPlayerLimit].number),
                     m_HostCells[kCellPasswordProtected].number != 0 ? "password protected" : "not password protected",
                     m_Comment.c_str()));
    m_Registered = true;
}

bool MasterServerInterface::EnsureRegistrationConnection(NetworkManager& manager)
{
    ResolveAddress();
    netkit::Peer* peer = manager.GetPeer();
    if (peer->IsActive() && peer->IsConnected(m_MasterServerAddress)) return true;
    ConnectForRegistration(manager);
    return false;
}

void MasterServerInterface::ConnectForRegistration(NetworkManager& manager)
{
    if (!manager.GetPeer()->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port,
                                    nullptr, 0, kConnectAttempts, kConnectAttemptIntervalMilliseconds))
    {
        Log(kNetworkLogPlainError, "Internal error while attempting to connect to master server\n");
        Broadcast(kFailedToConnectToMasterServer, kRegistrationConnectFailed);
    }
    Log(kNetworkLogInfo, FormatString("Attempting to connect to master server at %s:%d",
                                      m_MasterServerAddress.ToString(false).c_str(), int(m_MasterServerAddress.port)));
    m_ConnectingForRegistration = true;
}

void MasterServerInterface::SendHostRow(bool withRowID)
{
    m_RegistrationClient->UpdateRow(m_ProtocolVersion, m_GameType, std::string(), kUpdateRowMode, withRowID,
                                    uint32_t(m_HostIdentifier), m_HostCells, m_MasterServerAddress);
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || !EnsureRegistrationConnection(*manager) || !PrepareHostData(*manager)) return;
    m_LastHostUpdateTime = GetNetworkWallClockSeconds();
    const bool withRowID = m_HostIdentifier != -1;
    SendHostRow(withRowID);
    Log(kNetworkLogInfo, withRowID ? FormatString("Sent host update to master server with identifier %d", m_HostIdentifier)
                                   : std::string("Sent new host update to master server"));
    m_Registered = true;
}

bool MasterServerInterface::PrepareHostData(NetworkManager& manager)
{
    const std::vector<uint8_t> block = LocalAddressBlock();
    if (block.empty()) Log(kNetworkLogPlainError, "Could not retrieve internal IP address. Host registration failed.");
    const int self = m_DedicatedServer ? 0 : 1;
    std::vector<netkit::TableCell> cells(kHostCellCount);
    cells[kCellNAT].SetNumber(manager.GetUseNAT() ? 1 : 0);
    cells[kCellGameName].SetText(m_GameName);
    cells[kCellConnectedPlayers].SetNumber(manager.GetPlayerCount() + self);
    cells[kCellPlayerLimit].SetNumber(manager.GetConnectionLimit() + self);
    cells[kCellPasswordProtected].SetNumber(manager.IsIncomingPasswordSet() ? 1 : 0);
    cells[kCellIPAddress].SetBinary(block.data(), block.size());
    cells[kCellPort].SetNumber(ServerPort(manager));
    cells[kCellComment].SetText(m_Comment);
    // An empty block never matches, so a host without addresses keeps sending its row.
    if (cells == m_HostCells && !block.empty()) return false;
    m_HostCells = std::move(cells);
    return true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        netkit::Peer* peer = manager->GetPeer();
        if (peer != nullptr && peer->IsConnected(m_MasterServerAddress))
            m_RegistrationClient->RemoveRow(m_GameType, std::string(), uint32_t(m_HostIdentifier), m_MasterServerAddress);
        if (manager->IsServer() && peer != nullptr) peer->DetachPlugin(m_RegistrationClient.get());
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::ShutdownQueryPeer()
{
    m_QueryPeer->Shutdown(200);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_QueryPeer == nullptr) return;
    const uint32_t now = GetNetworkWallClockSeconds();
    if (m_UpdateRate > 0 && m_Registered && int64_t(now) - int64_t(m_LastHostUpdateTime) > m_UpdateRate &&
        m_GameName.size() >= 2 && !m_ConnectingForRegistration)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive()) return;
    if (!m_Registered && !m_ConnectingForRegistration && int64_t(now) > int64_t(m_LastQueryTime) + kIdleQueryPeerSeconds)
        m_QueryPeer->Shutdown(50);
    while (netkit::Packet* packet = m_QueryPeer->Receive())
    {
        ProcessPacket(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ProcessPacket(netkit::Packet& packet)
{
    if (packet.length == 0) return;
    const std::string sender = packet.systemAddress.ToString();
    NetworkManager* manager = GetNetworkManagerPtr();
    switch (packet.data[0])
    {
    case netkit::kMessageConnectionRequestAccepted:
        Log(kNetworkLogInfo, FormatString("Connected to master server at %s", sender.c_str()));
        if (m_ConnectingForRegistration)
        {
            m_ConnectingForRegistration = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            const std::string type = m_GameType;
            QueryHostList(type);
        }
        break;
    case netkit::kMessageConnectionAttemptFailed:
        Log(kNetworkLogPlainError, FormatString("Failed to connect to master server at %s", sender.c_str()));
        Broadcast(kFailedToConnectToMasterServer, netkit::kMessageConnectionAttemptFailed);
        m_ConnectingForRegistration = false;
        m_Registered = false;
        break;
    case netkit::kMessageAlreadyConnected:
        Log(kNetworkLogError, "Already connected to the master server, the server probably hasn't cleaned up because "
                              "of an abrupt disconnection.");
        Broadcast(kFailedToConnectToMasterServer, netkit::kMessageAlreadyConnected);
        m_QueryPending = false;
        break;
    case netkit::kMessageDisconnectionNotification:
        Log(kNetworkLogInfo, "Disconnected from master server");
        Broadcast(kDisconnectedFromMasterServer, netkit::kMessageDisconnectionNotification);
        m_QueryPending = false;
        break;
    case netkit::kMessageConnectionLost:
        if (manager != nullptr && manager->IsServer())
        {
            Log(kNetworkLogInfo, "Lost connection to master server, reconnecting and resending host info");
            m_ConnectingForRegistration = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            Log(kNetworkLogError, "Connection with master server lost");
            Broadcast(kDisconnectedFromMasterServer, netkit::kMessageConnectionLost);
            m_QueryPending = false;
        }
        break;
    case netkit::kMessageConnectionBanned:
        Log(kNetworkLogError, "Temporarily banned from the master server");
        Broadcast(kFailedToConnectToMasterServer, netkit::kMessageConnectionBanned);
        break;
    case netkit::kMessageDatabaseQueryReply:
        ReceiveHostList(packet);
        break;
    case netkit::kMessageDatabaseUnknownTable:
        Log(kNetworkLogError, "Unkown game type");
        break;
    case netkit::kMessageDatabaseIncorrectPassword:
        Log(kNetworkLogError, "Incorrect master server password");
        break;
    case kMasterServerIdentifier:
    {
        uint32_t identifier = 0;
        if (!ReadMasterServerIdentifier(packet.data, packet.length, identifier))
        {
            Log(kNetworkLogPlainError, "Received a truncated identifier from the master server");
            break;
        }
        Log(kNetworkLogInfo, FormatString("Received identifier %u from master server", identifier));
        Broadcast(kMasterServerEvent, kEventRegistrationSucceeded);
        m_HostIdentifier = int32_t(identifier);
        break;
    }
    case kMasterServerRedirect:
        Redirect(packet);
        break;
    case kMasterServerMessage:
    {
        std::string text;
        if (!ReadMasterServerMessage(packet.data, packet.length, text))
            Log(kNetworkLogPlainError, "Received a malformed message from the master server");
        else if (!text.empty())
            Log(kNetworkLogAlways, FormatString("Message from master server: %s", text.c_str()));
        break;
    }
    default:
        Log(kNetworkLogError,
            FormatString("Unknown message from master server (%s) %d", sender.c_str(), int(packet.data[0])));
        break;
    }
}

void MasterServerInterface::ReceiveHostList(const netkit::Packet& packet)
{
    Log(kNetworkLogInfo, "Incoming host list query response from master server.");
    ParseHostList(packet.data, packet.length, m_GameType, m_HostList);
    Broadcast(kMasterServerEvent, kEventHostListReceived);
}

void MasterServerInterface::Redirect(const netkit::Packet& packet)
{
    // Only the master server in use may send us elsewhere.
    if (packet.systemAddress != m_MasterServerAddress)
    {
        Log(kNetworkLogPlainError, FormatString("Ignored a master server redirect from %s",
                                                packet.systemAddress.ToString().c_str()));
        return;
    }
    netkit::SystemAddress master, facilitator;
    if (!ReadMasterServerRedirect(packet.data, packet.length, master, facilitator))
    {
        Log(kNetworkLogPlainError, "Received a truncated redirect from the master server");
        return;
    }
    const netkit::SystemAddress old = m_MasterServerAddress;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr) manager->ChangeFacilitator(facilitator);
    SetMasterServerAddress(master);
    // The manager keeps the old address, so that the old connection's closing is not taken for a
    // client's.
    if (manager != nullptr) manager->SetMasterServerAddress(old);
    m_ConnectingForRegistration = false;
    m_Registered = false;
    if (manager != nullptr && manager->IsServer())
    {
        manager->GetPeer()->CloseConnection(old, true);
        Log(kNetworkLogInfo, FormatString("Redirecting master server host updates to %s", master.ToString().c_str()));
        Log(kNetworkLogInfo, FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
        SendHostUpdate();
        return;
    }
    Log(kNetworkLogInfo, FormatString("Redirecting master server host list queries to %s", master.ToString().c_str()));
    Log(kNetworkLogInfo, FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
    ShutdownQueryPeer();
    const std::string type = m_GameType;
    QueryHostList(type);
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    SetMasterServerAddress(netkit::SystemAddress(0, kDefaultMasterServerPort));
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_ConnectingForRegistration = false;
    m_QueryPending = false;
    m_Registered = false;
    m_HostIdentifier = -1;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return dynamic_cast<MasterServerInterface*>(GetGlobalManagerSlot(kMasterServerInterface));
}
