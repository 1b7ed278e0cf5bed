// The engine as a server on 127.0.0.1 between two scripted clients: one instantiates a prefab
// with two views and sends a buffered call to all on one of them; the other joins later.
#include <gtest/gtest.h>

#include <memory>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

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
