// The engine on 127.0.0.1 against scripted peers: as a server between two clients, one of which
// instantiates a prefab with two views and sends a buffered call to all on one of them while the
// other joins later; and as a client whose scripted server sends the state of a scene view a sample
// script serializes, while the engine's own view sends its state back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Kits/NetKit/Peer.h"
#include "Managed/SampleScripts/NetSyncedMover.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"
#include "Runtime/Transform/Transform.h"

using namespace network_test;

namespace
{
class NetworkEndToEnd : public NetworkScriptFixture
{
protected:
    static bool Send(ScriptedPeer& from, const char* name, const WireBits& parameters)
    {
        const uint64_t now = from.Peer().GetTime();
        return from.SendRPC(name, parameters.Stream(), &now);
    }
};
} // namespace

TEST_F(NetworkEndToEnd, ALateJoinerGetsTheInstantiationAndTheBufferedCallOnce)
{
    const GUID guid = {{0xdead, 0xbeef, 1, 2}};
    MakePrefab("Turret", guid, 1); // a view on the root (with the receiver) and one on its child
    const uint16_t port = StartServer();
    std::vector<uint8_t> init;
    auto first = JoinServer(port, &init);
    EXPECT_EQ(init, SetPlayerIDBytes(0, 1, 50, {0, 1}));
    ScriptLines().clear();

    // The first player's IDs 60 and 61, from its batch 1.
    const float place[3] = {4.0f, 0.0f, 8.0f};
    const float turn[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    const WireBits instantiate = InstantiatePayload(0, guid, 255, place, turn, 2, {60, 61});
    ASSERT_TRUE(Send(*first, "__RPCNetworkInstantiate", instantiate));
    // "Hit" on view 60, buffered for all: the point, nothing for the message information.
    WireBits hit;
    hit.AllocatedID(60);
    hit.Field(6, 3);
    for (float f : {0.5f, 1.5f, -2.5f})
        hit.Float(f);
    ASSERT_TRUE(Send(*first, "Hit", hit));

    ASSERT_TRUE(PumpUntil([] { return ScriptLines().size() >= 3; }));
    // The script ran with the call's arguments, told who sent it and on which view (the times are
    // the kit's clock).
    const auto heard = [](size_t index, const std::string& start, const std::string& end)
    {
        const std::string& line = ScriptLines()[index];
        return line.rfind(start, 0) == 0 && line.size() >= end.size() &&
               line.compare(line.size() - end.size(), end.size(), end) == 0;
    };
    ASSERT_EQ(ScriptLines().size(), 3u);
    EXPECT_EQ(ScriptLines()[0], "Awake");
    EXPECT_TRUE(heard(1, "OnNetworkInstantiate t=", " sender=1 view=0/0/0")) << ScriptLines()[1];
    EXPECT_TRUE(heard(2, "Hit (0.5,1.5,-2.5) t=", " sender=1 view=0/60/0")) << ScriptLines()[2];
    ASSERT_NE(m_Manager->FindView(NetworkViewID(0, 61, kAllocatedViewID)), nullptr);
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 2u);

    std::vector<uint8_t> lateInit;
    auto late = JoinServer(port, &lateInit);
    EXPECT_EQ(lateInit, SetPlayerIDBytes(0, 2, 50, {2, 3}));
    netkit::RPCFrame frame;
    std::vector<uint8_t> parameters;
    ASSERT_TRUE(late->WaitForRPC(frame, parameters));
    EXPECT_EQ(frame.name, "__RPCNetworkInstantiate");
    EXPECT_EQ(parameters, instantiate.bytes);
    ASSERT_TRUE(late->WaitForRPC(frame, parameters));
    EXPECT_EQ(frame.name, "Hit");
    EXPECT_EQ(parameters, hit.bytes);

    // Each came once: what follows is what the first player sends next.
    WireBits after;
    after.AllocatedID(60);
    after.Field(1, 3);
    for (float f : {0.0f, 0.0f, 0.0f})
        after.Float(f);
    ASSERT_TRUE(Send(*first, "Hit", after));
    ASSERT_TRUE(late->WaitForRPC(frame, parameters));
    EXPECT_EQ(parameters, after.bytes);
    EXPECT_EQ(ScriptLines().size(), 4u); // the server's own copy heard it too, once
}

namespace
{
class NetworkStateEndToEnd : public NetworkScriptFixture
{
protected:
    SampleScripts::NetSyncedMover& Mover(QorvaxBehaviour& script)
    {
        return *reinterpret_cast<SampleScripts::NetSyncedMover*>(script.GetInstance());
    }
    // Runs send rounds of the manager for a while: each pump moves the clocks past the interval.
    void RunSendRounds(int rounds)
    {
        for (int i = 0; i < rounds; ++i)
        {
            AdvanceClocks(0.125); // past 1 / 15 s
            m_Manager->NetworkUpdate();
        }
    }
    // What the sample mover serializes, and its bits against what was sent before.
    struct MoverValues
    {
        float x, y, z;
        int32_t health;
        std::string name;
    };
    static void AppendMover(DeltaBits& bits, const MoverValues& now, const MoverValues& before)
    {
        bits.DeltaFloat(now.x, before.x);
        bits.DeltaFloat(now.y, before.y);
        bits.DeltaFloat(now.z, before.z);
        bits.DeltaInt(now.health, before.health);
        bits.DeltaString(now.name, before.name);
    }
    static void ExpectBits(const ReceivedPacket& packet, const WireBits& expected)
    {
        const std::string bits = BitsAfterTime(packet);
        ASSERT_GE(bits.size(), expected.bits);
        EXPECT_EQ(bits.substr(0, expected.bits), expected.Text());
        EXPECT_LT(bits.size() - expected.bits, 8u);
    }
};
} // namespace

