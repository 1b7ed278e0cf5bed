// What the remote procedure calls hand a network manager from peers: the engine's instantiate,
// destroy and view-ID batch procedures and script RPCs of every parameter type, framed here from
// the input, beside raw packets (the buffer removal 130, state messages, player introductions). A
// server (its peer on 127.0.0.1) and a client that has reached its server, each with a game object
// holding a view and a script, and a prefab of two views. Arrays never hold more elements than the
// input had bytes, and no player keeps more buffered calls than its bound.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "Kits/NetKit/Packet.h"
#include "Kits/NetKit/RPCFrame.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Networking.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Runtime/Core/Guid.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/INetworkView.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace network_rpc_payloads_fuzz
{
// A network view as the manager sees one, with an ID its copies keep.
class FuzzNetworkView : public Behaviour, public INetworkView
{
    DECLARE_OBJECT_CLASS(FuzzNetworkView, Behaviour, 326, "FuzzNetworkView")
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FuzzNetworkView(MemoryLabel label) : Behaviour(label) {}

    void AwakeAfterLoad(int mode) override
    {
        Super::AwakeAfterLoad(mode);
        if (NetworkManager* manager = GetNetworkManagerPtr()) manager->AddToAllViews(*this);
    }
    void CleanupBeforeDestroy() override
    {
        LeaveManagerLists();
        Super::CleanupBeforeDestroy();
    }
    void AddToManager() override
    {
        if (NetworkManager* manager = GetNetworkManagerPtr()) manager->AddNonSynchronizedView(*this);
    }
    void RemoveFromManager() override { GetManagerLink().RemoveFromList(); }

    int GetGroup() const override { return 0; }
    netkit::SystemAddress GetOwnerAddress() const override { return netkit::SystemAddress(0, 0); }
    void SendState(const netkit::SystemAddress&, bool) override {}
    void SetInitialStateSent(int, bool) override {}
    void SetScope(int, bool) override {}
    void ResetForDisconnect() override {}
    NetworkViewID GetViewID() const override { return viewID; }
    void SetViewID(const NetworkViewID& id) override { viewID = id; }
    void Unpack(netkit::BitStream&, const NetworkMessageInfo&, int) override {}
    Tovra::Component* GetViewComponent() override { return this; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(viewID, "m_ViewID");
    }

    NetworkViewID viewID;
};

size_t& InputSize()
{
    static size_t size = 0;
    return size;
}

template <class T> void CheckLength(qorvax::Array<T>* values)
{
    if (values != nullptr && size_t(values->Length()) > InputSize()) std::abort();
}

class FuzzReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    void Everything(bool, int32_t, float, qorvax::String*, TovraEngine::NetworkPlayer, TovraEngine::NetworkViewID,
                    TovraEngine::Quaternion, TovraEngine::Vector3, TovraEngine::NetworkMessageInfo)
    {
    }
    void Ints(qorvax::Array<int32_t>* values) { CheckLength(values); }
    void Flags(qorvax::Array<bool>* values) { CheckLength(values); }
    void Points(qorvax::Array<TovraEngine::Vector3>* values) { CheckLength(values); }
    void Turns(qorvax::Array<TovraEngine::Quaternion>* values) { CheckLength(values); }
    void Views(qorvax::Array<TovraEngine::NetworkViewID>* values) { CheckLength(values); }
    void Bytes(qorvax::Array<uint8_t>* values) { CheckLength(values); }
    void Names(qorvax::Array<qorvax::String*>*) { std::abort(); } // string arrays are refused
    void NotRemote(int32_t) { std::abort(); }                   // only marked methods run
    void OnNetworkInstantiate(TovraEngine::NetworkMessageInfo) {}

    QORVAX_CLASS(FuzzReceiver, TovraEngine::QorvaxBehaviour, "NetworkFuzz.dll", "NetworkFuzz", "FuzzReceiver")
    {
        const auto rpc = qorvax::type<TovraEngine::RPC>;
        c.Method("Everything", &FuzzReceiver::Everything).Attribute(rpc);
        c.Method("Ints", &FuzzReceiver::Ints).Attribute(rpc);
        c.Method("Flags", &FuzzReceiver::Flags).Attribute(rpc);
        c.Method("Points", &FuzzReceiver::Points).Attribute(rpc);
        c.Method("Turns", &FuzzReceiver::Turns).Attribute(rpc);
        c.Method("Views", &FuzzReceiver::Views).Attribute(rpc);
        c.Method("Bytes", &FuzzReceiver::Bytes).Attribute(rpc);
        c.Method("Names", &FuzzReceiver::Names).Attribute(rpc);
        c.Method("NotRemote", &FuzzReceiver::NotRemote);
        c.Method("OnNetworkInstantiate", &FuzzReceiver::OnNetworkInstantiate);
    }
};

