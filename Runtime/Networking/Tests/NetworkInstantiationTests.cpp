// Network instantiation from a payload the tests write, and the engine's instantiate and destroy
// procedures between a server and its players.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

using namespace network_test;

namespace
{
const GUID kShipGUID = {{0x11, 0x22, 0x33, 0x80000044u}};
const float kPlace[3] = {1.0f, 2.0f, -3.0f};
const float kTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const netkit::SystemAddress kSomeone(0x0100007fu, 7);

int CountGameObjects()
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(GameObject::kClassID, ids, 0);
    return int(ids.size());
}

// The views of a copy depth first: the root's, then its child's.
std::vector<TestNetworkView*> ViewsOf(GameObject& root)
{
    std::vector<TestNetworkView*> views;
    auto add = [&](GameObject& gameObject)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (auto* view = dynamic_cast<TestNetworkView*>(&gameObject.GetComponentAtIndex(i))) views.push_back(view);
    };
    add(root);
    auto* transform = dynamic_cast<Transform*>(root.QueryTransform());
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        add(*transform->GetChild(i).GetGameObjectPtr());
    return views;
}

GameObject* GameObjectOfCopy(int id)
{
    Object* copy = FindInstanceIDInMap(id);
    if (auto* gameObject = dynamic_cast<GameObject*>(copy)) return gameObject;
    auto* component = dynamic_cast<Component*>(copy);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

class NetworkInstantiation : public NetworkScriptFixture
{
protected:
    void SetUp() override
    {
        NetworkScriptFixture::SetUp();
        m_Prefab = &MakePrefab("Ship", kShipGUID, 2); // three views
        ScriptLines().clear();
    }

    int Instantiate(const WireBits& payload, uint64_t timestamp = 0)
    {
        netkit::BitStream stream = payload.Stream();
        return m_Manager->Instantiate(stream, kSomeone, timestamp);
    }

    GameObject* m_Prefab = nullptr;
};
} // namespace

TEST_F(NetworkInstantiation, ViewsTakeThePayloadsIDsDepthFirstAndAMismatchIsLoggedWithTheCopyKept)
{
    struct Case
    {
        std::vector<uint32_t> ids;
        std::vector<NetworkViewID> assigned; // of the copy's three views
        bool mismatch;
    };
    const NetworkViewID none;
    const Case cases[] = {
        {{10, 11}, {{0, 10, 0}, {0, 11, 0}, none}, true},
        {{10, 11, 12, 13}, {{0, 10, 0}, {0, 11, 0}, {0, 12, 0}}, true},
        {{10, 11, 12}, {{0, 10, 0}, {0, 11, 0}, {0, 12, 0}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ids.size());
        m_Log.Clear();
        const int copy = Instantiate(InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, int32_t(c.ids.size()), c.ids));
        ASSERT_NE(copy, 0);
        GameObject* root = GameObjectOfCopy(copy);
        ASSERT_NE(root, nullptr);
        const std::vector<TestNetworkView*> views = ViewsOf(*root);
        ASSERT_EQ(views.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(views[i]->GetViewID(), c.assigned[i]) << i;
        EXPECT_EQ(views[2]->assignments, c.assigned[2].IsUnassigned() ? 0 : 1);
        EXPECT_EQ(m_Log.CountErrors("Network.Instantiate received non-matching number of view id's as contained in prefab"),
                  c.mismatch ? 1 : 0);
        DestroyObjectWithChecks(root, true);
    }
}

TEST_F(NetworkInstantiation, TheCopyWakesWithItsIDsThenItsScriptsHearOfTheInstantiation)
{
    std::string idAtAwake;
    ScriptHook("Awake") = [&](qorvax::Object* self)
    {
        auto* script = dynamic_cast<QorvaxBehaviour*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(self)));
        ASSERT_NE(script, nullptr);
        const std::vector<TestNetworkView*> views = ViewsOf(*script->GetGameObjectPtr());
        ASSERT_FALSE(views.empty());
        idAtAwake = views[0]->GetViewID().ToString();
    };
    const int copy =
        Instantiate(InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, 3, {10, 11, 12}), /*timestamp*/ 1500);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(idAtAwake, "AllocatedID: 10");
    // 1500 ms of the sender's time are 1.5 s; the sender is no player here.
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Awake", "OnNetworkInstantiate t=1.5 sender=-1 view=0/0/0"}));

    auto* root = dynamic_cast<GameObject*>(FindInstanceIDInMap(copy));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Ship(Clone)");
    auto* transform = dynamic_cast<Transform*>(root->QueryTransform());
    EXPECT_EQ(transform->GetPosition(), Vector3f(1.0f, 2.0f, -3.0f));
    EXPECT_EQ(transform->GetChildrenCount(), 1);
    // The copy's views are the manager's.
    EXPECT_EQ(m_Manager->FindView(NetworkViewID(0, 12, kAllocatedViewID)), ViewsOf(*root)[2]);
}

