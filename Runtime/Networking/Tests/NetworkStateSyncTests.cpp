// The engine as a server sending a view's state to scripted clients at the send rate: initial
// states to players that have none, delta updates to the others, nothing for an unchanged state or
// a view that does not synchronize.
#include <gtest/gtest.h>

#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"
#include "Runtime/Transform/Transform.h"

using namespace network_test;

namespace
{
class NetworkStateSync : public NetworkScriptFixture
{
protected:
    void RunSendRound()
    {
        AdvanceClocks(0.125); // past 1 / 15 s
        m_Manager->NetworkUpdate();
    }
    // The transform's ten values against the previous ones, as a delta packer writes them.
    static DeltaBits TransformState(uint8_t message, const NetworkViewID& id, const Vector3f& position,
                                    const Vector3f& previous)
    {
        DeltaBits bits;
        bits.Byte(message);
        bits.SceneID(id.levelPrefix, id.m_ID);
        for (int i = 0; i < 3; ++i)
            bits.DeltaFloat(position[i], previous[i]);
        for (float unchanged : {0.0f, 0.0f, 0.0f})
            bits.DeltaFloat(unchanged, 0.0f, 0.0001f);
        bits.DeltaFloat(1.0f, message == 128 ? 0.0f : 1.0f, 0.0001f); // w of the identity rotation
        for (int i = 0; i < 3; ++i)
            bits.DeltaFloat(1.0f, message == 128 ? 0.0f : 1.0f); // the unit scale
        return bits;
    }
    static std::string Bits(const ReceivedPacket& packet, const WireBits& expected)
    {
        return BitsAfterTime(packet).substr(0, expected.bits);
    }
};

TEST_F(NetworkStateSync, ANewPlayerGetsTheInitialStateWhileTheOthersGetTheUpdate)
{
    const uint16_t port = StartServer();
    auto first = JoinServer(port);
    const NetworkViewID id(0, 4, kSceneViewID);
    GameObject& gameObject = NewGameObject("Synced");
    NetworkView& view = AddNetworkView(gameObject, id, 1);
    Transform& transform = *dynamic_cast<Transform*>(gameObject.QueryTransform());
    transform.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(view.GetOwnerAddress(), m_Manager->GetInternalAddress()); // the server's own scene view

    RunSendRound();
    ReceivedPacket packet;
    ASSERT_TRUE(WaitForState(*first, packet, 3000));
    const DeltaBits initial = TransformState(128, id, Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Bits(packet, initial), initial.Text());

    // Unchanged: nothing goes, and the last sent state stays.
    const dynamic_array<uint8_t> sent = view.GetLastSentState();
    RunSendRound();
    EXPECT_FALSE(WaitForState(*first, packet, 300));
    EXPECT_EQ(std::vector<uint8_t>(view.GetLastSentState().begin(), view.GetLastSentState().end()),
              std::vector<uint8_t>(sent.begin(), sent.end()));

    // A second player joins, the view moves: one pass sends 128 to it and 127 to the first.
    auto second = JoinServer(port);
    transform.SetLocalPosition(Vector3f(1.0f, 2.5f, 3.0f));
    RunSendRound();
    ASSERT_TRUE(WaitForState(*first, packet, 3000));
    const DeltaBits update = TransformState(127, id, Vector3f(1.0f, 2.5f, 3.0f), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Bits(packet, update), update.Text());
    ASSERT_TRUE(WaitForState(*second, packet, 3000));
    const DeltaBits joined = TransformState(128, id, Vector3f(1.0f, 2.5f, 3.0f), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Bits(packet, joined), joined.Text());
}

TEST_F(NetworkStateSync, AViewThatDoesNotSynchronizeNeverSendsAndAnOutOfScopePlayerGetsNothing)
{
    const uint16_t port = StartServer();
    auto client = JoinServer(port);
    GameObject& quiet = NewGameObject("Quiet");
    NetworkView& off = AddNetworkView(quiet, NetworkViewID(0, 5, kSceneViewID), 0);
    dynamic_cast<Transform*>(quiet.QueryTransform())->SetLocalPosition(Vector3f(1.0f, 1.0f, 1.0f));
    GameObject& scoped = NewGameObject("Scoped");
    NetworkView& unreliable = AddNetworkView(scoped, NetworkViewID(0, 6, kSceneViewID), 2);
    const NetworkPlayerRecord* player = m_Manager->GetPlayerByID(1);
    ASSERT_NE(player, nullptr);
    unreliable.SetScope(player->initIndex, false);
    for (int i = 0; i < 3; ++i)
        RunSendRound();
    ReceivedPacket packet;
    EXPECT_FALSE(WaitForState(*client, packet, 300));
    EXPECT_TRUE(off.GetLastSentState().empty());

    // Back in scope, the unreliable view sends whole values every round.
    unreliable.SetScope(player->initIndex, true);
    RunSendRound();
    ASSERT_TRUE(WaitForState(*client, packet, 3000));
    EXPECT_EQ(packet.bytes[9], 128);
    RunSendRound();
    ASSERT_TRUE(WaitForState(*client, packet, 3000));
    EXPECT_EQ(packet.bytes[9], 127);
    WireBits whole;
    whole.Byte(127);
    whole.SceneID(0, 6);
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        whole.Float(f);
    EXPECT_EQ(Bits(packet, whole), whole.Text());
}
} // namespace
