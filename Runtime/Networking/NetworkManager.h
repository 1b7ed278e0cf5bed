#pragma once
// The global manager of the legacy peer networking. It owns one peer of the networking kit and
// makes this process a server, a client or neither; once per frame it takes the peer's packets and
// dispatches them, turns connection events into script messages broadcast to every active game
// object, keeps the connected players and sends the network views' state at the send rate.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <memory>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/NatPunchthroughClient.h"
#include "Kits/NetKit/Packet.h"
#include "Kits/NetKit/SystemAddress.h"
#include "Runtime/Core/Guid.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Networking/INetworkView.h"
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkPlayerRecord.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/PingQueue.h"
#include "Runtime/Networking/ViewIDBatchAllocator.h"
#include "Runtime/Serialize/SerializedMap.h"

namespace netkit
{
class Peer;
struct RPCParameters;
} // namespace netkit
struct MessageIdentifier;
class ConnectionTester;

enum NetworkPeerType
{
    kNetworkDisconnected = 0,
    kNetworkServer = 1,
    kNetworkClient = 2,
};

// What a client's connect answers.
enum NetworkConnectResult
{
    kNetworkConnectStarted = 0,
    kNetworkConnectProxyUnreachable = -2,
    kNetworkConnectRefused = -3,
};

// One call the server keeps for players that join later.
struct BufferedRPC
{
    std::string name;
    // All zero when the call names no view (a network instantiation).
    NetworkViewID viewID;
    int32_t playerID = -1;
    int32_t group = 0;
    // The call's parameter bytes (its used bits rounded up to whole bytes).
    netkit::BitStream parameters;
};

enum
{
    // Buffered calls one player may have kept at once; beyond them a call is refused, and logged.
    kMaxBufferedRPCsPerPlayer = 1024,
};

class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, 149, "NetworkManager")
    DECLARE_OBJECT_SERIALIZE()

