#include "Runtime/Networking/NetworkView.h"

#include <cstring>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Qorvax/BitstreamPacker.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The packer's maximum differences per kind of value.
const float kPositionDelta = 0.00001f;
const float kRotationDelta = 0.0001f;
const float kAnimationDelta = 0.01f;

void Log(NetworkLogLevel level, const std::string& text, int context)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->Log(level, text, context);
    else
        WriteNetworkLog(0, level, text, context);
}

// A missing module is reported once a run, not once a send round.
void LogMissingModuleOnce(bool& logged, const char* kind, int context)
{
    if (logged) return;
    logged = true;
    Log(kNetworkLogPlainError,
        FormatString("Network views cannot synchronize an observed %s: its module is not loaded. The view sends nothing.", kind),
        context);
}

void SerializeRigidbody(Rigidbody& body, BitstreamPacker& packer, int context)
{
    static bool s_Logged = false;
    IPhysics* physics = GetPhysicsModule();
    if (physics == nullptr)
    {
        LogMissingModuleOnce(s_Logged, "Rigidbody", context);
        return;
    }
    RigidbodyState state;
    physics->GetRigidbodyState(body, state);
    packer.SerializeVector3(state.position, kPositionDelta);
    packer.SerializeQuaternion(state.rotation, kRotationDelta);
    packer.SerializeVector3(state.velocity, kPositionDelta);
    packer.SerializeVector3(state.angularVelocity, kPositionDelta);
    if (packer.IsReading() && packer.GetSuccess()) physics->SetRigidbodyState(body, state);
}

void SerializeTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.SerializeVector3(position, kPositionDelta);
    packer.SerializeQuaternion(rotation, kRotationDelta);
    packer.SerializeVector3(scale, kPositionDelta);
    if (packer.IsReading() && packer.GetSuccess()) transform.SetLocalTRS(position, rotation, scale);
}

void SerializeAnimation(Animation& animation, BitstreamPacker& packer, int context)
{
    static bool s_Logged = false;
    IAnimationStateNetworkProvider* provider = GetAnimationStateNetworkProvider();
    if (provider == nullptr)
    {
        LogMissingModuleOnce(s_Logged, "Animation", context);
        return;
    }
    const size_t recordSize = IAnimationStateNetworkProvider::kStateRecordSize;
    const int count = provider->GetStateCount(animation);
    if (count <= 0) return;
    dynamic_array<uint8_t> records(size_t(count) * recordSize, kMemTempAlloc);
    const int written = provider->WriteStates(animation, records.data(), records.size(), count);
    for (int i = 0; i < written; ++i)
    {
        uint8_t* record = records.data() + size_t(i) * recordSize;
        float weight, time;
        std::memcpy(&weight, record + 4, sizeof(float));
        std::memcpy(&time, record + 8, sizeof(float));
        packer.SerializeBool(record[0]);
        packer.SerializeFloat(weight, kAnimationDelta);
        packer.SerializeFloat(time, kAnimationDelta);
        std::memcpy(record + 4, &weight, sizeof(float));
        std::memcpy(record + 8, &time, sizeof(float));
    }
    if (packer.IsReading() && packer.GetSuccess())
        provider->ReadStates(animation, records.data(), records.size(), written);
}

// The relay message to the proxy server for one proxied player: its header, then the state
// message as whole bytes.
void WriteRelayedState(netkit::BitStream& relay, const netkit::SystemAddress& player, const netkit::BitStream& state)
{
    relay.Reset();
    WriteRelayHeader(relay, player);
    relay.WriteBits(state.GetData(), (state.GetNumberOfBitsUsed() + 7) / 8 * 8, false);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

void NetworkView::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(NetworkView, Behaviour, &ProduceHelper<NetworkView>, false);
}

NetworkView::NetworkView(MemoryLabel label)
    : Behaviour(label), m_LastSentState(kMemNetwork), m_LastReceivedState(kMemNetwork)
{
}

