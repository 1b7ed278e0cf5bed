#include <gtest/gtest.h>

#include <cstring>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/TableDatabase.h"
#include "Runtime/Networking/MasterServerPackets.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using netkit::TableCell;
using netkit::TableRow;
using network_test::NetworkLogCapture;

namespace
{
const char kMalformedRow[] = "Received malformed data in the host list from the master server";

std::vector<uint8_t> Slots(std::initializer_list<const char*> texts)
{
    std::vector<uint8_t> block;
    for (const char* text : texts)
    {
        uint8_t slot[16] = {};
        std::memcpy(slot, text, std::strlen(text));
        block.insert(block.end(), slot, slot + 16);
    }
    return block;
}

// A whole row of the reply: four cells of the master server's, then the host's, then its label.
TableRow HostRow(const std::string& name, std::vector<uint8_t> ip, double port)
{
    TableRow row;
    row.cells.resize(13);
    row.cells[0].SetNumber(1);
    row.cells[4].SetNumber(1);
    row.cells[5].SetText(name);
    row.cells[6].SetNumber(4.9); // numbers are cut toward zero
    row.cells[7].SetNumber(9);
    row.cells[8].SetNumber(1);
    row.cells[9].SetBinary(ip.data(), ip.size());
    row.cells[10].SetNumber(port);
    row.cells[11].SetText("no bots");
    row.cells[12].SetText("label-" + name);
    return row;
}

std::vector<uint8_t> Reply(const std::vector<TableRow>& rows)
{
    netkit::Table table;
    table.rows = rows;
    netkit::BitStream stream;
    stream.Write<uint8_t>(netkit::kMessageDatabaseQueryReply);
    netkit::WriteTable(stream, table);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(MasterServerHostList, AWholeRowBecomesAHost)
{
    NetworkLogCapture log;
    const std::vector<uint8_t> reply = Reply({HostRow("Duel", Slots({"10.0.0.2", "192.168.1.20"}), 25000)});
    std::vector<HostData> hosts;
    ASSERT_TRUE(ParseHostList(reply.data(), uint32_t(reply.size()), "Arena", hosts));
    ASSERT_EQ(hosts.size(), 1u);
    const HostData& host = hosts[0];
    EXPECT_EQ(host.natAssisted, 1);
    EXPECT_EQ(host.gameType, "Arena");
    EXPECT_EQ(host.gameName, "Duel");
    EXPECT_EQ(host.connectedPlayers, 4);
    EXPECT_EQ(host.playerLimit, 9);
    EXPECT_EQ(host.ipAddresses, (std::vector<std::string>{"10.0.0.2", "192.168.1.20"}));
    EXPECT_EQ(host.port, 25000);
    EXPECT_TRUE(host.passwordProtected);
    EXPECT_EQ(host.comment, "no bots");
    EXPECT_EQ(host.hostLabel, "label-Duel");
    EXPECT_TRUE(log.Entries().empty());
}

TEST(MasterServerHostList, IPBlocks)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> block;
        std::vector<std::string> addresses;
        const char* error;
    } cases[] = {
        {"40 bytes", std::vector<uint8_t>(40, '1'), {}, "Malformed data inside IP information packet. Size was 40.000000"},
        {"48 bytes, second slot empty", Slots({"10.1.2.3", "", "10.9.9.9"}), {"10.1.2.3"}, nullptr},
        {"first slot empty", Slots({"", "10.9.9.9"}), {}, nullptr},
        {"a slot without terminator", std::vector<uint8_t>(16, '7'), {std::string(16, '7')}, nullptr},
    };
    for (const Case& c : cases)
    {
        NetworkLogCapture log;
        const std::vector<uint8_t> reply = Reply({HostRow("Duel", c.block, 1)});
        std::vector<HostData> hosts;
        ASSERT_TRUE(ParseHostList(reply.data(), uint32_t(reply.size()), "Arena", hosts)) << c.what;
        ASSERT_EQ(hosts.size(), 1u) << c.what;
        EXPECT_EQ(hosts[0].ipAddresses, c.addresses) << c.what;
        EXPECT_EQ(log.CountErrors(c.error ? c.error : "Malformed"), c.error ? 1 : 0) << c.what;
    }
}

