#include "Runtime/Networking/Tests/NetworkScriptWorld.h"

#include <bit>
#include <map>

#include "Kits/NetKit/BitStream.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_SERIALIZE(network_test::TestNetworkView)

namespace network_test
{
namespace
{
// One yield, then the end.
class RPCRoutine : public qorvax::Iterator
{
public:
    bool MoveNext() override
    {
        if (state != 0) return false;
        state = 1;
        ScriptLines().push_back("Routine step");
        return true;
    }
    QORVAX_CLASS(RPCRoutine, qorvax::Iterator, "NetworkTests.dll", "NetworkTests", "RPCRoutine")
    {
        c.VirtualMethod("MoveNext", &RPCRoutine::MoveNext);
    }
};

void DeclareNetworkTestClasses()
{
    qorvax::ClassOf<RPCReceiver>();
    qorvax::ClassOf<SecondReceiver>();
    qorvax::ClassOf<RPCRoutine>();
}

std::map<std::string, std::function<void(qorvax::Object*)>>& Hooks()
{
    static std::map<std::string, std::function<void(qorvax::Object*)>> hooks;
    return hooks;
}

void Hear(qorvax::Object* self, const std::string& key, const std::string& line)
{
    ScriptLines().push_back(line);
    auto hook = Hooks().find(key);
    if (hook != Hooks().end() && hook->second) hook->second(self);
}

std::string DescribeID(const TovraEngine::NetworkViewID& id)
{
    return FormatString("%d/%d/%d", int(id.word0), int(id.word1), int(id.word2));
}
} // namespace

void TestNetworkView::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TestNetworkView, Behaviour, &ProduceHelper<TestNetworkView>, false);
}

void RegisterTestNetworkView()
{
    RegisterClassIDCallbacks(TestNetworkView::kClassID, &TestNetworkView::RegisterInClassRegistry, nullptr, nullptr,
                             nullptr);
}

void TestNetworkView::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        manager->AddToAllViews(*this);
        StampLoadedSceneViewID(viewID, mode, uint32_t(manager->GetLevelPrefix()));
    }
}

void TestNetworkView::CleanupBeforeDestroy()
{
    LeaveManagerLists();
    Super::CleanupBeforeDestroy();
}

void TestNetworkView::AddToManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr()) manager->AddNonSynchronizedView(*this);
}

void TestNetworkView::RemoveFromManager()
{
    GetManagerLink().RemoveFromList();
}

void TestNetworkView::Unpack(netkit::BitStream& stream, const NetworkMessageInfo& info, int message)
{
    unpacked.push_back({message, info, stream.GetNumberOfUnreadBits()});
}

std::vector<std::string>& ScriptLines()
{
    static std::vector<std::string> lines;
    return lines;
}

std::function<void(qorvax::Object*)>& ScriptHook(const std::string& name)
{
    return Hooks()[name];
}

void ClearScriptHooks()
{
    Hooks().clear();
}

std::string Describe(const TovraEngine::Vector3& v)
{
    return FormatString("(%g,%g,%g)", v.x, v.y, v.z);
}

std::string Describe(const TovraEngine::NetworkMessageInfo& info)
{
    return FormatString("t=%g sender=%d view=%s", info.timestamp, int(info.sender.index),
                        DescribeID(info.viewID).c_str());
}

void RPCReceiver::Awake()
{
    Hear(this, "Awake", "Awake");
}

void RPCReceiver::Hit(TovraEngine::Vector3 point, TovraEngine::NetworkMessageInfo info)
{
    Hear(this, "Hit", "Hit " + Describe(point) + " " + Describe(info));
}

void RPCReceiver::Count(int32_t value)
{
    Hear(this, "Count", "Count " + std::to_string(value));
}

void RPCReceiver::Everything(bool flag, int32_t number, float ratio, qorvax::String* text,
                             TovraEngine::NetworkPlayer player, TovraEngine::NetworkViewID id,
                             TovraEngine::Quaternion turn)
{
    Hear(this, "Everything",
         FormatString("Everything %d %d %g %s %d %s (%g,%g,%g,%g)", flag ? 1 : 0, int(number), ratio,
                      text != nullptr ? ("'" + qorvax::StringToUTF8(text) + "'").c_str() : "null",
                      int(player.index), DescribeID(id).c_str(), turn.x, turn.y, turn.z, turn.w));
}

void RPCReceiver::Ints(qorvax::Array<int32_t>* values)
{
    std::string line = "Ints";
    for (int32_t i = 0; values != nullptr && i < values->Length(); ++i)
        line += " " + std::to_string((*values)[i]);
    Hear(this, "Ints", line);
}