void DeclareClasses()
{
    qorvax::ClassOf<FuzzReceiver>();
}

// The names an RPC chunk picks from.
const char* const kNames[] = {"__RPCNetworkInstantiate", "__RPCNetworkDestroy", "__RPCRequestViewIDBatch",
                              "__RPCReceiveViewIDBatch", "Everything", "Ints", "Flags", "Points", "Turns", "Views",
                              "Bytes", "Names", "NotRemote", "OnNetworkInstantiate"};
const GUID kPrefabGUID = {{0x11, 0x22, 0x33, 0x44}};

int Silence(int, const char*, va_list)
{
    return 0;
}

netkit::SystemAddress Sender(uint8_t selector)
{
    // The client's server (a player of the server) and another system.
    return netkit::SystemAddress(0x0100007fu, uint16_t(selector & 1 ? 4001 : 4000));
}

void Deliver(NetworkManager& manager, const uint8_t* bytes, size_t size, const netkit::SystemAddress& sender)
{
    auto packet = netkit::Packet::Make(bytes, uint32_t(size), sender, netkit::PeerGUID{uint64_t(sender.port)});
    manager.ProcessPacket(*packet);
}

GameObject& NewGameObject(const char* name)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
    gameObject->SetPersistent(true);
    gameObject->GetComponentAtIndex(0).SetPersistent(true);
    return *gameObject;
}

void AddView(GameObject& gameObject, const NetworkViewID& id)
{
    auto* view = static_cast<FuzzNetworkView*>(
        Object::Produce(FuzzNetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    view->Reset();
    view->SetPersistent(true);
    view->viewID = id;
    gameObject.AddComponentNoAwake(view);
    view->AwakeAfterLoad(0);
}

void AddScript(GameObject& gameObject)
{
    QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<FuzzReceiver>()));
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    behaviour->SetPersistent(true);
    gameObject.AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
}

// A game object the manager's calls reach: an allocated view 5 and a scene view 1, then a script.
int MakeTarget()
{
    GameObject& target = NewGameObject("Target");
    AddView(target, NetworkViewID(0, 5, kAllocatedViewID));
    AddView(target, NetworkViewID(0, 1, kSceneViewID));
    AddScript(target);
    return target.GetInstanceID();
}

struct World
{
    NetworkManager* managers[2] = {};
    int targets[2] = {};
};

World& StartOnce()
{
    static World world = []
    {
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterClassIDCallbacks(FuzzNetworkView::kClassID, &FuzzNetworkView::RegisterInClassRegistry, nullptr,
                                 nullptr, nullptr);
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        InitializeGlobalManagerSlots();
        RegisterTovraEngineAssembly();
        qorvax::RegisterAssemblyDefinition("NetworkFuzz.dll", &DeclareClasses);
        static const char* const arguments[] = {""};
        QorvaxInitializeRuntime("/tmp", "/tmp", 1, arguments);
        auto* scripting = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        scripting->m_AssemblyNames = {"TovraEngine.dll", "NetworkFuzz.dll"};
        SetGlobalManagerSlot(kQorvaxManager, scripting);
        scripting->AwakeAfterLoad(0);
        if (GetGlobalManagerSlot(kDelayedCallManager) == nullptr)
            SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject,
                                                                      kCreateObjectDefault));
        if (GetGlobalManagerSlot(kTimeManager) == nullptr)
        {
            auto* time = static_cast<TimeManager*>(
                Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            time->Reset();
            SetGlobalManagerSlot(kTimeManager, time);
        }
        // The script's RPC names are known before either manager exists, so both register them.
        AcquireQorvaxScriptCache(scripting_detail::Engine(qorvax::ClassOf<FuzzReceiver>()));

        // The prefab belongs to no manager's views.
        GameObject& prefab = NewGameObject("Prefab");
        AddView(prefab, NetworkViewID());
        AddScript(prefab);
        GameObject& child = NewGameObject("Prefab child");
        AddView(child, NetworkViewID());
        dynamic_cast<Transform*>(child.QueryTransform())->SetParent(dynamic_cast<Transform*>(prefab.QueryTransform()));

        World made;
        for (int server = 0; server < 2; ++server)
        {
            auto* manager = new NetworkManager(kMemBaseObject);
            manager->SetBindAddress("127.0.0.1");
            if (server == 1 && !manager->InitializeServer(8, 0, "")) std::abort();
            manager->GetAssetToPrefab()[kPrefabGUID] = PPtr<GameObject>(&prefab);
            made.managers[server] = manager;
        }
        return made;
    }();
    return world;
}

