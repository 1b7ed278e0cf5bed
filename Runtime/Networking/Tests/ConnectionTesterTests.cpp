// The connection tester against a loopback tester: its NAT type codes, the port test from
// outside, the 60-second limit on the wall clock, and a tester nobody set.
#include <gtest/gtest.h>

#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/Tests/LoopbackConnectionTester.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace network_test;

namespace
{
class ConnectionTesterFixture : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        m_Manager->SetConnectionTesterAddress(m_Tester.Address());
        m_Manager->SetDebugLevel(1);
    }
    bool Run(const std::function<bool()>& done)
    {
        return PumpUntil(done, 5000, [this] { m_Tester.Pump(); });
    }
    bool RunToStatus()
    {
        return Run([this] { return m_Manager->GetConnectionTesterStatus() != -1; });
    }

    LoopbackConnectionTester m_Tester;
};
} // namespace

TEST_F(ConnectionTesterFixture, NATTypeCodesGiveTheirStatuses)
{
    struct Case
    {
        uint8_t code;
        int status;
        int invalidErrors;
    } const cases[] = {{0, 2, 0}, {1, 7, 0}, {2, 8, 0}, {3, 5, 0}, {4, 6, 0}, {7, -2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.code));
        m_Log.Clear();
        m_Tester.natType = c.code;
        EXPECT_EQ(m_Manager->TestConnection(true), -1);
        ASSERT_TRUE(RunToStatus());
        EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), c.status);
        EXPECT_EQ(m_Log.CountErrors("Connection Tester returned invalid NAT type."), c.invalidErrors);
        EXPECT_EQ(m_Log.CountLogs("Starting NAT connection test."), 1);
        // The test ended: its peer is down and the status stays.
        EXPECT_EQ(m_Manager->GetConnectionTester()->GetPhase(), 0);
        EXPECT_FALSE(m_Manager->GetConnectionTester()->GetPeer()->IsActive());
        m_Manager->NetworkUpdate();
        EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), c.status);
    }
}

TEST_F(ConnectionTesterFixture, ATesterThatNeverAnswersEndsInAnErrorAfterSixtySeconds)
{
    m_Tester.silent = true;
    EXPECT_EQ(m_Manager->TestConnection(true), -1);
    ASSERT_TRUE(Run([this] { return m_Tester.natTests == 1; }));
    AdvanceClocks(60);
    m_Manager->NetworkUpdate();
    EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), -1);
    AdvanceClocks(1);
    m_Manager->NetworkUpdate();
    EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), -2);
    EXPECT_EQ(m_Log.CountLogs("Timeout during connection test"), 1);
    AdvanceClocks(120);
    m_Manager->NetworkUpdate();
    EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), -2);
    EXPECT_EQ(m_Log.CountLogs("Timeout during connection test"), 1);
    // A test under way is not started again; an ended one is.
    EXPECT_EQ(m_Manager->TestConnection(true), -1);
}

TEST_F(ConnectionTesterFixture, ThePortTestReachesARunningServerFromOutside)
{
    const uint16_t port = StartServer();
    EXPECT_EQ(m_Manager->TestConnection(false), -1);
    ASSERT_TRUE(RunToStatus());
    EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), 2);
    EXPECT_EQ(
        m_Log.CountLogs("Connection Tester requesting test on external IP and port " + std::to_string(port)),
        1);
    // The tester's own connection to the server is no client.
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
    EXPECT_EQ(m_Log.Count("New connection established"), 0);
}

TEST_F(ConnectionTesterFixture, ThePortTestOfAPeerThatDoesNotRunFindsThePortBlocked)
{
    EXPECT_EQ(m_Manager->TestConnection(false), -1);
    ASSERT_TRUE(RunToStatus());
    EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), 3);
    EXPECT_EQ(m_Log.CountLogs("Connection Tester requesting test on external IP and port 0"), 1);
}

TEST_F(ConnectionTesterFixture, WithoutATesterHostTheTestFailsAtOnce)
{
    m_Manager->SetConnectionTesterAddress(netkit::SystemAddress(0, 10737));
    EXPECT_EQ(m_Manager->TestConnection(true), -2);
    EXPECT_EQ(m_Log.CountErrors("Cannot resolve connection tester address"), 1);
    EXPECT_EQ(m_Manager->GetConnectionTester(), nullptr);
}

TEST_F(ConnectionTesterFixture, ATesterHostNameIsLookedUpThroughTheKitKeepingThePort)
{
    m_Manager->SetConnectionTesterAddress(netkit::SystemAddress(0, m_Tester.Address().port));
    m_Manager->SetConnectionTesterHostName("localhost");
    EXPECT_EQ(m_Manager->TestConnection(true), -1);
    EXPECT_EQ(m_Manager->GetConnectionTesterAddress(), m_Tester.Address());
    ASSERT_TRUE(RunToStatus());
    EXPECT_EQ(m_Manager->GetConnectionTesterStatus(), 2);
    EXPECT_EQ(m_Log.CountErrors(""), 0);
}

TEST(ConnectionTesterReports, ReportsWithoutACodeOrWithAnUnknownOneAreErrors)
{
    const struct
    {
        std::vector<uint8_t> bytes;
        int status;
    } cases[] = {{{108}, -2}, {{108, 0}, 2}, {{108, 4, 9}, 6}, {{108, 5}, -2}, {{108, 255}, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(StatusOfNATTypeReport(c.bytes.data(), uint32_t(c.bytes.size())), c.status);
}
