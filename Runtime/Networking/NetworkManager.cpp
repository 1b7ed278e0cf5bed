#include "Runtime/Networking/NetworkManager.h"

#include <limits>

#include "Kits/NetKit/Clock.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkViewRPC.h"
#include "Runtime/Networking/NetworkWallClock.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// Where the outside services listen until they are set; address word 0 means not set.
const uint16_t kDefaultFacilitatorPort = 50005;
const uint16_t kDefaultConnectionTesterPort = 10737;
const uint16_t kDefaultProxyPort = 10746;
// A NAT connect that hears nothing for longer than this fails.
const int64_t kNATConnectTimeoutSeconds = 5;
const uint32_t kShutdownBlockMilliseconds = 100;
const int kNATConnectTimedOut = -5;
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(NetworkManager, GlobalGameManager, &ProduceHelper<NetworkManager>, false);
}

void NetworkManager::InitializeClass()
{
    SetRPCMethodCallback(&RegisterRPCName);
}

void NetworkManager::CleanupClass()
{
    SetRPCMethodCallback(nullptr);
}

NetworkManager::NetworkManager(MemoryLabel label) : GlobalGameManager(label)
{
    m_Peer = netkit::CreatePeer();
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &RPCNetworkInstantiate);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", &RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", &RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &RPCNetworkDestroy);
    // Script classes cached before the manager existed named their RPCs already.
    RegisterKnownRPCNames(*this);
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
    SetFacilitatorAddress(netkit::SystemAddress(0, kDefaultFacilitatorPort));
    m_ConnectionTesterAddress = netkit::SystemAddress(0, kDefaultConnectionTesterPort);
    m_ProxyAddress = netkit::SystemAddress(0, kDefaultProxyPort);
}

NetworkManager::~NetworkManager()
{
    m_ConnectionTester.reset();
    if (m_Peer != nullptr) netkit::DestroyPeer(m_Peer);
}

void NetworkManager::CleanupBeforeDestroy()
{
    DestroyConnectionTester();
    if (m_Peer != nullptr) netkit::DestroyPeer(m_Peer);
    m_Peer = nullptr;
    m_Pings.ReleaseQueued();
    m_RPCBuffer.clear();
    m_SynchronizedViews.clear();
    m_NonSynchronizedViews.clear();
    m_AllViews.clear();
    Super::CleanupBeforeDestroy();
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

void NetworkManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    RebuildPrefabToAsset();
}

void NetworkManager::RebuildPrefabToAsset()
{
    m_PrefabToAsset.clear();
    // Key order: of two GUIDs naming one prefab the earlier stays.
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.insert({prefab.GetInstanceID(), guid});
}

const GUID* NetworkManager::GetPrefabGUID(int prefabInstanceID) const
{
    const auto found = m_PrefabToAsset.find(prefabInstanceID);
    return found != m_PrefabToAsset.end() ? &found->second : nullptr;
}

void NetworkManager::Broadcast(const MessageIdentifier& message)
{
    MessageData data;
    BroadcastMessageToActiveGameObjects(message, data);
}

void NetworkManager::Broadcast(const MessageIdentifier& message, int argument)
{
    MessageData data;
    data.SetData(argument, kMessageParameterInt);
    BroadcastMessageToActiveGameObjects(message, data);
}