void RPCReceiver::Flags(qorvax::Array<bool>* values)
{
    std::string line = "Flags";
    for (int32_t i = 0; values != nullptr && i < values->Length(); ++i)
        line += " " + std::to_string(int(reinterpret_cast<const uint8_t*>(values->Data())[i]));
    Hear(this, "Flags", line);
}

void RPCReceiver::Points(qorvax::Array<TovraEngine::Vector3>* values)
{
    std::string line = "Points";
    for (int32_t i = 0; values != nullptr && i < values->Length(); ++i)
        line += " " + Describe((*values)[i]);
    Hear(this, "Points", line);
}

void RPCReceiver::Bytes(qorvax::Array<uint8_t>* values)
{
    std::string line = "Bytes";
    for (int32_t i = 0; values != nullptr && i < values->Length(); ++i)
        line += " " + std::to_string(int((*values)[i]));
    Hear(this, "Bytes", line);
}

void RPCReceiver::Names(qorvax::Array<qorvax::String*>*)
{
    Hear(this, "Names", "Names");
}

void RPCReceiver::Throws(int32_t value)
{
    Hear(this, "Throws", "Throws " + std::to_string(value));
    qorvax::RaiseInvalidOperation("the first receiver throws");
}

qorvax::IEnumerator* RPCReceiver::Routine()
{
    Hear(this, "Routine", "Routine");
    return qorvax::New<RPCRoutine>();
}

void RPCReceiver::NotRemote(int32_t value)
{
    Hear(this, "NotRemote", "NotRemote " + std::to_string(value));
}

void RPCReceiver::OnNetworkInstantiate(TovraEngine::NetworkMessageInfo info)
{
    Hear(this, "OnNetworkInstantiate", "OnNetworkInstantiate " + Describe(info));
}

void SecondReceiver::Hit(int32_t value)
{
    Hear(this, "Second.Hit", "Second.Hit " + std::to_string(value));
}

void SecondReceiver::Count(int32_t value)
{
    Hear(this, "Second.Count", "Second.Count " + std::to_string(value));
}

void SecondReceiver::Throws(int32_t value)
{
    Hear(this, "Second.Throws", "Second.Throws " + std::to_string(value));
}

void NetworkScriptFixture::SetUp()
{
    NetworkManagerFixture::SetUp();
    static const bool started = []
    {
        qorvax::Initialize("NetworkingTests");
        RegisterTovraEngineAssembly();
        qorvax::RegisterAssemblyDefinition("NetworkTests.dll", &DeclareNetworkTestClasses);
        InstallScriptingEngineSlots();
        if (GetGlobalManagerSlot(kDelayedCallManager) == nullptr)
            SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject,
                                                                      kCreateObjectDefault));
        return true;
    }();
    (void)started;
    m_Scripting = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Scripting->m_AssemblyNames = {"TovraEngine.dll", "NetworkTests.dll"};
    SetGlobalManagerSlot(kQorvaxManager, m_Scripting);
    m_Scripting->AwakeAfterLoad(0);
    ScriptLines().clear();
    ClearScriptHooks();
}

void NetworkScriptFixture::TearDown()
{
    ClearScriptHooks();
    // The copies the tests made, then what they made themselves.
    dynamic_array<int> gameObjects(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(GameObject::kClassID, gameObjects, 0);
    for (int id : gameObjects)
        if (auto* gameObject = dynamic_cast<GameObject*>(FindInstanceIDInMap(id)))
            if (std::string(gameObject->GetName()).find("(Clone)") != std::string::npos)
            {
                auto* transform = dynamic_cast<Transform*>(gameObject->QueryTransform());
                if (transform == nullptr || transform->GetParent() == nullptr) DestroyObjectWithChecks(gameObject, true);
            }
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it))
        {
            auto* component = dynamic_cast<Component*>(object);
            if (component == nullptr || component->GetGameObjectPtr() == nullptr)
                DestroyObjectWithChecks(object, true);
        }
    GetDelayedCallManager().ClearAll();
    SetGlobalManagerSlot(kQorvaxManager, nullptr);
    Object::DeleteObjectNow(m_Scripting);
    ScriptLines().clear();
    NetworkManagerFixture::TearDown();
}

GameObject& NetworkScriptFixture::NewGameObject(const char* name, bool persistent)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
    if (persistent)
    {
        gameObject->SetPersistent(true);
        gameObject->GetComponentAtIndex(0).SetPersistent(true);
    }
    m_Objects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

