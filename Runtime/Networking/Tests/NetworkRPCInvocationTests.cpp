// RPCs reaching scripts: the method found on the view's game object, its arguments read by
// parameter type from bits the tests lay out themselves, and the call's refusals.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/NetworkViewRPC.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

using namespace network_test;

namespace
{
const netkit::SystemAddress kNobody(0x0100007fu, 9);

class RPCInvocation : public NetworkScriptFixture
{
protected:
    // A game object with a view and the two receivers, in that order.
    GameObject& Receivers()
    {
        GameObject& gameObject = NewGameObject("Receivers");
        m_View = &AddView(gameObject, NetworkViewID(0, 33, kAllocatedViewID));
        AddScript<RPCReceiver>(gameObject);
        AddScript<SecondReceiver>(gameObject);
        ScriptLines().clear();
        return gameObject;
    }

    bool Invoke(GameObject& gameObject, const char* name, const WireBits& arguments, uint64_t timestamp = 0)
    {
        netkit::BitStream stream = arguments.Stream();
        return InvokeRPC(gameObject, name, stream, kNobody, m_View->GetViewID(), timestamp, m_View->GetInstanceID());
    }

    TestNetworkView* m_View = nullptr;
};

WireBits Int(int32_t value)
{
    WireBits bits;
    bits.Int32(value);
    return bits;
}

WireBits Floats(std::initializer_list<float> values)
{
    WireBits bits;
    for (float value : values)
        bits.Float(value);
    return bits;
}

const char* const kMismatch = "Failed to invoke arriving RPC method because the parameters didn't match the function "
                              "declaration.";
} // namespace

TEST_F(RPCInvocation, OfTwoScriptsWithTheMethodOnlyTheFirstIsCalledUnlessItsCallFails)
{
    GameObject& receivers = Receivers();
    EXPECT_TRUE(Invoke(receivers, "Count", Int(5)));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Count 5"}));

    // The first Hit takes a vector and the message information: 32 bits do not make a vector.
    ScriptLines().clear();
    EXPECT_TRUE(Invoke(receivers, "Hit", Int(9)));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Second.Hit 9"}));
    EXPECT_EQ(m_Log.CountErrors(std::string(kMismatch) + " 'Hit' of 'RPCReceiver'."), 1);

    // A call that throws passes the arguments on as well.
    ScriptLines().clear();
    EXPECT_TRUE(Invoke(receivers, "Throws", Int(3)));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Throws 3", "Second.Throws 3"}));
    EXPECT_EQ(m_Log.Count("the first receiver throws"), 1);
}

TEST_F(RPCInvocation, AVectorAndTheMessageInformationReadNinetySixBits)
{
    GameObject& receivers = Receivers();
    netkit::BitStream stream = Floats({1.5f, -2.0f, 3.0f}).Stream();
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 96u);
    EXPECT_TRUE(InvokeRPC(receivers, "Hit", stream, kNobody, m_View->GetViewID(), 2500, m_View->GetInstanceID()));
    EXPECT_EQ(stream.GetReadOffset(), 96u);
    // 2500 ms are 2.5 s; the sender is no player; the view ID's words are prefix, number, type.
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Hit (1.5,-2,3) t=2.5 sender=-1 view=0/33/0"}));

    ScriptLines().clear();
    WireBits short95 = Floats({1.5f, -2.0f});
    for (int i = 0; i < 31; ++i)
        short95.Bit(false);
    netkit::BitStream cut = short95.Stream();
    ASSERT_EQ(cut.GetNumberOfBitsUsed(), 95u);
    InvokeRPC(receivers, "Hit", cut, kNobody, m_View->GetViewID(), 0, m_View->GetInstanceID());
    EXPECT_EQ(m_Log.CountErrors(std::string(kMismatch) + " 'Hit' of 'RPCReceiver'."), 1);
    // The second script reads the same bits afresh: its integer is the first float's bits.
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Second.Hit " + std::to_string(std::bit_cast<int32_t>(1.5f))}));
}