NetworkManager& Use(World& world, bool server)
{
    NetworkManager& manager = *world.managers[server ? 1 : 0];
    SetGlobalManagerSlot(kNetworkManager, &manager);
    if (!server && !manager.IsClient())
    {
        // The client's server accepts the connection and hands out player 1 with batches 1 and 2.
        const uint8_t accepted[] = {14};
        Deliver(manager, accepted, sizeof(accepted), Sender(0));
        const uint8_t setPlayerID[] = {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50,
                                       0,   0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2};
        Deliver(manager, setPlayerID, sizeof(setPlayerID), Sender(0));
        if (!manager.IsClient()) std::abort();
    }
    int& target = world.targets[server ? 1 : 0];
    if (target == 0 || FindInstanceIDInMap(target) == nullptr) target = MakeTarget();
    return manager;
}

// Runs the delayed destruction and takes every copy away, so that each input starts alike.
void Settle()
{
    GetDelayedCallManager().Update(DelayedCallModeStartOfFrame);
    GetDelayedCallManager().Update(DelayedCallModeFrame);
    dynamic_array<int> gameObjects(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(GameObject::kClassID, gameObjects, 0);
    for (int id : gameObjects)
        if (auto* gameObject = dynamic_cast<GameObject*>(FindInstanceIDInMap(id)))
            if (std::string(gameObject->GetName()).find("(Clone)") != std::string::npos)
            {
                auto* transform = dynamic_cast<Transform*>(gameObject->QueryTransform());
                if (transform == nullptr || transform->GetParent() == nullptr) DestroyObjectWithChecks(gameObject, true);
            }
}
} // namespace network_rpc_payloads_fuzz

IMPLEMENT_OBJECT_SERIALIZE(network_rpc_payloads_fuzz::FuzzNetworkView)

void network_rpc_payloads_fuzz::FuzzNetworkView::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(FuzzNetworkView, Behaviour, &ProduceHelper<FuzzNetworkView>, false);
}

// Byte 0 picks the server or the client. Then chunks: a header byte (bit 0: the sender; bit 1: an
// RPC framed here rather than a raw packet; bit 2: the RPC's timestamp; bits 3 to 7: its name), a
// length byte and that many bytes (the RPC's parameters or the packet).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace network_rpc_payloads_fuzz;
    World& world = StartOnce();
    SetConsoleCallback(&Silence);
    if (size < 1) return 0;
    InputSize() = size;
    const bool server = (data[0] & 1) != 0;
    NetworkManager& manager = Use(world, server);
    for (size_t at = 1; at + 2 <= size;)
    {
        const uint8_t header = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        const netkit::SystemAddress sender = Sender(header);
        if ((header & 2) == 0)
        {
            Deliver(manager, bytes, length, sender);
            continue;
        }
        netkit::BitStream parameters;
        if (length > 0) parameters.WriteBits(bytes, uint32_t(length * 8), false);
        const uint64_t timestamp = 1500;
        netkit::BitStream frame;
        const char* name = kNames[(header >> 3) % (sizeof(kNames) / sizeof(kNames[0]))];
        if (!netkit::WriteRPCFrame(frame, name, &parameters, (header & 4) != 0 ? &timestamp : nullptr)) std::abort();
        Deliver(manager, frame.GetData(), frame.GetNumberOfBytesUsed(), sender);
    }
    Settle();

    // Calls are kept on a server only, within each player's bound.
    const std::list<BufferedRPC>& buffer = manager.GetRPCBuffer();
    if (!manager.IsServer() && !buffer.empty()) std::abort();
    for (int player = -1; player <= 2; ++player)
    {
        size_t kept = 0;
        for (const BufferedRPC& record : buffer)
            if (record.playerID == player) ++kept;
        if (kept > size_t(kMaxBufferedRPCsPerPlayer)) std::abort();
    }
    if (manager.GetPlayerCount() > (server ? 2 : 1)) std::abort();
    return 0;
}