TestNetworkView& NetworkScriptFixture::AddView(GameObject& gameObject, const NetworkViewID& id, int group)
{
    auto* view = static_cast<TestNetworkView*>(
        Object::Produce(TestNetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    view->Reset();
    view->SetPersistent(gameObject.IsPersistent());
    view->viewID = id;
    view->group = group;
    gameObject.AddComponentNoAwake(view);
    view->AwakeAfterLoad(0);
    return *view;
}

QorvaxBehaviour& NetworkScriptFixture::AddScriptOfClass(GameObject& gameObject, qorvax::Class* klass)
{
    QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(klass));
    m_Objects.push_back(script->GetInstanceID());
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    behaviour->SetPersistent(gameObject.IsPersistent());
    gameObject.AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
    return *behaviour;
}

GameObject& NetworkScriptFixture::MakePrefab(const char* name, const GUID& guid, int childViews)
{
    GameObject& root = NewGameObject(name, true);
    AddView(root, NetworkViewID());
    AddScript<RPCReceiver>(root);
    GameObject& child = NewGameObject((std::string(name) + " child").c_str(), true);
    for (int i = 0; i < childViews; ++i)
        AddView(child, NetworkViewID());
    dynamic_cast<Transform*>(child.QueryTransform())->SetParent(dynamic_cast<Transform*>(root.QueryTransform()));
    m_Manager->GetAssetToPrefab()[guid] = PPtr<GameObject>(&root);
    return root;
}

void NetworkScriptFixture::RunDelayedCalls()
{
    GetDelayedCallManager().Update(DelayedCallModeStartOfFrame);
    GetDelayedCallManager().Update(DelayedCallModeFrame);
}

void WireBits::Bit(bool bit)
{
    if (bits % 8 == 0) bytes.push_back(0);
    if (bit) bytes.back() |= uint8_t(0x80u >> (bits % 8));
    ++bits;
}

void WireBits::Byte(uint8_t value)
{
    for (int i = 7; i >= 0; --i)
        Bit(((value >> i) & 1) != 0);
}

void WireBits::Int32(int32_t value)
{
    const uint32_t word = uint32_t(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        Byte(uint8_t(word >> shift));
}

void WireBits::Float(float value)
{
    Int32(std::bit_cast<int32_t>(value));
}

void WireBits::Field(uint32_t value, uint32_t count)
{
    for (uint32_t done = 0; done < count; done += 8)
    {
        const uint8_t byte = uint8_t(value >> done);
        const uint32_t take = count - done < 8 ? count - done : 8;
        for (int i = int(take) - 1; i >= 0; --i)
            Bit(((byte >> i) & 1) != 0);
    }
}

void WireBits::AllocatedID(uint32_t number)
{
    if (number < 16384)
    {
        Bit(false);
        Bit(true);
        Field(number, 14);
        return;
    }
    Bit(true);
    Bit(false);
    Bit(true);
    Field(number, 29);
}

void WireBits::SceneID(uint32_t prefix, uint32_t number)
{
    if (number < 1024 && prefix < 16)
    {
        Bit(false);
        Bit(false);
        Field(prefix, 4);
        Field(number, 10);
        return;
    }
    Bit(true);
    Bit(false);
    Bit(false);
    Field(prefix, 15);
    Field(number, 14);
}

void WireBits::Append(const WireBits& other)
{
    for (uint32_t i = 0; i < other.bits; ++i)
        Bit((other.bytes[i / 8] & (0x80u >> (i % 8))) != 0);
}

netkit::BitStream WireBits::Stream() const
{
    netkit::BitStream stream;
    stream.WriteBits(bytes.data(), bits, false);
    return stream;
}

std::string WireBits::Text() const
{
    std::string text;
    for (uint32_t i = 0; i < bits; ++i)
        text += (bytes[i / 8] & (0x80u >> (i % 8))) != 0 ? '1' : '0';
    return text;
}

WireBits InstantiatePayload(int32_t group, const GUID& guid, uint8_t component, const float position[3],
                            const float rotation[4], int32_t count, const std::vector<uint32_t>& allocatedIDs)
{
    WireBits payload;
    payload.Int32(group);
    for (uint32_t word : guid.data)
        payload.Int32(int32_t(word));
    payload.Byte(component);
    for (int i = 0; i < 3; ++i)
        payload.Float(position[i]);
    for (int i = 0; i < 4; ++i)
        payload.Float(rotation[i]);
    payload.Int32(count);
    for (uint32_t id : allocatedIDs)
        payload.AllocatedID(id);
    return payload;
}

} // namespace network_test