TEST_F(RPCInvocation, ArgumentsAreReadByTheirParameterTypes)
{
    GameObject& receivers = Receivers();
    struct Case
    {
        const char* method;
        WireBits arguments;
        const char* heard; // null: refused as a mismatch
    };
    std::vector<Case> cases;
    {
        WireBits bits;
        bits.Bit(true);
        bits.Int32(-7);
        bits.Float(0.25f);
        bits.Byte(0); // the string: the kit's 16-bit length, then the bytes
        bits.Byte(2);
        bits.Byte('h');
        bits.Byte('i');
        bits.Int32(3);          // a player
        bits.AllocatedID(70);
        for (float f : {0.0f, 0.0f, 1.0f, 0.5f})
            bits.Float(f);
        cases.push_back({"Everything", bits, "Everything 1 -7 0.25 'hi' 3 0/70/0 (0,0,1,0.5)"});
    }
    {
        WireBits bits;
        bits.Int32(3);
        // The elements as they lie in memory: little-endian words.
        for (uint8_t byte : {1, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff})
            bits.Byte(byte);
        cases.push_back({"Ints", bits, "Ints 1 2 -1"});
    }
    {
        WireBits bits;
        bits.Int32(3);
        for (uint8_t byte : {1, 0, 7})
            bits.Byte(byte);
        cases.push_back({"Flags", bits, "Flags 1 0 1"});
    }
    {
        WireBits bits;
        bits.Int32(2);
        for (uint8_t byte : {9, 200})
            bits.Byte(byte);
        cases.push_back({"Bytes", bits, "Bytes 9 200"});
    }
    {
        WireBits bits;
        bits.Int32(1);
        // 1.0f, 2.0f, -0.5f in memory order.
        for (uint8_t byte : {0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0xbf})
            bits.Byte(byte);
        cases.push_back({"Points", bits, "Points (1,2,-0.5)"});
    }
    {
        WireBits bits;
        bits.Int32(0);
        cases.push_back({"Ints", bits, "Ints"});
    }
    {
        // More elements than bits left: refused before an array is made.
        WireBits bits;
        bits.Int32(1000000);
        bits.Int32(1);
        cases.push_back({"Ints", bits, nullptr});
    }
    {
        WireBits bits;
        bits.Int32(-1);
        cases.push_back({"Ints", bits, nullptr});
    }
    {
        // Strings in an array would be raw bytes in place of references.
        WireBits bits;
        bits.Int32(1);
        for (int i = 0; i < 8; ++i)
            bits.Byte(0x41);
        cases.push_back({"Names", bits, nullptr});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method + (" " + c.arguments.Text()));
        ScriptLines().clear();
        m_Log.Clear();
        const bool called = Invoke(receivers, c.method, c.arguments);
        EXPECT_EQ(called, c.heard != nullptr);
        if (c.heard != nullptr)
        {
            EXPECT_EQ(ScriptLines(), (std::vector<std::string>{c.heard}));
        }
        else
        {
            EXPECT_TRUE(ScriptLines().empty());
            EXPECT_EQ(m_Log.CountErrors(kMismatch), 1);
        }
    }
}

TEST_F(RPCInvocation, OnlyMethodsMarkedAsRemoteCallsRun)
{
    GameObject& receivers = Receivers();
    EXPECT_FALSE(Invoke(receivers, "NotRemote", Int(1)));
    EXPECT_TRUE(ScriptLines().empty());
    EXPECT_EQ(m_Log.CountErrors("RPC call failed because the function 'NotRemote' in 'RPCReceiver' does not have the RPC "
                                "attribute. You need to add the RPC attribute in front of the function declaration"),
              1);

    EXPECT_FALSE(Invoke(receivers, "Missing", Int(1)));
    EXPECT_EQ(m_Log.CountErrors("RPC call failed because the function 'Missing' does not exist in any script attached "
                                "to'Receivers'"),
              1);
}

TEST_F(RPCInvocation, AScriptWithoutItsInstanceEndsTheCall)
{
    GameObject& gameObject = NewGameObject("Broken");
    m_View = &AddView(gameObject, NetworkViewID(0, 34, kAllocatedViewID));
    auto* empty = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    empty->Reset();
    gameObject.AddComponentNoAwake(empty);
    AddScript<RPCReceiver>(gameObject);
    ScriptLines().clear();
    EXPECT_FALSE(Invoke(gameObject, "Count", Int(1)));
    EXPECT_TRUE(ScriptLines().empty());
    EXPECT_EQ(m_Log.CountErrors("RPC call failed because the script couldn't be loaded. The function was 'Count'."), 1);
}

