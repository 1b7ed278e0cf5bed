// The names of script RPCs as the scripting bridge meets them, possibly on a loading thread: each
// becomes a procedure of the manager's peer, one met off the main thread at the next update.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Networking/NetworkViewRPC.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace network_test;

namespace
{
const netkit::SystemAddress kCaller(0x0100007fu, 5);

class RPCNamesConcurrency : public NetworkManagerFixture
{
protected:
    // Whether the peer runs a handler for the name: the script handler finds no view 40 then.
    bool IsProcedure(const std::string& name)
    {
        m_Log.Clear();
        netkit::BitStream parameters;
        NetworkViewID(0, 40, kAllocatedViewID).Write(parameters);
        m_Manager->ProcessPacket(*RPCPacket(name.c_str(), parameters, kCaller));
        return m_Log.Count("Unknown RPC function") == 0;
    }
};
} // namespace

TEST_F(RPCNamesConcurrency, NamesMetOnOtherThreadsAreRegisteredAtTheNextUpdate)
{
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back("Threaded" + std::to_string(i));
    std::vector<std::thread> threads;
    for (const std::string& name : names)
        threads.emplace_back([&name] { RegisterRPCName(name.c_str()); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(HasUnregisteredRPCNames());
    for (const std::string& name : names)
        EXPECT_FALSE(IsProcedure(name)) << name;

    m_Manager->NetworkUpdate();
    EXPECT_FALSE(HasUnregisteredRPCNames());
    for (const std::string& name : names)
        EXPECT_TRUE(IsProcedure(name)) << name;
}

TEST_F(RPCNamesConcurrency, OnTheMainThreadANameIsAProcedureAtOnceButNeverAnEngineOne)
{
    RegisterRPCName("OnMainThread");
    EXPECT_TRUE(IsProcedure("OnMainThread"));
    m_Log.Clear();
    RegisterRPCName("__RPCScriptImpostor");
    EXPECT_EQ(m_Log.CountErrors("The script method '__RPCScriptImpostor' cannot be an RPC: the engine's own calls use "
                                "its name."),
              1);
    EXPECT_FALSE(IsProcedure("__RPCScriptImpostor"));
}