TEST_F(NetworkInstantiation, AComponentIndexCopiesThatComponentsObjectWithinTheComponentCount)
{
    const int components = m_Prefab->GetComponentCount();
    const int before = CountGameObjects();
    // Index 1 is the root's view: the copy is that component, of a whole copy of the hierarchy.
    const int copy = Instantiate(InstantiatePayload(0, kShipGUID, 1, kPlace, kTurn, 3, {10, 11, 12}));
    ASSERT_NE(copy, 0);
    auto* view = dynamic_cast<TestNetworkView*>(FindInstanceIDInMap(copy));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewID(), NetworkViewID(0, 10, kAllocatedViewID));
    EXPECT_EQ(CountGameObjects(), before + 2);

    EXPECT_EQ(Instantiate(InstantiatePayload(0, kShipGUID, uint8_t(components), kPlace, kTurn, 3, {20, 21, 22})), 0);
    EXPECT_EQ(m_Log.CountErrors("Network.Instantiate component index is out of bounds."), 1);
    EXPECT_EQ(CountGameObjects(), before + 2);
}

TEST_F(NetworkInstantiation, ABadPayloadIsLoggedAndMakesNothing)
{
    const float nowhere[3] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    const GUID unknown = {{1, 2, 3, 4}};
    WireBits cut = InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, 3, {10, 11, 12});
    cut.bytes.resize(20);
    cut.bits = 160;
    GUID gone = {{9, 9, 9, 9}};
    m_Manager->GetAssetToPrefab()[gone] = PPtr<GameObject>(123456789);
    struct Case
    {
        WireBits payload;
        const char* error;
    };
    const Case cases[] = {
        {InstantiatePayload(0, unknown, 255, kPlace, kTurn, 3, {10, 11, 12}),
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"},
        {InstantiatePayload(0, gone, 255, kPlace, kTurn, 3, {10, 11, 12}),
         "Network.Instantiate sent component but found asset is not a prefab."},
        {cut, "its payload is shorter than its layout"},
        // At most the prefab's three views and one batch of 50.
        {InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, 54, {10, 11, 12}),
         "names 54 view IDs for a prefab of 3 network views"},
        {InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, -1, {}), "names -1 view IDs"},
        {InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, 3, {10, 11}), "names 3 view IDs"},
        {InstantiatePayload(0, kShipGUID, 255, nowhere, kTurn, 3, {10, 11, 12}), "its payload is not a finite place"},
    };
    const int before = CountGameObjects();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        m_Log.Clear();
        EXPECT_EQ(Instantiate(c.payload), 0);
        EXPECT_EQ(m_Log.CountErrors(c.error), 1);
        EXPECT_EQ(CountGameObjects(), before);
    }
    EXPECT_TRUE(ScriptLines().empty());

    // Enough bits for the count, but an ID that cannot be read.
    WireBits torn = InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, 1, {});
    for (const char* bit = "1110000000000000"; *bit != '\0'; ++bit)
        torn.Bit(*bit == '1');
    m_Log.Clear();
    EXPECT_EQ(Instantiate(torn), 0);
    EXPECT_EQ(m_Log.CountErrors("its view IDs cannot be read"), 1);
}