public:
    // GUID of a prefab asset to its game object, in unsigned word order; the first entry of a GUID
    // wins.
    typedef std::map<GUID, PPtr<GameObject>> AssetToPrefab;
    // Instance identifier of a prefab to its GUID; rebuilt after every load.
    typedef std::map<int, GUID> PrefabToAsset;

    explicit NetworkManager(MemoryLabel label);
    ~NetworkManager() override;
    // Installs the scripting bridge's hook for the names of script RPCs.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    bool BooleanClassQuery() const override { return true; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The per-frame update: NAT time-out, the ping queue, the packet pump, the state round.
    void NetworkUpdate() override;
    // At application quit: disconnects and forgets the outside services' settings.
    void NetworkOnApplicationQuit() override;

    // Starts the peer as a server on `port` (0: any free port) for at most `connections`
    // clients, which must give `password` (empty: none). False, with an error logged, when the
    // peer runs already or cannot be started. With `useNAT` the server connects to the
    // facilitator, so that clients can punch through to it; with the proxy in use, to the proxy.
    bool InitializeServer(int connections, int port, const std::string& password, bool useNAT = false);
    // A client's connection request to a server, directly or through the proxy; the peer is
    // started first when it does not run.
    NetworkConnectResult Connect(const std::string& host, int port, const std::string& password);
    void Disconnect(int blockMilliseconds, bool fullReset);
    void SetIncomingPassword(const std::string& password);
    bool IsIncomingPasswordSet() const;

    // Dispatches one packet by its identifier (the timestamp prefix unwrapped).
    void ProcessPacket(netkit::Packet& packet);

    // Players.
    int GetPlayerID(const netkit::SystemAddress& address) const;
    const NetworkPlayerRecord* GetPlayer(const netkit::SystemAddress& address) const;
    const NetworkPlayerRecord* GetPlayerByID(int playerID) const;
    // False when the address has no record.
    bool GetReceivingGroupEnabled(const netkit::SystemAddress& address, int group) const;
    // False, with an information entry, when the address has no record.
    bool GetSendingGroupEnabled(const netkit::SystemAddress& address, int group) const;
    // Turns a group's bit of a player's masks on or off (false when no record has the ID).
    bool SetReceivingEnabled(int playerID, int group, bool enabled);
    bool SetSendingEnabled(int playerID, int group, bool enabled);
    void RemovePlayer(const netkit::SystemAddress& address);
    // The lowest free scope index, taken; every view owes its player the initial state again.
    int AllocateInitializationIndex();
    int GetInitializationIndexCount() const { return int(m_InitIndices.size()); }
    // The unassigned address when no record has the ID.
    netkit::SystemAddress GetPlayerAddress(int playerID) const;
    // The peer's own address on its socket.
    netkit::SystemAddress GetInternalAddress() const;
    std::vector<NetworkPlayerRecord> GetPlayerList() const { return m_Players; }
    int GetPlayerCount() const { return int(m_Players.size()); }

    // A view batch for a player on the server, within the player's share of the IDs the wire can
    // carry; -1, with an error logged, when the share is used up.
    int32_t AllocateViewIDBatch(int playerID);
    int32_t GetViewIDBatchShare() const;
    ViewIDBatchAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    int GetMinimumViewIDs() const { return m_MinimumViewIDs; }

    // View IDs. A client takes single IDs from the batches the server gave it and asks for another
    // batch while fewer than the minimum remain; a server takes them from batches it records for
    // itself. The unassigned ID, with an error logged, when none is left.
    NetworkViewID AllocateViewID();
    // Sends the server a request for one more batch; false, logged, when it cannot be sent.
    bool RequestViewIDBatch();
    // The view with exactly this ID among the synchronizing views, then the others; null, with an
    // error logged, when there is none or the ID is the unassigned one.
    INetworkView* FindView(const NetworkViewID& id) const;
    // The player that owns a view ID, and whether that is this peer.
    int GetOwnerOfViewID(const NetworkViewID& id) const;
    bool IsViewIDMine(const NetworkViewID& id) const;
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }

    // Remote procedures.
    bool RegisterRPC(const char* name, void (*handler)(netkit::RPCParameters*));
    // The call to every player but the one at `excluded` whose sending-enabled groups hold `group`
    // and who is not leaving; a proxied player through the proxy.
    void SendToAllButOne(const char* name, const netkit::BitStream& parameters, netkit::PacketPriority priority,
                         const netkit::SystemAddress& excluded, const uint64_t* timestamp, int group);
    // What a server does with an arrived call by its mode: modes 1, 2, 5 and 6 go on to the other
    // players, modes 4 to 7 into the buffer. A client does nothing.
    void PerformRPCRelay(const char* name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                         const netkit::SystemAddress& sender, const netkit::BitStream& parameters);
    // The call to one connected player; 0, logged, when it is not connected or the kit refuses.
    int PerformRPCSpecificTarget(const char* name, const netkit::BitStream& parameters, int playerID);
    // A call kept for later players; refused, logged, beyond kMaxBufferedRPCsPerPlayer of the player.
    bool AddRPC(const std::string& name, int playerID, const NetworkViewID& viewID, int group,
                const netkit::BitStream& parameters);
    // Every buffered call, oldest first, to the player, whatever its groups.
    void SendRPCBuffer(const NetworkPlayerRecord& player);
    // On a client a request to the server (message 130); else the matching buffered calls go:
    // those of `playerID` (any player for -1), of the view (any for the unassigned ID), of a group
    // whose bit `groupMask` holds.
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::list<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }

    // A network instantiation's payload (from the stream's start): the prefab its GUID names is
    // copied at the payload's place, its views take the payload's IDs depth first before it wakes,
    // and its scripts hear "OnNetworkInstantiate". The copy's instance ID; 0, logged, when the
    // payload made nothing.
    int Instantiate(netkit::BitStream& payload, const netkit::SystemAddress& sender, uint64_t timestamp);

    // View lists; a view linked elsewhere leaves that list first.
    void AddSynchronizedView(INetworkView& view) { m_SynchronizedViews.push_back(view.GetManagerLink()); }
    void AddNonSynchronizedView(INetworkView& view) { m_NonSynchronizedViews.push_back(view.GetManagerLink()); }
    void AddToAllViews(INetworkView& view) { m_AllViews.push_back(view.GetAllViewsLink()); }

    // What scripts ask of players (player -2 is the proxy on a server that uses it).
    std::string GetPlayerIPAddress(int playerID) const;
    int GetPlayerPort(int playerID) const;
    std::string GetPlayerGUID(int playerID) const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    int GetLocalPort() const;
    std::string GetLocalGUID() const;

    int GetPlayerID() const { return m_PlayerID; }
    netkit::Peer* GetPeer() const { return m_Peer; }
    int GetPeerType() const { return m_PeerType; }
    int IsServer() const { return m_PeerType == kNetworkServer ? 1 : 0; }
    bool IsClient() const { return m_PeerType == kNetworkClient; }
    int GetConnectionLimit() const { return m_ConnectionLimit; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    uint32_t GetSendingEnabledGroups() const { return m_SendingEnabledGroups; }
    const netkit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    // A client connect was asked for since the manager was made.
    bool IsClientConnecting() const { return m_ClientConnecting; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    PingQueue& GetPingQueue() { return m_Pings; }

    // The outside services' places. Address word 0 means not set: the host name is looked up
    // then, and none is set by default.
    bool GetUseNAT() const { return m_UseNAT; }
    void SetMasterServerAddress(const netkit::SystemAddress& address) { m_MasterServerAddress = address; }
    const netkit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetFacilitatorAddress(const netkit::SystemAddress& address);
    const netkit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    const netkit::SystemAddress& GetPreviousFacilitatorAddress() const { return m_PreviousFacilitatorAddress; }
    void SetFacilitatorHostName(const std::string& hostName) { m_FacilitatorHostName = hostName; }
    // The master server moved the facilitator: the connection to the old one closes and, when
    // there was one, the new one is connected.
    void ChangeFacilitator(const netkit::SystemAddress& address);
    void SetConnectionTesterAddress(const netkit::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    const netkit::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    void SetConnectionTesterHostName(const std::string& hostName) { m_ConnectionTesterHostName = hostName; }
    void SetProxyAddress(const netkit::SystemAddress& address) { m_ProxyAddress = address; }
    const netkit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    // The host the proxy address is looked up from while it is not set; no default.
    void SetProxyHostName(const std::string& hostName) { m_ProxyHostName = hostName; }
    // A client's connection to the server with this identifier by NAT punch-through: through the
    // facilitator, which must know the server. What a connect answers.
    NetworkConnectResult ConnectByGUID(const netkit::PeerGUID& server, const std::string& password);
    // A NAT connect to a server's address inside the same network: pinged, and connected once it
    // answers (from that address) within 5 seconds of the wall clock. False when the ping cannot go.
    bool BeginNATConnect(const netkit::SystemAddress& target, const std::string& password);
    bool IsNATConnectPending() const { return m_NATConnectPending; }

    // The connection tester: a test starts (the NAT test, or the test of this server's port from
    // outside) unless one is under way; the status so far, -2 at once when the tester cannot be
    // reached.
    int TestConnection(bool natTest);
    int GetConnectionTesterStatus() const { return m_ConnectionTesterStatus; }
    const ConnectionTester* GetConnectionTester() const { return m_ConnectionTester.get(); }
    void DestroyConnectionTester();
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // Fills the address word from the host name while it is 0 (the port stays); the error text is
    // logged when the name does not resolve.
    bool ResolveAddress(netkit::SystemAddress& address, const std::string& hostName, const char* errorText) const;
    // The local address the peer binds (dotted text); empty, the default, binds every address.
    void SetBindAddress(const std::string& dottedAddress) { m_BindAddress = dottedAddress; }

    // Settings.
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    // The GUID of a prefab, or null when the map does not name it.
    const GUID* GetPrefabGUID(int prefabInstanceID) const;

    // The network log under this manager's debug level.
    void Log(NetworkLogLevel level, const std::string& text, int context = 0) const
    {
        WriteNetworkLog(m_DebugLevel, level, text, context);
    }

private:
    // Every connection request of the manager: 12 tries, 500 ms apart.
    enum
    {
        kConnectAttempts = 12,
        kConnectAttemptIntervalMilliseconds = 500,
        // A client keeps its server and one outside service.
        kClientConnections = 2,
    };
    void LogConnectRefused() const;

    // Script messages go to every active game object.
    static void Broadcast(const MessageIdentifier& message);
    static void Broadcast(const MessageIdentifier& message, int argument);

    void ConnectionAccepted(const netkit::Packet& packet);
    // Outside services: NAT punch-through, the proxy.
    void StartNATPunchthrough();
    void ReceiveNATResult(const netkit::Packet& packet, uint8_t identifier, uint32_t offset);
    void ReceivePong(const netkit::Packet& packet);
    bool ConnectToFacilitator();
    bool ConnectToProxy();
    void ProxyServerInitialization();
    void ReceiveProxyReply(const netkit::Packet& packet, uint32_t offset);
    void ReceiveRelayedMessage(const netkit::Packet& packet);
    void UseNAT(bool use);
    void ConnectionLost(const netkit::Packet& packet, uint8_t identifier);
    void NewIncomingConnection(const netkit::Packet& packet);
    void InitializeNewClient(const netkit::Packet& packet, uint32_t offset);
    void RegisterNewClient(const netkit::Packet& packet, const netkit::SystemAddress& address, bool proxied);
    void SetPlayerID(const netkit::Packet& packet, uint32_t offset);
    void FailedToConnect(int error);
    void ReceiveRemoveRPCs(const netkit::Packet& packet, uint32_t offset);
    // The state message at `offset` of the packet, as sent by `sender`.
    void ReceiveStateUpdate(const netkit::Packet& packet, uint32_t offset, const netkit::SystemAddress& sender);
    void RemoveMatchingRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    bool SendRPCToPlayer(const char* name, const netkit::BitStream& parameters, netkit::PacketPriority priority,
                         const NetworkPlayerRecord& player, const uint64_t* timestamp);
    int CountBufferedRPCsOf(int playerID) const;
    // The engine's own procedures.
    static void RPCNetworkInstantiate(netkit::RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(netkit::RPCParameters* parameters);
    static void RPCRequestViewIDBatch(netkit::RPCParameters* parameters);
    static void RPCNetworkDestroy(netkit::RPCParameters* parameters);
    void ClearPlayersOnServerLoss();
    void SendStateRound();
    void RebuildPrefabToAsset();
    bool StartPeer(int connections, int port);
    void CopyPacketToStream(const netkit::Packet& packet, uint32_t offset);
    bool SendStream(const netkit::SystemAddress& target);

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int m_PeerType = kNetworkDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumViewIDs = kDefaultMinimumViewIDs;
    netkit::Peer* m_Peer = nullptr;
    netkit::Packet* m_CurrentPacket = nullptr;
    int m_LevelPrefix = 0;
    netkit::BitStream m_Stream;
    netkit::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::list<BufferedRPC> m_RPCBuffer;
    List<INetworkView> m_SynchronizedViews;
    List<INetworkView> m_NonSynchronizedViews;
    List<INetworkView> m_AllViews;
    std::vector<NetworkPlayerRecord> m_Players;
    int m_DebugLevel = 0;
    ViewIDBatchAllocator m_ViewIDAllocator;
    uint32_t m_SendingEnabledGroups = 0;
    bool m_ClientConnecting = false;
    bool m_UseNAT = false;
    netkit::NatPunchthroughClient m_NATClient;
    netkit::PeerGUID m_NATTarget;
    // The address a NAT connect pinged: only its answer counts.
    netkit::SystemAddress m_NATTargetAddress;
    netkit::SystemAddress m_FacilitatorAddress;
    std::string m_FacilitatorHostName;
    bool m_NATConnectPending = false;
    uint32_t m_NATConnectStart = 0;
    netkit::SystemAddress m_MasterServerAddress;
    netkit::SystemAddress m_PreviousFacilitatorAddress;
    std::vector<bool> m_InitIndices;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_ConnectionTesterStatus = -1;
    netkit::SystemAddress m_ConnectionTesterAddress;
    std::string m_ConnectionTesterHostName;
    int m_ConnectionLimit = 0;
    PingQueue m_Pings;
    netkit::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::string m_ProxyHostName;
    std::string m_BindAddress;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;
};

// The manager in global slot 13, or null.
NetworkManager* GetNetworkManagerPtr();

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");

    // The map goes through its stored form; starting from the current entries keeps them when a
    // stored layout lacks the field.
    SerializedMap<GUID, PPtr<GameObject>> stored;
    stored.reserve(m_AssetToPrefab.size());
    for (const auto& entry : m_AssetToPrefab)
        stored.push_back({entry.first, entry.second});
    transfer.Transfer(stored, "m_AssetToPrefab", kMetaHideInEditor);
    if constexpr (TransferFunction::IsReading())
    {
        m_AssetToPrefab.clear();
        for (const auto& entry : stored)
            m_AssetToPrefab.insert({entry.first, entry.second}); // a repeated GUID keeps the first
    }
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        auto remapped = stored.begin();
        for (auto& entry : m_AssetToPrefab)
            entry.second = (remapped++)->second;
    }
}
