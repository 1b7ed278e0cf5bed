// The network manager's dispatch of arrived packets: the kit's connection events and the engine's
// own session messages.
#include <algorithm>

#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
const uint8_t kKitInternalMessage = 1;
} // namespace

void NetworkManager::ProcessPacket(netkit::Packet& packet)
{
    uint32_t offset = 0;
    const uint8_t identifier = GetPacketIdentifier(packet.data, packet.length, &offset);
    const std::string sender = packet.systemAddress.ToString();
    switch (identifier)
    {
    case kKitInternalMessage:
        break;
    case netkit::kMessageRPC:
        if (const char* error = m_Peer->HandleRPCPacket(packet.data, packet.length, packet.systemAddress))
            Log(kNetworkLogError, FormatString("%s", error));
        break;
    case netkit::kMessageConnectionRequestAccepted:
        ConnectionAccepted(packet);
        break;
    case netkit::kMessageConnectionAttemptFailed:
        Log(kNetworkLogPlainError,
            FormatString("The connection request to %s failed. Are you sure the server can be connected to?",
                         sender.c_str()));
        FailedToConnect(identifier);
        break;
    case netkit::kMessageAlreadyConnected:
        Log(kNetworkLogError,
            FormatString("Failed to connect to %s because this system is already connected. This can occur when "
                         "the network connection is disconnected too quickly for the remote system to receive the "
                         "disconnect notification, for example when using Network.Disconnect(0).",
                         sender.c_str()));
        FailedToConnect(identifier);
        break;
    case netkit::kMessageNewIncomingConnection:
        NewIncomingConnection(packet);
        break;
    case netkit::kMessageNoFreeIncomingConnections:
        Log(kNetworkLogPlainError, "The system we attempted to connect to is not accepting new connections.");
        FailedToConnect(identifier);
        break;
    case netkit::kMessageDisconnectionNotification:
    case netkit::kMessageConnectionLost:
        ConnectionLost(packet, identifier);
        break;
    case netkit::kMessagePublicKeyMismatch:
        Log(kNetworkLogPlainError,
            "We preset an RSA public key which does not match what the system we connected to is using.");
        FailedToConnect(identifier);
        break;
    case netkit::kMessageConnectionBanned:
        Log(kNetworkLogPlainError, "We are banned from the system we attempted to connect to.");
        FailedToConnect(identifier);
        break;
    case netkit::kMessageInvalidPassword:
        Log(kNetworkLogPlainError,
            packet.systemAddress == m_ProxyAddress
                ? "The proxy server is using a password and has refused our connection because we did not set it "
                  "correctly."
                : "The remote system is using a password and has refused our connection because we did not set the "
                  "correct password.");
        FailedToConnect(identifier);
        break;
    case netkit::kMessageModifiedPacket:
        Log(kNetworkLogPlainError, "A packet has been tampered with in transit.");
        break;
    case netkit::kMessagePong:
        Log(kNetworkLogAlways, FormatString("Received pong from %s", sender.c_str()));
        ReceivePong(packet);
        break;
    case netkit::kMessageNATTargetNotConnected:
    case netkit::kMessageNATTargetConnectionLost:
    case netkit::kMessageNATPunchthroughFailed:
    case netkit::kMessageNATPunchthroughSucceeded:
        ReceiveNATResult(packet, identifier, offset);
        break;
    case kStateUpdateMessage:
    case kInitialStateMessage:
        ReceiveStateUpdate(packet, 0, packet.systemAddress);
        break;
    case kSetPlayerIDMessage:
        SetPlayerID(packet, offset);
        break;
    case kRemoveRPCsMessage:
        ReceiveRemoveRPCs(packet, offset);
        break;
    case kClientInitMessage:
        InitializeNewClient(packet, offset);
        break;
    case kRelayedMessage:
        ReceiveRelayedMessage(packet);
        break;
    case kProxyServerInitMessage:
        ReceiveProxyReply(packet, offset);
        break;
    default:
        Log(kNetworkLogError, FormatString("Unhandled message %d from %s", int(identifier), sender.c_str()));
        break;
    }
}

