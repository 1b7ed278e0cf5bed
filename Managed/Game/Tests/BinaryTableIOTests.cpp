// Table file access on live resources and files: the persistent form and the raw forms, their
// byte images, the callback chains, and every failure the caller must survive (missing, damaged or
// truncated input, refused names, a write that fails half-way) with the old file kept whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kits/Qorvax/Convert.h"
#include "Managed/Game/Data/BinaryTableIO.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using Game::BinaryTableIO;
using qorvax::BinaryReader;
using qorvax::BinaryWriter;

// The target of the tests' callbacks.
class TableRecord : public qorvax::Object
{
public:
    qorvax::Array<uint8_t>* bytes;
    qorvax::String* text;
    qorvax::List<int32_t>* values;
    int32_t reads;

    void ctor() { values = qorvax::New<qorvax::List<int32_t>>(); }
    void WriteBytes(BinaryWriter* writer) { writer->WriteBytes(bytes); }
    void ReadBytes(BinaryReader* reader)
    {
        ++reads;
        bytes = reader->ReadBytes(INT32_MAX);
    }
    void WriteText(BinaryWriter* writer) { writer->WriteString(text); }
    void WriteValues(BinaryWriter* writer)
    {
        writer->WriteInt32(values->get_Count());
        for (int32_t value : *values)
            writer->WriteInt32(value);
    }
    // A count, then that many values: a truncated source stops it part-way.
    void ReadValues(BinaryReader* reader)
    {
        ++reads;
        const int32_t count = reader->ReadInt32();
        for (int32_t i = 0; i < count; ++i)
            values->Add(reader->ReadInt32());
    }
    void ReadOneValue(BinaryReader* reader) { values->Add(reader->ReadInt32()); }
    void ReadOneValueTimesTen(BinaryReader* reader) { values->Add(reader->ReadInt32() * 10); }
    void WriteHalfThenFail(BinaryWriter* writer)
    {
        writer->WriteInt32(7);
        qorvax::RaiseIO("IOException", "the record broke off");
    }

    QORVAX_CLASS(TableRecord, qorvax::Object, "GameTests.dll", "GameTests", "TableRecord")
    {
        c.Field("bytes", &TableRecord::bytes);
        c.Field("text", &TableRecord::text);
        c.Field("values", &TableRecord::values);
        c.Field("reads", &TableRecord::reads);
        c.Constructor(&TableRecord::ctor);
        c.Method("WriteBytes", &TableRecord::WriteBytes);
        c.Method("ReadBytes", &TableRecord::ReadBytes);
        c.Method("WriteText", &TableRecord::WriteText);
        c.Method("WriteValues", &TableRecord::WriteValues);
        c.Method("ReadValues", &TableRecord::ReadValues);
        c.Method("ReadOneValue", &TableRecord::ReadOneValue);
        c.Method("ReadOneValueTimesTen", &TableRecord::ReadOneValueTimesTen);
        c.Method("WriteHalfThenFail", &TableRecord::WriteHalfThenFail);
    }
};

const game_tests::DeclareForTests<TableRecord> kDeclaredBinaryTableIOTests;

BinaryTableIO::ReaderCallback* Reader(TableRecord* target, const char* method)
{
    return BinaryTableIO::ReaderCallback::Create(target, qorvax::ClassOf<TableRecord>()->GetMethod(method));
}

BinaryTableIO::WriterCallback* Writer(TableRecord* target, const char* method)
{
    return BinaryTableIO::WriterCallback::Create(target, qorvax::ClassOf<TableRecord>()->GetMethod(method));
}

qorvax::String* Text(const std::string& text)
{
    return qorvax::StringNew(text);
}

qorvax::Array<uint8_t>* BytesOf(const std::string& bytes)
{
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return array;
}