TEST(MasterServerHostList, RowsMissingRequiredCellsAreSkippedOneByOne)
{
    struct Case
    {
        const char* what;
        void (*spoil)(TableRow&);
    } cases[] = {
        {"no 13th cell", [](TableRow& row) { row.cells.resize(12); }},
        {"empty game name", [](TableRow& row) { row.cells[5].Clear(); }},
        {"game name as a number", [](TableRow& row) { row.cells[5].SetNumber(3); }},
        {"empty IP block", [](TableRow& row) { row.cells[9].SetBinary(nullptr, 0); }},
        {"port 0", [](TableRow& row) { row.cells[10].SetNumber(0); }},
        {"only four cells", [](TableRow& row) { row.cells.resize(4); }},
    };
    for (const Case& c : cases)
    {
        NetworkLogCapture log;
        TableRow bad = HostRow("Bad", Slots({"10.0.0.1"}), 1);
        c.spoil(bad);
        const std::vector<uint8_t> reply =
            Reply({HostRow("First", Slots({"10.0.0.1"}), 1), bad, HostRow("Last", Slots({"10.0.0.1"}), 2)});
        std::vector<HostData> hosts;
        ASSERT_TRUE(ParseHostList(reply.data(), uint32_t(reply.size()), "Arena", hosts)) << c.what;
        ASSERT_EQ(hosts.size(), 2u) << c.what;
        EXPECT_EQ(hosts[0].gameName, "First");
        EXPECT_EQ(hosts[1].gameName, "Last");
        EXPECT_EQ(log.CountErrors(kMalformedRow), 1) << c.what;
    }
}

TEST(MasterServerHostList, AnUnreadableTableEmptiesTheList)
{
    const std::vector<uint8_t> reply = Reply({HostRow("Duel", Slots({"10.0.0.2"}), 1)});
    for (uint32_t cut : {0u, 1u, 3u, uint32_t(reply.size() - 1)})
    {
        NetworkLogCapture log;
        std::vector<HostData> hosts(2);
        EXPECT_FALSE(ParseHostList(reply.data(), cut, "Arena", hosts)) << cut;
        EXPECT_TRUE(hosts.empty());
    }
}

TEST(MasterServerMessages, BoundedByThePacket)
{
    const uint8_t identifier[] = {200, 0x01, 0x02, 0x03, 0x04};
    uint32_t id = 0;
    ASSERT_TRUE(ReadMasterServerIdentifier(identifier, 5, id));
    EXPECT_EQ(id, 0x01020304u);
    EXPECT_FALSE(ReadMasterServerIdentifier(identifier, 4, id));

    const uint8_t message[] = {202, 0, 0, 0, 3, 'h', 'e', 'y', 'X'};
    std::string text;
    ASSERT_TRUE(ReadMasterServerMessage(message, 9, text));
    EXPECT_EQ(text, "hey"); // the length counts, not a terminator
    EXPECT_FALSE(ReadMasterServerMessage(message, 7, text));
    const uint8_t overlong[] = {202, 0xff, 0xff, 0xff, 0xff, 'a'};
    EXPECT_FALSE(ReadMasterServerMessage(overlong, 6, text));
    const uint8_t empty[] = {202, 0, 0, 0, 0};
    ASSERT_TRUE(ReadMasterServerMessage(empty, 5, text));
    EXPECT_TRUE(text.empty());
}

TEST(MasterServerMessages, RedirectCarriesComplementedAddresses)
{
    // 127.0.0.1:23467 and 10.0.0.5:50005 as the master server writes them.
    const uint8_t redirect[] = {201, 0x80, 0xff, 0xff, 0xfe, 0x5b, 0xab, 0xf5, 0xff, 0xff, 0xfa, 0xc3, 0x55};
    netkit::SystemAddress master, facilitator;
    ASSERT_TRUE(ReadMasterServerRedirect(redirect, sizeof redirect, master, facilitator));
    EXPECT_EQ(master.ToString(), "127.0.0.1:23467");
    EXPECT_EQ(facilitator.ToString(), "10.0.0.5:50005");
    EXPECT_FALSE(ReadMasterServerRedirect(redirect, sizeof redirect - 1, master, facilitator));
    std::vector<uint8_t> written;
    WriteMasterServerRedirect(written, master, facilitator);
    EXPECT_EQ(written, std::vector<uint8_t>(redirect, redirect + sizeof redirect));
}