TEST_F(NetworkStateEndToEnd, AClientFollowsTheServersViewAndSendsItsOwnAtTheSendRate)
{
    auto server = ServeManagerAsClient(); // the engine is player 7 with batches 4 and 5 of 50 IDs
    const NetworkViewID sceneID(0, 3, kSceneViewID);
    GameObject& remote = NewGameObject("Remote mover");
    QorvaxBehaviour& remoteScript = AddScript<SampleScripts::NetSyncedMover>(remote);
    NetworkView& remoteView = AddNetworkView(remote, sceneID, 1);
    remoteView.SetObserved(&remoteScript);
    Transform& remoteTransform = *dynamic_cast<Transform*>(remote.QueryTransform());
    EXPECT_EQ(remoteView.GetOwnerAddress().binaryAddress, 0u); // the server's scene view

    // The initial state, then two updates, each the bits of a delta packer against the last.
    struct Step
    {
        uint8_t message;
        MoverValues values;
    };
    const Step steps[] = {{128, {1.0f, 2.0f, 3.0f, 100, "Ada"}},
                          {127, {1.5f, 2.0f, 3.0f, 90, "Ada"}},
                          {127, {1.5f, -4.0f, 3.0f, 90, "Grace"}}};
    MoverValues previous{0.0f, 0.0f, 0.0f, 0, ""};
    uint64_t time = 1000;
    for (const Step& step : steps)
    {
        const MoverValues& now = step.values;
        SCOPED_TRACE(now.name);
        DeltaBits state;
        state.Append(StateHeader(time += 100, step.message, sceneID));
        AppendMover(state, now, previous);
        ASSERT_TRUE(server->Send(state.bytes, server->Remote()));
        ASSERT_TRUE(PumpUntil([&] { return Mover(remoteScript).health == now.health &&
                                           remoteTransform.GetLocalPosition().y == now.y; }));
        EXPECT_EQ(remoteTransform.GetLocalPosition(), Vector3f(now.x, now.y, now.z));
        EXPECT_EQ(qorvax::StringToUTF8(Mover(remoteScript).playerName), now.name);
        previous = now;
    }
    // State for a view nobody has is dropped.
    DeltaBits unknown;
    unknown.Append(StateHeader(time, 127, NetworkViewID(0, 9, kSceneViewID)));
    unknown.Bit(false);
    ASSERT_TRUE(server->Send(unknown.bytes, server->Remote()));
    ASSERT_TRUE(PumpUntil([&] { return m_Log.AnyContains("Received state update for view id' SceneID: 9 Level Prefix: 0' "
                                                       "but the NetworkView doesn't exist"); }));

    // The engine's own view: an allocated ID of its batch 4 makes it the owner.
    GameObject& own = NewGameObject("Own mover");
    QorvaxBehaviour& ownScript = AddScript<SampleScripts::NetSyncedMover>(own);
    Mover(ownScript).health = 55;
    Mover(ownScript).playerName = qorvax::StringNew("Lin");
    dynamic_cast<Transform*>(own.QueryTransform())->SetLocalPosition(Vector3f(0.0f, 7.0f, 0.5f));
    const NetworkViewID ownID = m_Manager->AllocateViewID();
    ASSERT_EQ(ownID, NetworkViewID(0, 200, kAllocatedViewID));
    NetworkView& ownView = AddNetworkView(own, ownID, 1);
    ownView.SetObserved(&ownScript);
    EXPECT_EQ(ownView.GetOwnerAddress(), m_Manager->GetInternalAddress());

    RunSendRounds(1);
    ReceivedPacket packet;
    ASSERT_TRUE(WaitForState(*server, packet, 3000));
    const MoverValues sent{0.0f, 7.0f, 0.5f, 55, "Lin"};
    DeltaBits initial;
    initial.Byte(128);
    initial.AllocatedID(200);
    AppendMover(initial, sent, MoverValues{0.0f, 0.0f, 0.0f, 0, ""});
    ExpectBits(packet, initial);

    // Idle rounds send nothing: every value is as last sent.
    RunSendRounds(3);
    EXPECT_FALSE(WaitForState(*server, packet, 300));

    Mover(ownScript).health = 54;
    RunSendRounds(1);
    ASSERT_TRUE(WaitForState(*server, packet, 3000));
    DeltaBits update;
    update.Byte(127);
    update.AllocatedID(200);
    AppendMover(update, MoverValues{0.0f, 7.0f, 0.5f, 54, "Lin"}, sent);
    ExpectBits(packet, update);
}

TEST_F(NetworkStateEndToEnd, AScriptThatThrowsSendsNothingThatRoundAndOwesTheInitialStateStill)
{
    auto server = ServeManagerAsClient();
    GameObject& own = NewGameObject("Thrower");
    QorvaxBehaviour& script = AddScript<ThrowingState>(own);
    NetworkView& view = AddNetworkView(own, m_Manager->AllocateViewID(), 1);
    view.SetObserved(&script);
    RunSendRounds(2);
    ReceivedPacket packet;
    EXPECT_FALSE(WaitForState(*server, packet, 300));
    EXPECT_GE(m_Log.Count("InvalidOperationException: the state cannot be serialized"), 2);
    EXPECT_EQ(view.GetInitialStateBits().Size(), 0);
}