std::string StringOf(qorvax::Array<uint8_t>* bytes)
{
    return bytes != nullptr ? std::string(bytes->begin(), bytes->end()) : std::string("(null)");
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Little-endian 32-bit integers, as the record encoding writes them.
std::string Int32s(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char(uint32_t(value) >> shift & 0xFF);
    return bytes;
}

// The 7-bit-group length prefix of a text of `length` UTF-8 bytes.
std::string LengthPrefix(size_t length)
{
    std::string prefix;
    do
    {
        uint8_t group = uint8_t(length & 0x7F);
        length >>= 7;
        prefix += char(length ? group | 0x80 : group);
    } while (length);
    return prefix;
}

std::vector<int32_t> ValuesOf(TableRecord* record)
{
    return std::vector<int32_t>(record->values->begin(), record->values->end());
}

class GameTableFiles : public game_tests::GameWorld
{
protected:
    std::filesystem::path Saved(const char* name)
    {
        return PersistentFolder() / (std::string(name) + Game::Literals::kPersistentFileExtension);
    }
    std::filesystem::path Written(const char* name)
    {
        return ToolsFolder() / (std::string(name) + Game::Literals::kDataFileExtension);
    }
    TableRecord* RecordOf(const std::string& bytes)
    {
        auto* record = qorvax::New<TableRecord>();
        record->bytes = BytesOf(bytes);
        return record;
    }
};

TEST_F(GameTableFiles, SavedBytesLoadBackAsWritten)
{
    const std::string payload = std::string("\x00\x01\xFF\x80 saved", 10) + std::string(300, '\x7F');
    EXPECT_TRUE(BinaryTableIO::SaveToPersistentData(Text("Progress"), Writer(RecordOf(payload), "WriteBytes")));
    auto* loaded = qorvax::New<TableRecord>();
    EXPECT_TRUE(BinaryTableIO::LoadFromPersistentData(Text("Progress"), Reader(loaded, "ReadBytes")));
    EXPECT_EQ(loaded->reads, 1);
    EXPECT_EQ(StringOf(loaded->bytes), payload);
    // The file: one text value, the payload's Base64.
    const std::string base64 = qorvax::StringToUTF8(qorvax::Convert::ToBase64String(BytesOf(payload)));
    EXPECT_EQ(FileBytes(Saved("Progress")), LengthPrefix(base64.size()) + base64);
    EXPECT_FALSE(std::filesystem::exists(Saved("Progress").string() + ".tmp"));
}

TEST_F(GameTableFiles, AnEmptyPayloadIsTheSingleByteZero)
{
    EXPECT_TRUE(BinaryTableIO::SaveToPersistentData(Text("SlotA"), Writer(RecordOf(""), "WriteBytes")));
    EXPECT_EQ(FileBytes(Saved("SlotA")), std::string(1, '\0'));
    auto* loaded = qorvax::New<TableRecord>();
    EXPECT_TRUE(BinaryTableIO::LoadFromPersistentData(Text("SlotA"), Reader(loaded, "ReadBytes")));
    EXPECT_EQ(StringOf(loaded->bytes), "");
}

TEST_F(GameTableFiles, A128ByteTextCarriesTheTwoBytePrefix8001)
{
    auto* record = qorvax::New<TableRecord>();
    record->text = Text(std::string(128, 't'));
    qorvax::Array<uint8_t>* payload = BinaryTableIO::RunWriter(Writer(record, "WriteText"));
    ASSERT_EQ(payload->Length(), 130);
    EXPECT_EQ((*payload)[0], 0x80);
    EXPECT_EQ((*payload)[1], 0x01);
    EXPECT_TRUE(BinaryTableIO::SaveToDataPath(Text("Texts"), Writer(record, "WriteText")));
    EXPECT_EQ(FileBytes(Written("Texts")), std::string("\x80\x01", 2) + std::string(128, 't'));
}

TEST_F(GameTableFiles, AMissingFileGivesFalseWithoutACallback)
{
    auto* loaded = qorvax::New<TableRecord>();
    EXPECT_FALSE(BinaryTableIO::LoadFromPersistentData(Text("NeverSaved"), Reader(loaded, "ReadBytes")));
    EXPECT_EQ(loaded->reads, 0);
    EXPECT_FALSE(BinaryTableIO::LoadFromResources(Text("NoSuchTable"), Reader(loaded, "ReadBytes")));
    EXPECT_FALSE(BinaryTableIO::LoadFromResources(Text(""), Reader(loaded, "ReadBytes")));
    EXPECT_EQ(loaded->reads, 0);
}

TEST_F(GameTableFiles, DamagedSavedFilesGiveFalseAndKeepWhatWasRead)
{
    struct Case
    {
        const char* what;
        std::string file;
    };
    const std::string values = qorvax::StringToUTF8(qorvax::Convert::ToBase64String(BytesOf(Int32s({3, 11, 22}))));
    const Case cases[] = {
        {"not Base64", LengthPrefix(4) + "!!!!"},
        {"Base64 of the wrong length", LengthPrefix(3) + "AAA"},
        {"a text cut short", LengthPrefix(200) + "AAAA"},
        {"a length that never ends", std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6)},
        {"a hostile length", std::string("\xFF\xFF\xFF\xFF\x07", 5) + "AAAA"},
        {"an empty file", ""},
        {"a payload that ends inside its records", LengthPrefix(values.size()) + values},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(Saved("Damaged"), c.file);
        auto* loaded = qorvax::New<TableRecord>();
        managed_api_tests::ManagedApiLogRecorder log;
        EXPECT_FALSE(BinaryTableIO::LoadFromPersistentData(Text("Damaged"), Reader(loaded, "ReadValues")));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("BinaryTableIO: the saved file \"Damaged\" could not be read"),
                  std::string::npos);
        if (std::string(c.what) == "a payload that ends inside its records")
        {
            EXPECT_EQ(ValuesOf(loaded), (std::vector<int32_t>{11, 22}));
        }
        EXPECT_EQ(FileBytes(Saved("Damaged")), c.file);
    }
}