void NetworkManager::NetworkUpdate()
{
    if (m_Peer == nullptr) return;
    if (HasUnregisteredRPCNames()) RegisterKnownRPCNames(*this);
    m_CurrentPacket = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;

    if (m_NATConnectPending &&
        int64_t(GetNetworkWallClockSeconds()) - int64_t(m_NATConnectStart) > kNATConnectTimeoutSeconds)
    {
        m_NATConnectPending = false;
        Log(kNetworkLogPlainError, "Unable to connect internally to NAT target(s), no response.");
        FailedToConnect(kNATConnectTimedOut);
    }

    if (m_ConnectionTester != nullptr) m_ConnectionTesterStatus = m_ConnectionTester->Update(*this);

    m_Pings.Update();

    while (m_CurrentPacket != nullptr)
    {
        MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
        if (masterServer != nullptr && m_CurrentPacket->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->ProcessPacket(*m_CurrentPacket);
        else
            ProcessPacket(*m_CurrentPacket);
        // A handler may have disconnected: the packet is still the manager's to give back.
        m_Peer->DeallocatePacket(m_CurrentPacket);
        m_CurrentPacket = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    if (!m_Peer->IsActive()) return;

    const TimeManager* time = GetTimeManagerPtr();
    const double now = time != nullptr ? time->GetRealtime() : 0.0;
    const double interval = m_Sendrate > 0.0f ? 1.0 / double(m_Sendrate) : std::numeric_limits<double>::infinity();
    if (now > m_LastSendTime + interval && !m_Players.empty())
    {
        SendStateRound();
        m_LastSendTime = now;
    }
    netkit::SleepMilliseconds(0);
}

void NetworkManager::SendStateRound()
{
    const netkit::SystemAddress own = GetInternalAddress();
    m_SynchronizedViews.ForEach(
        [&](INetworkView& view)
        {
            if (!IsGroupEnabled(m_SendingEnabledGroups, view.GetGroup())) return;
            if (m_PeerType == kNetworkClient)
            {
                if (view.GetOwnerAddress() == own) view.SendState(m_ServerAddress, false);
            }
            else if (m_PeerType == kNetworkServer)
            {
                view.SendState(view.GetOwnerAddress(), true);
            }
        });
}

void NetworkManager::NetworkOnApplicationQuit()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr || !input->GetShouldQuit()) return;
    Disconnect(kShutdownBlockMilliseconds, true);
    m_MinimumViewIDs = kDefaultMinimumViewIDs;
    if (m_UseNAT) UseNAT(false);
    SetFacilitatorAddress(netkit::SystemAddress(0, kDefaultFacilitatorPort));
    m_ConnectionTesterAddress = netkit::SystemAddress(0, kDefaultConnectionTesterPort);
    DestroyConnectionTester();
    m_ConnectionTesterStatus = -1;
    m_ConnectionLimit = 0;
    m_Pings.Shutdown();
    m_ProxyAddress = netkit::SystemAddress(0, kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

std::string NetworkManager::GetPlayerIPAddress(int playerID) const
{
    if (playerID == -2 && IsServer() && m_UseProxy) return m_ProxyAddress.ToString(false);
    const NetworkPlayerRecord* player = GetPlayerByID(playerID);
    return player != nullptr ? player->address.ToString(false) : std::string();
}

int NetworkManager::GetPlayerPort(int playerID) const
{
    if (playerID == -2 && IsServer() && m_UseProxy) return m_RelayPort;
    const NetworkPlayerRecord* player = GetPlayerByID(playerID);
    return player != nullptr ? player->address.port : 0;
}

std::string NetworkManager::GetPlayerGUID(int playerID) const
{
    if (playerID == -2 && IsServer() && m_UseProxy) return m_Peer->GetGuidFromSystemAddress(m_ProxyAddress).ToString();
    const NetworkPlayerRecord* player = GetPlayerByID(playerID);
    return player != nullptr ? player->guid : std::string("0");
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalID(netkit::kUnassignedSystemAddress).ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID(netkit::kUnassignedSystemAddress).port;
}

int NetworkManager::GetLocalPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

std::string NetworkManager::GetLocalGUID() const
{
    return m_Peer->GetMyGUID().ToString();
}

netkit::SystemAddress NetworkManager::GetInternalAddress() const
{
    return m_Peer != nullptr ? m_Peer->GetInternalID() : netkit::kUnassignedSystemAddress;
}

NetworkManager* GetNetworkManagerPtr()
{
    return dynamic_cast<NetworkManager*>(GetGlobalManagerSlot(kNetworkManager));
}