void NetworkManager::ReceiveStateUpdate(const netkit::Packet& packet, uint32_t offset,
                                        const netkit::SystemAddress& sender)
{
    CopyPacketToStream(packet, offset);
    uint8_t identifier = 0;
    m_Stream.Read(identifier);
    NetworkMessageInfo info;
    if (identifier == netkit::kMessageTimestamp)
    {
        uint64_t milliseconds = 0;
        if (m_Stream.Read(milliseconds)) info.timestamp = double(milliseconds) / 1000.0;
        m_Stream.Read(identifier);
    }
    NetworkViewID viewID;
    if (!viewID.Read(m_Stream)) viewID = NetworkViewID();
    info.sender = GetPlayerID(sender);
    info.viewID = viewID;

    INetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        Log(kNetworkLogError, FormatString("Received state update for view id' %s' but the NetworkView doesn't exist",
                                           viewID.ToString().c_str()));
        return;
    }
    const Component* component = view->GetViewComponent();
    const int context = component != nullptr ? component->GetInstanceID() : 0;
    if (!GetReceivingGroupEnabled(sender, view->GetGroup()))
    {
        Log(kNetworkLogInfo,
            FormatString("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                         viewID.ToString().c_str(), view->GetGroup()),
            context);
        return;
    }
    if (m_PeerType == kNetworkClient)
    {
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            Log(kNetworkLogError, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // With the proxy the server address is the proxy's.
        if (sender != m_ServerAddress)
        {
            Log(kNetworkLogError, FormatString("State update was received from someone else than the server. Packet was "
                                               "ignored. Sender was %s",
                                               sender.ToString().c_str()));
            return;
        }
    }
    view->Unpack(m_Stream, info, identifier);
}

void NetworkManager::FailedToConnect(int error)
{
    Broadcast(kFailedToConnect, error);
}

void NetworkManager::CopyPacketToStream(const netkit::Packet& packet, uint32_t offset)
{
    m_Stream.Reset();
    m_Stream.WriteBits(packet.data, packet.length * 8);
    m_Stream.SetReadOffset(offset * 8);
}

bool NetworkManager::SendStream(const netkit::SystemAddress& target)
{
    return m_Peer->Send(m_Stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, target, false);
}

void NetworkManager::ConnectionAccepted(const netkit::Packet& packet)
{
    const netkit::SystemAddress& sender = packet.systemAddress;
    if (sender == m_FacilitatorAddress && m_UseNAT && m_PeerType != kNetworkServer)
    {
        StartNATPunchthrough();
        return;
    }
    if (sender == m_FacilitatorAddress && m_PeerType == kNetworkServer)
    {
        Log(kNetworkLogInfo, FormatString("Connected to facilitator at %s\n", sender.ToString().c_str()));
        return;
    }
    if (sender == m_ProxyAddress && m_PeerType == kNetworkServer)
    {
        ProxyServerInitialization();
        return;
    }

    // A client reaching its server, directly or through the proxy.
    m_Stream.Reset();
    bool sent = false;
    if (m_UseProxy)
    {
        WriteProxyClientInit(m_Stream, m_ServerAddress, m_ServerPassword, m_UseNAT);
        sent = SendStream(m_ProxyAddress);
        Log(kNetworkLogInfo, FormatString("Sending init req. to %s, relayed through proxy",
                                          m_ServerAddress.ToString().c_str()));
    }
    else
    {
        WriteClientInit(m_Stream);
        m_ServerAddress = sender;
        sent = SendStream(sender);
    }
    if (!sent) Log(kNetworkLogPlainError, "Failed to send client init to server.");
    Log(kNetworkLogInfo, FormatString("Connected to %s\n", sender.ToString().c_str()));
}

void NetworkManager::ConnectionLost(const netkit::Packet& packet, uint8_t identifier)
{
    const netkit::SystemAddress& sender = packet.systemAddress;
    const bool server = m_PeerType == kNetworkServer;
    if ((server && (sender == m_MasterServerAddress || sender == m_PreviousFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return;
    // A client keeps its facilitator connection beside its server's: losing it is no server leaving.
    if (m_PeerType == kNetworkClient && (sender == m_FacilitatorAddress || sender == m_PreviousFacilitatorAddress))
        return;

    if (server && sender == m_FacilitatorAddress)
    {
        if (m_Peer->Connect(sender.ToString(false).c_str(), sender.port, nullptr, 0, kConnectAttempts,
                            kConnectAttemptIntervalMilliseconds))
            Log(kNetworkLogAlways, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            Log(kNetworkLogPlainError,
                FormatString("Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str()));
        return;
    }

    if (sender == m_ProxyAddress)
    {
        Log(kNetworkLogFull, FormatString("Lost connection to proxy server at %s", sender.ToString().c_str()));
        if (m_PeerType == kNetworkClient) Broadcast(kDisconnectedFromServer, identifier);
        return;
    }

    if (server)
    {
        Log(kNetworkLogInfo, FormatString("A client has disconnected from this server. Player ID %d, IP %s",
                                          GetPlayerID(sender), sender.ToString().c_str()));
        RemovePlayer(sender);
    }
    else if (m_PeerType == kNetworkClient)
    {
        Log(kNetworkLogAlways, "The server has disconnected from the client. Most likely the server has shut down.");
        Broadcast(kDisconnectedFromServer, identifier);
        ClearPlayersOnServerLoss();
    }
}

void NetworkManager::NewIncomingConnection(const netkit::Packet& packet)
{
    if (packet.systemAddress == m_ConnectionTesterAddress)
    {
        if (m_ConnectionTester != nullptr)
        {
            m_ConnectionTester->ReachedFromOutside();
            m_ConnectionTesterStatus = m_ConnectionTester->GetStatus();
        }
        return;
    }
    if (m_PeerType == kNetworkServer)
    {
        Log(kNetworkLogInfo, FormatString("New connection established (%s)", packet.systemAddress.ToString().c_str()));
        return;
    }
    m_Peer->CloseConnection(packet.systemAddress, true);
    Log(kNetworkLogError, "New incoming connection but not a server.");
}

void NetworkManager::InitializeNewClient(const netkit::Packet& packet, uint32_t offset)
{
    // Only a server hands out player IDs.
    if (m_PeerType != kNetworkServer)
    {
        Log(kNetworkLogPlainError, FormatString("Ignored a client initialization from %s: this peer is not a server.",
                                                packet.systemAddress.ToString().c_str()));
        return;
    }
    CopyPacketToStream(packet, offset + 1);
    RegisterNewClient(packet, packet.systemAddress, false);
}

void NetworkManager::RegisterNewClient(const netkit::Packet& packet, const netkit::SystemAddress& address, bool proxied)
{
    const std::string client = address.ToString();
    int32_t version = 0;
    if (!ReadClientInit(m_Stream, version))
    {
        Log(kNetworkLogPlainError,
            FormatString("Dropped a client initialization from %s: it is shorter than its layout.", client.c_str()));
        return;
    }
    if (version != kNetworkProtocolVersion)
    {
        Log(kNetworkLogPlainError,
            FormatString("Refused the client at %s: it speaks network protocol version %d, this server version %d.",
                         client.c_str(), int(version), int(kNetworkProtocolVersion)));
        // A proxied client shares the proxy's connection with the others: only its request goes.
        if (!proxied) m_Peer->CloseConnection(packet.systemAddress, true);
        return;
    }
    // Each connection gets its player ID, and its share of view IDs, once.
    if (const NetworkPlayerRecord* known = GetPlayer(address))
    {
        Log(kNetworkLogPlainError, FormatString("Ignored a repeated client initialization from %s, already player %d.",
                                                client.c_str(), int(known->playerID)));
        return;
    }

    const int playerID = ++m_HighestPlayerID;
    Log(kNetworkLogFull, FormatString("Network protocol version %d connected", int(version)));
    m_Stream.Reset();
    NetworkPlayerRecord record;
    record.playerID = playerID;
    record.initIndex = AllocateInitializationIndex();
    record.guid = packet.guid.ToString();
    record.address = address;
    if (proxied)
    {
        record.proxied = 1;
        Log(kNetworkLogInfo, FormatString("Registering new proxied client %s", client.c_str()));
        WriteRelayHeader(m_Stream, address);
    }
    m_Players.push_back(record);

    SetPlayerIDMessage message;
    message.serverPlayerID = m_PlayerID;
    message.playerID = playerID;
    message.batchSize = m_ViewIDAllocator.GetBatchSize();
    const int32_t count = (m_MinimumViewIDs - 1) / std::max(message.batchSize, 1) + 1;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t batch = AllocateViewIDBatch(playerID);
        if (batch < 0) break;
        message.batches.push_back(batch);
    }
    WriteSetPlayerID(m_Stream, message);
    Log(kNetworkLogFull, FormatString("Allocated %d batches of size %d for player %d", int(message.batches.size()),
                                      int(message.batchSize), playerID));
    if (SendStream(packet.systemAddress))
        Log(kNetworkLogInfo, FormatString("Sent initalization to player %d", playerID));
    else
        Log(kNetworkLogPlainError, "Failed to send initialization message to new client");
    SendRPCBuffer(record);
    Broadcast(kPlayerConnected, playerID);
}

void NetworkManager::SetPlayerID(const netkit::Packet& packet, uint32_t offset)
{
    const netkit::SystemAddress& sender = packet.systemAddress;
    // Player IDs come from the server this client reached, never to a server.
    if (m_PeerType == kNetworkServer || (sender != m_ServerAddress && !(m_UseProxy && sender == m_ProxyAddress)))
    {
        Log(kNetworkLogPlainError,
            FormatString("Ignored a player ID message from %s, which is not this client's server.",
                         sender.ToString().c_str()));
        return;
    }
    // The ID is given once a session: a second message would add a second server.
    if (m_PeerType == kNetworkClient)
    {
        Log(kNetworkLogPlainError,
            FormatString("Ignored a repeated player ID message from %s.", sender.ToString().c_str()));
        return;
    }
    CopyPacketToStream(packet, offset + 1);
    SetPlayerIDMessage message;
    std::string error;
    if (!ReadSetPlayerID(m_Stream, message, error))
    {
        Log(kNetworkLogPlainError,
            FormatString("Dropped a player ID message from %s: %s.", sender.ToString().c_str(), error.c_str()));
        return;
    }
    m_ViewIDAllocator.Initialize(message.batchSize, m_MinimumViewIDs, message.serverPlayerID, message.playerID);
    for (int32_t batch : message.batches)
        m_ViewIDAllocator.AddBatch(batch);
    m_PlayerID = message.playerID;

    NetworkPlayerRecord server;
    server.playerID = message.serverPlayerID;
    server.address = sender;
    m_Players.push_back(server);
    m_PeerType = kNetworkClient;
    m_SendingEnabledGroups = ~0u;
    if (m_UseProxy) m_ServerAddress = m_ProxyAddress;
    Broadcast(kConnectedToServer);
    Log(kNetworkLogInfo, FormatString("Set player ID to %d\n", m_PlayerID));
}