TEST_F(NetworkInstantiation, AScriptWithoutItsInstanceIsReportedByItsGameObject)
{
    const GUID guid = {{5, 5, 5, 5}};
    GameObject& broken = NewGameObject("Broken", true);
    auto* empty = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    empty->Reset();
    empty->SetPersistent(true);
    broken.AddComponentNoAwake(empty);
    m_Manager->GetAssetToPrefab()[guid] = PPtr<GameObject>(&broken);
    EXPECT_NE(Instantiate(InstantiatePayload(0, guid, 255, kPlace, kTurn, 0, {})), 0);
    EXPECT_EQ(m_Log.CountErrors("Network instantiated object, Broken(Clone), has a missing script component attached"),
              1);
}

namespace
{
// The server with two players, A and B; a marker call on view 3 tells B's calls apart.
class NetworkInstantiationSessions : public NetworkScriptFixture
{
protected:
    void SetUp() override
    {
        NetworkScriptFixture::SetUp();
        MakePrefab("Ship", kShipGUID, 1);
        m_Port = StartServer();
        GameObject& marker = NewGameObject("Marker");
        AddView(marker, NetworkViewID(0, 3, kAllocatedViewID));
        AddScript<RPCReceiver>(marker);
        m_A = JoinServer(m_Port);
        m_B = JoinServer(m_Port);
        ScriptLines().clear();
    }
    void TearDown() override
    {
        m_A.reset();
        m_B.reset();
        NetworkScriptFixture::TearDown();
    }

    static bool Send(ScriptedPeer& from, const char* name, const WireBits& parameters)
    {
        return from.SendRPC(name, parameters.Stream());
    }

    // A's marker, and the calls B hears up to it, by name.
    std::vector<std::string> HeardByBUpToAMarker(std::vector<std::vector<uint8_t>>* parameters = nullptr)
    {
        WireBits marker;
        marker.AllocatedID(3);
        marker.Field(1, 3);
        marker.Int32(-1);
        EXPECT_TRUE(Send(*m_A, "Count", marker));
        std::vector<std::string> names;
        for (;;)
        {
            netkit::RPCFrame frame;
            std::vector<uint8_t> bytes;
            if (!m_B->WaitForRPC(frame, bytes)) break;
            if (frame.name == "Count" && bytes == marker.bytes) break;
            names.push_back(frame.name);
            if (parameters != nullptr) parameters->push_back(bytes);
        }
        return names;
    }

    uint16_t m_Port = 0;
    std::unique_ptr<ScriptedPeer> m_A, m_B;
};

WireBits DestroyPayload(uint32_t view)
{
    WireBits bits;
    bits.AllocatedID(view);
    return bits;
}
} // namespace

TEST_F(NetworkInstantiationSessions, AnInstantiationIsMadeRelayedToTheOthersAndBuffered)
{
    const WireBits payload = InstantiatePayload(0, kShipGUID, 255, kPlace, kTurn, 2, {10, 11});
    ASSERT_TRUE(Send(*m_A, "__RPCNetworkInstantiate", payload));
    std::vector<std::vector<uint8_t>> parameters;
    EXPECT_EQ(HeardByBUpToAMarker(&parameters), (std::vector<std::string>{"__RPCNetworkInstantiate"}));
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0], payload.bytes);
    // The sender is player 1 by the time its scripts hear of it.
    EXPECT_EQ(ScriptLines()[1], "OnNetworkInstantiate t=0 sender=1 view=0/0/0");
    EXPECT_NE(m_Manager->FindView(NetworkViewID(0, 11, kAllocatedViewID)), nullptr);
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    const BufferedRPC& record = m_Manager->GetRPCBuffer().front();
    EXPECT_EQ(record.name, "__RPCNetworkInstantiate");
    EXPECT_TRUE(record.viewID.IsUnassigned());
    EXPECT_EQ(record.playerID, 1);
}