void NetworkView::CleanupBeforeDestroy()
{
    // The batch deletion frees components on its own thread while the manager walks its lists.
    LeaveManagerLists();
    Super::CleanupBeforeDestroy();
}

void NetworkView::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        manager->AddToAllViews(*this);
        StampLoadedSceneViewID(m_ViewID, mode, uint32_t(manager->GetLevelPrefix()));
    }
}

void NetworkView::Reset()
{
    Super::Reset();
    if (GetObserved() == nullptr)
        if (GameObject* gameObject = GetGameObjectPtr()) m_Observed = PPtr<Component>(gameObject->QueryTransform());
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr) return;
    if (m_StateSynchronization != kNetworkStateSyncOff)
        manager->AddSynchronizedView(*this);
    else
        manager->AddNonSynchronizedView(*this);
}

void NetworkView::RemoveFromManager()
{
    GetManagerLink().RemoveFromList();
}

void NetworkView::SetStateSynchronization(int mode)
{
    m_StateSynchronization = mode;
    // The manager sends only the views of its synchronizing list.
    if (IsActiveAndEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

Component* NetworkView::GetObserved() const
{
    return dynamic_cast<Component*>(FindInstanceIDInMap(m_Observed.GetInstanceID()));
}

void NetworkView::SendState(const netkit::SystemAddress& address, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeer() == nullptr) return;
    std::vector<NetworkPlayerRecord> updates, initials;
    for (const NetworkPlayerRecord& player : manager->GetPlayerList())
    {
        const bool addressed = broadcast ? player.address != address : player.address == address;
        const bool grouped = manager->GetSendingGroupEnabled(player.address, m_Group);
        if (!(addressed && grouped) && !manager->IsClient()) continue;
        if (!IsInScope(player.initIndex)) continue;
        if (m_InitialStateSent.Contains(player.initIndex) && m_InitialStateSent.Get(player.initIndex))
            updates.push_back(player);
        else
            initials.push_back(player);
    }
    const bool delta = m_StateSynchronization == kNetworkStateSyncReliableDeltaCompressed;
    const char* broadcastText = broadcast ? "on" : "off";

    if (!updates.empty())
    {
        dynamic_array<uint8_t> newState(kMemNetwork);
        const bool wrote = delta ? Pack(m_Stream, &newState, m_LastSentState.data(), int(m_LastSentState.size()),
                                        kStateUpdateMessage)
                                 : Pack(m_Stream, nullptr, nullptr, 0, kStateUpdateMessage);
        if (wrote)
        {
            SendToPlayers(updates, delta ? netkit::kReliableOrdered : netkit::kUnreliableSequenced, false);
            Log(kNetworkLogFull,
                FormatString("Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                             m_ViewID.ToString().c_str()),
                GetInstanceID());
            m_LastSentState.swap(newState);
        }
    }

    if (!initials.empty())
    {
        dynamic_array<uint8_t> newState(kMemNetwork);
        Pack(m_Stream, delta ? &newState : nullptr, nullptr, 0, kInitialStateMessage);
        // A script that threw owes its players the initial state still.
        if (m_PackFailed) return;
        for (const NetworkPlayerRecord& player : initials)
            SetInitialStateSent(player.initIndex, true);
        SendToPlayers(initials, netkit::kReliableOrdered, true);
        Log(kNetworkLogFull,
            FormatString("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                         m_ViewID.ToString().c_str()),
            GetInstanceID());
        m_LastSentState.swap(newState);
    }
}

void NetworkView::SendToPlayers(const std::vector<NetworkPlayerRecord>& players,
                                netkit::PacketReliability reliability, bool initial)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    netkit::Peer* peer = manager->GetPeer();
    netkit::BitStream relay;
    for (const NetworkPlayerRecord& player : players)
    {
        if (player.proxied)
        {
            WriteRelayedState(relay, player.address, m_Stream);
            if (!peer->Send(relay, netkit::kHighPriority, reliability, 0, manager->GetProxyAddress(), false))
                Log(kNetworkLogError, initial ? "Failed to send relayed initial update" : "Failed to send relayed state update",
                    GetInstanceID());
            Log(kNetworkLogFull,
                FormatString(initial ? "Sending initial state relay message through proxy, destination is %s"
                                     : "Sending state update relay message through proxy, destination is %s",
                             player.address.ToString().c_str()),
                GetInstanceID());
        }
        else if (!peer->Send(m_Stream, netkit::kHighPriority, reliability, 0, player.address, false))
        {
            Log(kNetworkLogError, initial ? "Failed to send initial update" : "Failed to send state update",
                GetInstanceID());
        }
    }
}

bool NetworkView::Pack(netkit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previous,
                       int previousSize, int message)
{
    m_PackFailed = false;
    stream.Reset();
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetUseProxy() && manager->IsClient()) stream.Write(uint8_t(kProxyStateMarker));
    stream.Write(uint8_t(netkit::kMessageTimestamp));
    const netkit::Peer* peer = manager != nullptr ? manager->GetPeer() : nullptr;
    stream.Write(uint64_t(peer != nullptr ? peer->GetTime() : 0));
    stream.Write(uint8_t(message));
    if (!m_ViewID.Write(stream))
    {
        Log(kNetworkLogPlainError,
            FormatString("The view ID %s cannot travel: the view sends no state.", m_ViewID.ToString().c_str()),
            GetInstanceID());
        m_PackFailed = true;
        return false;
    }
    BitstreamPacker packer = newState != nullptr ? BitstreamPacker(stream, newState, previous, previousSize, false)
                                                 : BitstreamPacker(stream, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    if (!SerializeObserved(packer, info)) return false;
    if (newState != nullptr) newState->resize_uninitialized(size_t(packer.GetNewStatePosition()));
    return packer.HasChanged();
}

void NetworkView::Unpack(netkit::BitStream& stream, const NetworkMessageInfo& info, int message)
{
    const bool delta = m_StateSynchronization == kNetworkStateSyncReliableDeltaCompressed;
    if (message == kInitialStateMessage)
    {
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    }
    else if (message == kStateUpdateMessage && delta && !m_InitialStateReceived)
    {
        Log(kNetworkLogError,
            FormatString("Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                         "message.\n",
                         m_ViewID.ToString().c_str()),
            GetInstanceID());
        return;
    }

    dynamic_array<uint8_t> newState(kMemNetwork);
    BitstreamPacker packer = delta ? BitstreamPacker(stream, &newState, m_LastReceivedState.data(),
                                                     int(m_LastReceivedState.size()), true)
                                   : BitstreamPacker(stream, true);
    SerializeObserved(packer, info);
    if (!packer.GetSuccess())
    {
        // The values stay as they were, and so does the state the next update is compared with.
        Log(kNetworkLogError,
            FormatString("Received a truncated state update for view ID %s; the values were left as they were.",
                         m_ViewID.ToString().c_str()),
            GetInstanceID());
        return;
    }
    Log(kNetworkLogFull, FormatString("Received state update for view ID %s\n", m_ViewID.ToString().c_str()),
        GetInstanceID());
    if (delta) newState.resize_uninitialized(size_t(packer.GetNewStatePosition()));
    m_LastReceivedState.swap(newState);
}

bool NetworkView::SerializeObserved(BitstreamPacker& packer, const NetworkMessageInfo& info)
{
    Component* observed = GetObserved();
    if (observed == nullptr)
    {
        if (packer.IsReading())
            Log(kNetworkLogAlways,
                "Receiving state for an object whose network view exists but the observed object no longer exists",
                GetInstanceID());
        return false;
    }
    if (auto* body = dynamic_cast<Rigidbody*>(observed))
        SerializeRigidbody(*body, packer, GetInstanceID());
    else if (auto* transform = dynamic_cast<Transform*>(observed))
        SerializeTransform(*transform, packer);
    else if (auto* animation = dynamic_cast<Animation*>(observed))
        SerializeAnimation(*animation, packer, GetInstanceID());
    else if (dynamic_cast<QorvaxBehaviour*>(observed) != nullptr)
        return SerializeScript(*observed, packer, info);
    else
    {
        Log(kNetworkLogError,
            packer.IsReading()
                ? "Network View synchronization error. Received packet but the observed class is not supported as a "
                  "synchronization type"
                : FormatString("Network views cannot synchronize the observed %s: pack its state in a script's "
                               "OnSerializeNetworkView and observe that script.",
                               Object::GetClassName(*observed))
                      .c_str(),
            GetInstanceID());
        return false;
    }
    return true;
}

bool NetworkView::SerializeScript(Component& observed, BitstreamPacker& packer, const NetworkMessageInfo& info)
{
    auto& script = static_cast<QorvaxBehaviour&>(observed);
    GameObject* gameObject = script.GetGameObjectPtr();
    ScriptingObjectPtr instance = script.GetInstance();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || instance == nullptr) return false;
    const ScriptingMethodHandle method = script.GetMethod(kScriptMethodSerializeNetView);
    if (method.IsNull()) return false;
    ScriptingObjectPtr stream = ScriptingObjectNew(GetCoreScriptingClasses().bitStream);
    if (stream == nullptr) return false;

    ScriptingObjectSetNativeRecord(stream, &packer);
    ScriptingInvocation call(method);
    call.object = instance;
    call.logContext = script.GetInstanceID();
    call.AddObject(stream);
    NetworkMessageInfo argument = info;
    call.AddStruct(&argument);
    call.AdjustArgumentsToMatchMethod();
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    // A script that kept the stream finds it unbound.
    ScriptingObjectSetNativeRecord(stream, nullptr);
    if (exception != nullptr)
    {
        m_PackFailed = true;
        return false;
    }
    return true;
}

void NetworkView::SetScope(int initializationIndex, bool inScope)
{
    if (initializationIndex < 0) return;
    const char* state = inScope ? "in" : "out of";
    if (m_Scope.Contains(initializationIndex))
    {
        m_Scope.Set(initializationIndex, inScope);
        Log(kNetworkLogInfo,
            FormatString("Scope index %d is now %s scope for %s", initializationIndex, state,
                         m_ViewID.ToString().c_str()),
            GetInstanceID());
        return;
    }
    m_Scope.Resize(initializationIndex + 1, false);
    m_Scope.Set(initializationIndex, inScope);
    Log(kNetworkLogInfo,
        FormatString("New scope index %d is now %s scope for %s", initializationIndex, state,
                     m_ViewID.ToString().c_str()),
        GetInstanceID());
}

bool NetworkView::IsInScope(int initializationIndex)
{
    if (initializationIndex < 0) return false;
    if (m_Scope.Contains(initializationIndex)) return m_Scope.Get(initializationIndex);
    SetScope(initializationIndex, true);
    return true;
}

void NetworkView::SetInitialStateSent(int initializationIndex, bool sent)
{
    if (initializationIndex < 0) return;
    if (m_InitialStateSent.Contains(initializationIndex))
    {
        m_InitialStateSent.Set(initializationIndex, sent);
        Log(kNetworkLogInfo, FormatString("Initial state being sent to index %d", initializationIndex),
            GetInstanceID());
        return;
    }
    if (!sent) return;
    m_InitialStateSent.Resize(initializationIndex + 1, false);
    m_InitialStateSent.Set(initializationIndex, true);
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    Log(kNetworkLogFull,
        FormatString("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                     id.ToString().c_str()),
        GetInstanceID());
    m_OwnerAddress = netkit::SystemAddress(0, 0);
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (manager->IsViewIDMine(id))
            m_OwnerAddress = manager->GetInternalAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetPlayerAddress(manager->GetOwnerOfViewID(id));
        if (manager->GetInitializationIndexCount() > m_Scope.Size())
            m_Scope.Resize(manager->GetInitializationIndexCount(), true);
    }
    m_ViewID = id;
}

void NetworkView::ResetForDisconnect()
{
    m_InitialStateSent.Clear();
    m_OwnerAddress = netkit::SystemAddress(0, 0);
}
