#pragma once
// Scripts and views for the RPC and instantiation tests: a network view component of the tests'
// own (the manager reaches views only through INetworkView), script classes with remote calls
// ("NetworkTests.dll") that record what they receive, and a fixture with a ready scripting manager.
#include <functional>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Networking.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Runtime/Core/Guid.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"

class QorvaxManager;

namespace network_test
{

// A network view as the tests need one: its ID (stored, so copies keep it), group and owner, the
// manager's lists joined as a view joins them, and the state messages it was handed.
class TestNetworkView : public Behaviour, public INetworkView
{
    // A class ID the engine leaves free, below the registry's limit so that derivation tests know it.
    DECLARE_OBJECT_CLASS(TestNetworkView, Behaviour, 326, "TestNetworkView")
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestNetworkView(MemoryLabel label) : Behaviour(label) {}

    void AwakeAfterLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int GetGroup() const override { return group; }
    netkit::SystemAddress GetOwnerAddress() const override { return owner; }
    void SendState(const netkit::SystemAddress&, bool) override {}
    void SetInitialStateSent(int, bool) override {}
    void SetScope(int, bool) override {}
    void ResetForDisconnect() override {}
    NetworkViewID GetViewID() const override { return viewID; }
    void SetViewID(const NetworkViewID& id) override
    {
        viewID = id;
        ++assignments;
    }
    void Unpack(netkit::BitStream& stream, const NetworkMessageInfo& info, int message) override;
    Tovra::Component* GetViewComponent() override { return this; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(viewID, "m_ViewID");
    }

    NetworkViewID viewID;
    int group = 0;
    netkit::SystemAddress owner = netkit::SystemAddress(0, 0);
    int assignments = 0;
    struct Unpacked
    {
        int message;
        NetworkMessageInfo info;
        uint32_t unreadBits;
    };
    std::vector<Unpacked> unpacked;
};

// What the scripts heard, in order.
std::vector<std::string>& ScriptLines();
// Runs when a script named by the key records its line (Awake, OnNetworkInstantiate).
std::function<void(qorvax::Object*)>& ScriptHook(const std::string& name);
void ClearScriptHooks();

std::string Describe(const TovraEngine::Vector3& v);
std::string Describe(const TovraEngine::NetworkMessageInfo& info);

class RPCReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    void Awake();
    void Hit(TovraEngine::Vector3 point, TovraEngine::NetworkMessageInfo info);
    void Count(int32_t value);
    void Everything(bool flag, int32_t number, float ratio, qorvax::String* text, TovraEngine::NetworkPlayer player,
                    TovraEngine::NetworkViewID id, TovraEngine::Quaternion turn);
    void Ints(qorvax::Array<int32_t>* values);
    void Flags(qorvax::Array<bool>* values);
    void Points(qorvax::Array<TovraEngine::Vector3>* values);
    void Bytes(qorvax::Array<uint8_t>* values);
    void Names(qorvax::Array<qorvax::String*>* values);
    void Throws(int32_t value);
    qorvax::IEnumerator* Routine();
    void NotRemote(int32_t value);
    void OnNetworkInstantiate(TovraEngine::NetworkMessageInfo info);

    QORVAX_CLASS(RPCReceiver, TovraEngine::QorvaxBehaviour, "NetworkTests.dll", "NetworkTests", "RPCReceiver")
    {
        const auto rpc = qorvax::type<TovraEngine::RPC>;
        c.Method("Awake", &RPCReceiver::Awake);
        c.Method("Hit", &RPCReceiver::Hit).Attribute(rpc);
        c.Method("Count", &RPCReceiver::Count).Attribute(rpc);
        c.Method("Everything", &RPCReceiver::Everything).Attribute(rpc);
        c.Method("Ints", &RPCReceiver::Ints).Attribute(rpc);
        c.Method("Flags", &RPCReceiver::Flags).Attribute(rpc);
        c.Method("Points", &RPCReceiver::Points).Attribute(rpc);
        c.Method("Bytes", &RPCReceiver::Bytes).Attribute(rpc);
        c.Method("Names", &RPCReceiver::Names).Attribute(rpc);
        c.Method("Throws", &RPCReceiver::Throws).Attribute(rpc);
        c.Method("Routine", &RPCReceiver::Routine).Attribute(rpc);
        c.Method("NotRemote", &RPCReceiver::NotRemote);
        c.Method("OnNetworkInstantiate", &RPCReceiver::OnNetworkInstantiate);
    }
};

// A second script with some of the same names, taking other parameters.
class SecondReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    void Hit(int32_t value);
    void Count(int32_t value);
    void Throws(int32_t value);

    QORVAX_CLASS(SecondReceiver, TovraEngine::QorvaxBehaviour, "NetworkTests.dll", "NetworkTests", "SecondReceiver")
    {
        const auto rpc = qorvax::type<TovraEngine::RPC>;
        c.Method("Hit", &SecondReceiver::Hit).Attribute(rpc);
        c.Method("Count", &SecondReceiver::Count).Attribute(rpc);
        c.Method("Throws", &SecondReceiver::Throws).Attribute(rpc);
    }
};

// Adds the view class to the class list, before the classes are registered.
void RegisterTestNetworkView();

// The network manager's fixture with scripts: a ready scripting manager over the engine's assembly
// and "NetworkTests.dll", and helpers that make game objects, views, scripts and prefabs.
class NetworkScriptFixture : public NetworkManagerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& NewGameObject(const char* name, bool persistent = false);
    TestNetworkView& AddView(GameObject& gameObject, const NetworkViewID& id, int group = 0);
    template <class Script> QorvaxBehaviour& AddScript(GameObject& gameObject)
    {
        return AddScriptOfClass(gameObject, qorvax::ClassOf<Script>());
    }
    QorvaxBehaviour& AddScriptOfClass(GameObject& gameObject, qorvax::Class* klass);
    // A persistent prefab named `name` under `guid` in the manager's map: a root with a view and
    // an RPCReceiver, and a child with `childViews` views.
    GameObject& MakePrefab(const char* name, const GUID& guid, int childViews);
    // Runs a frame's delayed calls (destruction, coroutines).
    void RunDelayedCalls();

    QorvaxManager* m_Scripting = nullptr;
    std::vector<int> m_Objects;
};

// Bits as the tests write them from the layouts, most significant first within each byte.
struct WireBits
{
    void Bit(bool bit);
    void Byte(uint8_t value);
    void Int32(int32_t value);
    void Float(float value);
    // A view-ID field: the value's bytes from the least significant, whole bytes as 8 bits, then
    // the low bits of the next.
    void Field(uint32_t value, uint32_t bits);
    void AllocatedID(uint32_t number);
    void SceneID(uint32_t prefix, uint32_t number);
    void Append(const WireBits& other);
    // The bits as a stream (exactly `bits` of them).
    netkit::BitStream Stream() const;
    std::string Text() const; // "0101..."

    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
};

// The payload of "__RPCNetworkInstantiate", written by the test from its layout.
WireBits InstantiatePayload(int32_t group, const GUID& guid, uint8_t component, const float position[3],
                            const float rotation[4], int32_t count, const std::vector<uint32_t>& allocatedIDs);

} // namespace network_test