TEST_F(GameTableFiles, ATruncatedResourceReturnsTrueWithTheRecordsBeforeTheEnd)
{
    std::string table = Int32s({3, 100, 200, 300});
    table.resize(table.size() - 2); // the third record breaks off
    AddTextAsset("Tables/Numbers", table);
    auto* loaded = qorvax::New<TableRecord>();
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_TRUE(BinaryTableIO::LoadFromResources(Text("Tables/Numbers"), Reader(loaded, "ReadValues")));
    EXPECT_EQ(ValuesOf(loaded), (std::vector<int32_t>{100, 200}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("BinaryTableIO: the resource \"Tables/Numbers\" was read only in part"),
              std::string::npos);
    EXPECT_NE(log.Entries()[0].message.find("EndOfStreamException"), std::string::npos);
    // A whole table reads without a word.
    AddTextAsset("Tables/Whole", Int32s({2, 5, 6}));
    auto* whole = qorvax::New<TableRecord>();
    managed_api_tests::ManagedApiLogRecorder quiet;
    EXPECT_TRUE(BinaryTableIO::LoadFromResources(Text("tables\\WHOLE"), Reader(whole, "ReadValues")));
    EXPECT_EQ(ValuesOf(whole), (std::vector<int32_t>{5, 6}));
    EXPECT_TRUE(quiet.Entries().empty());
}

TEST_F(GameTableFiles, ChainedCallbacksRunInJoinedOrderOnOneReader)
{
    AddTextAsset("Tables/Pair", Int32s({1, 2, 3}));
    auto* record = qorvax::New<TableRecord>();
    auto* chain = static_cast<BinaryTableIO::ReaderCallback*>(qorvax::DelegateCombine(
        qorvax::DelegateCombine(Reader(record, "ReadOneValue"), Reader(record, "ReadOneValueTimesTen")),
        Reader(record, "ReadOneValue")));
    EXPECT_TRUE(BinaryTableIO::LoadFromResources(Text("Tables/Pair"), chain));
    EXPECT_EQ(ValuesOf(record), (std::vector<int32_t>{1, 20, 3}));
}

TEST_F(GameTableFiles, NoCallbackWritesNothingAndKeepsTheOldFile)
{
    WriteFile(Saved("Kept"), "old save");
    WriteFile(Written("Kept"), "old table");
    EXPECT_FALSE(BinaryTableIO::SaveToPersistentData(Text("Kept"), nullptr));
    EXPECT_FALSE(BinaryTableIO::SaveToDataPath(Text("Kept"), nullptr));
    EXPECT_EQ(FileBytes(Saved("Kept")), "old save");
    EXPECT_EQ(FileBytes(Written("Kept")), "old table");
}

TEST_F(GameTableFiles, ASaveThatFailsHalfWayLeavesTheOldFileWhole)
{
    EXPECT_TRUE(BinaryTableIO::SaveToPersistentData(Text("Player"), Writer(RecordOf("first save"), "WriteBytes")));
    const std::string old = FileBytes(Saved("Player"));

    auto* failing = qorvax::New<TableRecord>();
    {
        managed_api_tests::ManagedApiLogRecorder log;
        EXPECT_FALSE(BinaryTableIO::SaveToPersistentData(Text("Player"), Writer(failing, "WriteHalfThenFail")));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("the old one is kept"), std::string::npos);
    }
    EXPECT_EQ(FileBytes(Saved("Player")), old);

    // The disk refuses the bytes: the process may write no file past a few bytes for a moment.
    const std::string big(64 * 1024, 'b');
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{rlim_t(old.size() + 16), previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = BinaryTableIO::SaveToPersistentData(Text("Player"), Writer(RecordOf(big), "WriteBytes"));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes(Saved("Player")), old);
    EXPECT_FALSE(std::filesystem::exists(Saved("Player").string() + ".tmp"));

    auto* loaded = qorvax::New<TableRecord>();
    EXPECT_TRUE(BinaryTableIO::LoadFromPersistentData(Text("Player"), Reader(loaded, "ReadBytes")));
    EXPECT_EQ(StringOf(loaded->bytes), "first save");
}