TEST_F(RPCInvocation, AReturnedEnumeratorRunsAsACoroutineOfTheScript)
{
    GameObject& receivers = Receivers();
    EXPECT_TRUE(Invoke(receivers, "Routine", WireBits()));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Routine", "Routine step"}));
    auto& script = static_cast<QorvaxBehaviour&>(receivers.GetComponentAtIndex(2));
    EXPECT_NE(script.GetCoroutines().next, &script.GetCoroutines()); // the routine waits for the next frame
    RunDelayedCalls();
}

namespace
{
// RPCs as they arrive at a server from a player.
class RPCReceipt : public NetworkScriptFixture
{
protected:
    void SetUp() override
    {
        NetworkScriptFixture::SetUp();
        m_Client = JoinServer(StartServer());
        GameObject& gameObject = NewGameObject("Target");
        m_View = &AddView(gameObject, NetworkViewID(0, 33, kAllocatedViewID), 3);
        AddScript<RPCReceiver>(gameObject);
        ScriptLines().clear();
    }
    void TearDown() override
    {
        m_Client.reset();
        NetworkScriptFixture::TearDown();
    }

    void Arrive(const char* name, uint32_t viewNumber, uint8_t mode, int targetFlag, int32_t value)
    {
        WireBits parameters;
        parameters.AllocatedID(viewNumber);
        parameters.Field(mode, 3);
        if (targetFlag >= 0) parameters.Bit(targetFlag != 0);
        parameters.Int32(value);
        m_Manager->ProcessPacket(*RPCPacket(name, parameters.Stream(), m_Client->Address()));
    }

    std::unique_ptr<ScriptedPeer> m_Client;
    TestNetworkView* m_View = nullptr;
};
} // namespace

TEST_F(RPCReceipt, TheScriptsRPCNamesAreRegisteredWithThePeer)
{
    Arrive("Count", 33, 0, -1, 8);
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Count 8"}));
    // A method without the attribute never became a procedure.
    Arrive("NotRemote", 33, 0, -1, 8);
    EXPECT_EQ(m_Log.CountErrors("Unknown RPC function 'NotRemote'"), 1);
}

TEST_F(RPCReceipt, ModeThreeWithoutATargetIsDeliveredLocally)
{
    m_Manager->SetDebugLevel(2);
    Arrive("Count", 33, 3, 0, 12);
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Count 12"}));
    EXPECT_EQ(m_Log.CountLogs("Received RPC 'Count'- mode 3 - sender " + m_Client->Address().ToString()), 1);
    EXPECT_TRUE(m_Manager->GetRPCBuffer().empty());
}

TEST_F(RPCReceipt, ACallForAMissingViewOrADisabledGroupIsNotInvoked)
{
    m_Manager->SetDebugLevel(1);
    Arrive("Count", 99, 0, -1, 1);
    EXPECT_EQ(m_Log.CountErrors("View ID AllocatedID: 99 not found during lookup. Strange behaviour may occur"), 1);
    EXPECT_EQ(m_Log.CountErrors("Could't invoke RPC function 'Count' because the networkView 'AllocatedID: 99' doesn't "
                                "exist"),
              1);

    ASSERT_TRUE(m_Manager->SetReceivingEnabled(1, 3, false));
    Arrive("Count", 33, 0, -1, 2);
    EXPECT_EQ(m_Log.CountLogs("RPC Count is ignored since the group of the network view is disabled."), 1);
    EXPECT_TRUE(ScriptLines().empty());

    // A view ID that cannot be read, or the unassigned ID itself, reaches no view that has yet to
    // get its ID.
    GameObject& unnamed = NewGameObject("Unnamed");
    AddView(unnamed, NetworkViewID());
    AddScript<RPCReceiver>(unnamed);
    ScriptLines().clear();
    m_Manager->ProcessPacket(*RPCPacket("Count", WireBits().Stream(), m_Client->Address()));
    Arrive("Count", 0, 0, -1, 3);
    EXPECT_EQ(m_Log.CountErrors("the networkView 'AllocatedID: 0' doesn't exist"), 2);
    EXPECT_TRUE(ScriptLines().empty());
}
