// The master server as scripts reach it: its settings, registrations and queries through the
// internal calls, and the host list as new managed records.
#include <gtest/gtest.h>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/TableDatabase.h"
#include "Managed/TovraEngine/MasterServer.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Objects/GameObjectUtility.h"

using namespace network_test;
using TovraEngine::MasterServer;

namespace
{
class MasterServerScripts : public NetworkScriptFixture
{
protected:
    void AddInterface()
    {
        m_Interface = static_cast<MasterServerInterface*>(
            Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kMasterServerInterface, m_Interface);
    }
    void TearDown() override
    {
        if (m_Interface != nullptr) Object::DeleteObjectNow(m_Interface);
        SetGlobalManagerSlot(kMasterServerInterface, nullptr);
        NetworkScriptFixture::TearDown();
    }
    static std::string Text(qorvax::String* text) { return qorvax::StringToUTF8(text); }

    MasterServerInterface* m_Interface = nullptr;
};
} // namespace

TEST_F(MasterServerScripts, WithoutTheInterfaceTheDefaultsAnswerAndNothingHappens)
{
    EXPECT_EQ(Text(MasterServer::get_ipAddress()), "");
    EXPECT_EQ(MasterServer::get_port(), 23466);
    EXPECT_FALSE(MasterServer::get_dedicatedServer());
    MasterServer::set_port(4000);
    MasterServer::QueryHostList(qorvax::StringNew("Arena"));
    MasterServer::RegisterHost(qorvax::StringNew("Arena"), qorvax::StringNew("Duel"));
    EXPECT_EQ(MasterServer::PollHostList()->Length(), 0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(MasterServerScripts, SettingsGoToTheInterface)
{
    AddInterface();
    MasterServer::set_ipAddress(qorvax::StringNew("127.0.0.9"));
    EXPECT_EQ(m_Interface->GetMasterServerAddress(), netkit::SystemAddress(0x0900007f, 23466));
    EXPECT_EQ(Text(MasterServer::get_ipAddress()), "127.0.0.9");
    // A name is looked up when it is first used, never now.
    MasterServer::set_ipAddress(qorvax::StringNew("master.invalid"));
    EXPECT_EQ(m_Interface->GetMasterServerAddress().binaryAddress, 0u);
    EXPECT_EQ(m_Interface->GetMasterServerHostName(), "master.invalid");
    EXPECT_EQ(Text(MasterServer::get_ipAddress()), "master.invalid");

    MasterServer::set_port(4000);
    EXPECT_EQ(MasterServer::get_port(), 4000);
    MasterServer::set_port(70000);
    EXPECT_EQ(MasterServer::get_port(), 4000);
    EXPECT_EQ(m_Log.CountErrors("The master server port 70000 is not a port; it was left at 4000."), 1);
    MasterServer::set_updateRate(0);
    EXPECT_EQ(m_Interface->GetUpdateRate(), 0);
    MasterServer::set_dedicatedServer(true);
    EXPECT_TRUE(m_Interface->GetDedicatedServer());
    EXPECT_TRUE(MasterServer::get_dedicatedServer());
}

TEST_F(MasterServerScripts, RegistrationAndQueryReachTheInterface)
{
    AddInterface();
    MasterServer::RegisterHost(qorvax::StringNew(""), qorvax::StringNew("Duel"));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnMasterServerEvent", 0}}));
    MasterServer::QueryHostList(qorvax::StringNew(""));
    EXPECT_EQ(m_Log.CountErrors("Empty game type given in QueryHostList(), aborting query."), 1);
    MasterServer::UnregisterHost();
    EXPECT_FALSE(m_Interface->IsRegistered());
}

TEST_F(MasterServerScripts, TheHostListArrivesAsNewRecords)
{
    AddInterface();
    netkit::Table table;
    table.rows.resize(2);
    for (size_t i = 0; i < table.rows.size(); ++i)
    {
        std::vector<netkit::TableCell>& cells = table.rows[i].cells;
        cells.resize(13);
        cells[4].SetNumber(double(i));
        cells[5].SetText("Host " + std::to_string(i));
        cells[6].SetNumber(2);
        cells[7].SetNumber(5);
        cells[8].SetNumber(0);
        const uint8_t slot[16] = {'1', '0', '.', '0', '.', '0', '.', uint8_t('1' + i)};
        cells[9].SetBinary(slot, sizeof(slot));
        cells[10].SetNumber(7000 + double(i));
        cells[11].SetText("c");
        cells[12].SetText("label");
    }
    netkit::BitStream reply;
    reply.Write<uint8_t>(netkit::kMessageDatabaseQueryReply);
    netkit::WriteTable(reply, table);
    auto packet = netkit::Packet::Make(reply.GetData(), reply.GetNumberOfBytesUsed(),
                                       m_Interface->GetMasterServerAddress(), netkit::PeerGUID{1});
    m_Interface->ProcessPacket(*packet);

    qorvax::Array<TovraEngine::HostData*>* hosts = MasterServer::PollHostList();
    ASSERT_EQ(hosts->Length(), 2);
    TovraEngine::HostData* second = (*hosts)[1];
    EXPECT_TRUE(second->get_flagA());
    EXPECT_EQ(Text(second->get_textB()), "Host 1");
    EXPECT_EQ(second->get_numberA(), 2);
    EXPECT_EQ(second->get_numberC(), 7001);
    ASSERT_EQ(second->get_textList()->Length(), 1);
    EXPECT_EQ(Text((*second->get_textList())[0]), "10.0.0.2");
    EXPECT_FALSE((*hosts)[0]->get_flagA());
    // Every poll gives records of its own.
    EXPECT_NE(MasterServer::PollHostList()->operator[](0), (*hosts)[0]);
    MasterServer::ClearHostList();
    EXPECT_EQ(MasterServer::PollHostList()->Length(), 0);
}