TEST_F(NetworkInstantiationSessions, AnIgnoredOrFailedInstantiationIsNeitherRelayedNorBuffered)
{
    m_Manager->SetDebugLevel(1);
    ASSERT_TRUE(m_Manager->SetReceivingEnabled(1, 2, false));
    ASSERT_TRUE(Send(*m_A, "__RPCNetworkInstantiate", InstantiatePayload(2, kShipGUID, 255, kPlace, kTurn, 2, {10, 11})));
    const GUID unknown = {{7, 7, 7, 7}};
    ASSERT_TRUE(Send(*m_A, "__RPCNetworkInstantiate", InstantiatePayload(0, unknown, 255, kPlace, kTurn, 2, {10, 11})));
    EXPECT_TRUE(HeardByBUpToAMarker().empty());
    EXPECT_EQ(m_Log.CountLogs("Network.Instantiate was ignored since the group of the network view is disabled."), 1);
    EXPECT_EQ(m_Log.CountErrors("the asset couldn't be found in the project"), 1);
    EXPECT_TRUE(m_Manager->GetRPCBuffer().empty());
}

TEST_F(NetworkInstantiationSessions, APlayerDestroysItsOwnViewsOnlyAndAnUnknownViewIsStillRelayed)
{
    // A holds batches 0 and 1, B batches 2 and 3.
    GameObject& mine = NewGameObject("Mine");
    AddView(mine, NetworkViewID(0, 5, kAllocatedViewID));
    GameObject& theirs = NewGameObject("Theirs");
    AddView(theirs, NetworkViewID(0, 120, kAllocatedViewID));
    const int mineID = mine.GetInstanceID();
    m_Manager->SetDebugLevel(2);

    ASSERT_TRUE(Send(*m_A, "__RPCNetworkDestroy", DestroyPayload(120)));
    ASSERT_TRUE(Send(*m_A, "__RPCNetworkDestroy", DestroyPayload(5)));
    ASSERT_TRUE(Send(*m_A, "__RPCNetworkDestroy", DestroyPayload(77)));
    // Views that have no ID yet are nobody's to destroy.
    GameObject& unnamed = NewGameObject("Unnamed");
    AddView(unnamed, NetworkViewID());
    const int unnamedID = unnamed.GetInstanceID();
    ASSERT_TRUE(Send(*m_A, "__RPCNetworkDestroy", DestroyPayload(0)));
    std::vector<std::vector<uint8_t>> parameters;
    EXPECT_EQ(HeardByBUpToAMarker(&parameters),
              (std::vector<std::string>{"__RPCNetworkDestroy", "__RPCNetworkDestroy", "__RPCNetworkDestroy"}));
    EXPECT_EQ(parameters, (std::vector<std::vector<uint8_t>>{DestroyPayload(5).bytes, DestroyPayload(77).bytes,
                                                             DestroyPayload(0).bytes}));
    EXPECT_EQ(m_Log.CountErrors("Refused the remote Network.Destroy of view 'AllocatedID: 120' from player 1: the view "
                                "belongs to player 2."),
              1);
    EXPECT_EQ(m_Log.CountLogs("Network destroying view ID 'AllocatedID: 5'"), 1);
    // The unknown view: the lookup's error and the destroy's.
    EXPECT_EQ(m_Log.CountErrors("View ID AllocatedID: 77 not found during lookup. Strange behaviour may occur"), 1);
    EXPECT_EQ(m_Log.CountErrors("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 77' "
                                "could not be located."),
              1);

    RunDelayedCalls();
    EXPECT_EQ(FindInstanceIDInMap(mineID), nullptr);
    EXPECT_NE(m_Manager->FindView(NetworkViewID(0, 120, kAllocatedViewID)), nullptr);
    EXPECT_NE(FindInstanceIDInMap(unnamedID), nullptr);
    EXPECT_EQ(m_Log.CountErrors("the network view 'AllocatedID: 0' could not be located."), 1);
}