TEST_F(GameTableFiles, TablesAreWrittenIntoTheToolsFolderUnderPlainNamesOnly)
{
    TableRecord* record = RecordOf("raw table");
    EXPECT_TRUE(BinaryTableIO::SaveToDataPath(Text("Levels"), Writer(record, "WriteBytes")));
    EXPECT_EQ(FileBytes(Written("Levels")), "raw table");
    EXPECT_TRUE(BinaryTableIO::SaveToDataPath(Text("Levels"), Writer(RecordOf("second"), "WriteBytes")));
    EXPECT_EQ(FileBytes(Written("Levels")), "second");

    const char* refused[] = {"", "../Escape", "Sub/Table", "Sub\\Table", "..", "a..b"};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        managed_api_tests::ManagedApiLogRecorder log;
        EXPECT_FALSE(BinaryTableIO::SaveToDataPath(Text(name), Writer(record, "WriteBytes")));
        EXPECT_FALSE(BinaryTableIO::SaveToPersistentData(Text(name), Writer(record, "WriteBytes")));
        EXPECT_EQ(log.Entries().size(), 2u);
    }
    EXPECT_FALSE(std::filesystem::exists(ToolsFolder().parent_path() / "Escape.bytes"));

    ::unsetenv(Game::Literals::kToolsOutputSetting);
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_FALSE(BinaryTableIO::SaveToDataPath(Text("Levels"), Writer(record, "WriteBytes")));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("no tools output folder"), std::string::npos);
    EXPECT_EQ(FileBytes(Written("Levels")), "second");
}
} // namespace
