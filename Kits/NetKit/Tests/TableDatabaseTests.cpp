#include <gtest/gtest.h>

#include "Kits/NetKit/TableDatabase.h"
#include "Kits/NetKit/TableDatabaseClient.h"

using namespace netkit;

namespace
{
Table TwoRowTable()
{
    Table table;
    TableRow first;
    first.rowID = 7;
    first.cells.resize(3);
    first.cells[0].SetNumber(2.5);
    first.cells[1].SetText("Arena");
    const uint8_t block[4] = {1, 0, 2, 0};
    first.cells[2].SetBinary(block, sizeof block);
    TableRow second;
    second.rowID = 0xfffffffeu;
    second.cells.resize(2); // one empty cell, one empty text
    second.cells[1].SetText("");
    table.rows = {first, second};
    return table;
}
} // namespace

TEST(NetKitTableDatabase, TableRoundTripsCellByCell)
{
    const Table table = TwoRowTable();
    BitStream stream;
    WriteTable(stream, table);
    Table read;
    ASSERT_TRUE(ReadTable(stream, read));
    ASSERT_EQ(read.rows.size(), 2u);
    for (size_t r = 0; r < 2; ++r)
    {
        EXPECT_EQ(read.rows[r].rowID, table.rows[r].rowID);
        ASSERT_EQ(read.rows[r].cells.size(), table.rows[r].cells.size());
        for (size_t c = 0; c < table.rows[r].cells.size(); ++c) EXPECT_TRUE(read.rows[r].cells[c] == table.rows[r].cells[c]);
    }
    EXPECT_EQ(read.rows[0].cells[1].GetText(), "Arena");
    EXPECT_TRUE(read.rows[1].cells[0].isEmpty);
    EXPECT_FALSE(read.rows[1].cells[1].isEmpty);
}

TEST(NetKitTableDatabase, EveryCutOfATableFailsToRead)
{
    BitStream whole;
    WriteTable(whole, TwoRowTable());
    for (uint32_t bytes = 0; bytes < whole.GetNumberOfBytesUsed(); ++bytes)
    {
        BitStream cut(whole.GetData(), bytes, true);
        Table read;
        EXPECT_FALSE(ReadTable(cut, read)) << bytes;
    }
}

TEST(NetKitTableDatabase, OversizedCountsAndBadTagsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"rows above the limit", {0x00, 0x00, 0x10, 0x01}},
        {"cells above the limit", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 65}},
        {"presence byte 2", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {"cell type 3", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3}},
        {"block above 4096", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 0, 0, 0x10, 0x01}},
        {"block longer than the packet", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 3, 'a'}},
    };
    for (const Case& c : cases)
    {
        BitStream stream(c.bytes.data(), c.bytes.size(), true);
        Table read;
        EXPECT_FALSE(ReadTable(stream, read)) << c.what;
    }
}

TEST(NetKitTableDatabase, RequestsRoundTripAndCutsFail)
{
    TableRequest update;
    update.kind = kMessageDatabaseUpdateRow;
    update.version[0] = 2;
    update.tableName = "Arena";
    update.updateMode = 1;
    update.hasRowID = true;
    update.rowID = 41;
    update.cells.resize(2);
    update.cells[0].SetNumber(9);
    update.cells[1].SetText("name");
    TableRequest removal;
    removal.kind = kMessageDatabaseRemoveRow;
    removal.tableName = "Arena";
    removal.rowID = 5;
    TableRequest query;
    query.tableName = "Arena";
    query.version[0] = 2;
    for (const TableRequest* request : {&update, &removal, &query})
    {
        BitStream whole;
        WriteTableRequest(whole, *request);
        TableRequest read;
        ASSERT_TRUE(ReadTableRequest(whole, read));
        EXPECT_EQ(read.kind, request->kind);
        EXPECT_EQ(read.tableName, "Arena");
        EXPECT_EQ(read.version[0], request->version[0]);
        EXPECT_EQ(read.rowID, request->rowID);
        ASSERT_EQ(read.cells.size(), request->cells.size());
        for (size_t c = 0; c < read.cells.size(); ++c) EXPECT_TRUE(read.cells[c] == request->cells[c]);
        for (uint32_t bytes = 0; bytes < whole.GetNumberOfBytesUsed(); ++bytes)
        {
            BitStream cut(whole.GetData(), bytes, true);
            EXPECT_FALSE(ReadTableRequest(cut, read)) << int(request->kind) << " cut at " << bytes;
        }
    }
}
