// The save file, the saved part and the data file on files of the test's own persistent data
// folder: the file a save writes (decoded here: length, Base64, length, the entries' text), fields
// through a fresh record, the version entry, every payload a load must survive, text import and
// export, the typed entries, and the empty data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kits/Qorvax/Convert.h"
#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/DataFile.h"
#include "Managed/Game/Data/SaveFile.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using Game::SaveFile;

// A record with three fields of its own, counting its defaults.
class TestProgress : public SaveFile
{
public:
    int32_t level;
    int64_t coins;
    qorvax::String* title;
    int32_t defaults;
    int32_t imports;

    void ctor(qorvax::String* name) { SaveFile::ctor(name); }

    void SetDefaults() override
    {
        ++defaults;
        level = -1;
        coins = -1;
        title = nullptr;
    }
    void ReadVersion() override
    {
        SaveFile::ReadVersion();
        level = GetValue<int32_t>(qorvax::StringLiteral("level"), 0);
        coins = GetValue<int64_t>(qorvax::StringLiteral("coins"), 0);
        title = GetValue<qorvax::String*>(qorvax::StringLiteral("title"), nullptr);
    }
    void ResetDictionary() override
    {
        SaveFile::ResetDictionary();
        SetValue(qorvax::StringLiteral("level"), qorvax::StringNew(qorvax::FormatInt64(level)));
        SetValue(qorvax::StringLiteral("coins"), qorvax::StringNew(qorvax::FormatInt64(coins)));
        SetValue(qorvax::StringLiteral("title"), title);
    }
    void OnImported() override { ++imports; }

    QORVAX_CLASS(TestProgress, SaveFile, "GameTests.dll", "GameTests", "TestProgress")
    {
        c.Field("level", &TestProgress::level);
        c.Field("coins", &TestProgress::coins);
        c.Field("title", &TestProgress::title);
        c.Field("defaults", &TestProgress::defaults);
        c.Field("imports", &TestProgress::imports);
        c.Constructor(&TestProgress::ctor);
        c.VirtualMethod("SetDefaults", &TestProgress::SetDefaults);
        c.VirtualMethod("ReadVersion", &TestProgress::ReadVersion);
        c.VirtualMethod("ResetDictionary", &TestProgress::ResetDictionary);
        c.VirtualMethod("OnImported", &TestProgress::OnImported);
    }
};

// A data file whose hooks are counted.
class CountedFile : public Game::DataFile
{
public:
    int32_t failures;
    int32_t reads;

    void ctor(qorvax::String* name) { DataFile::ctor(name); }
    void ReadFrom(qorvax::BinaryReader*) override { ++reads; }
    void OnLoadFailed() override { ++failures; }

    QORVAX_CLASS(CountedFile, Game::DataFile, "GameTests.dll", "GameTests", "CountedFile")
    {
        c.Field("failures", &CountedFile::failures);
        c.Field("reads", &CountedFile::reads);
        c.Constructor(&CountedFile::ctor);
        c.VirtualMethod("ReadFrom", &CountedFile::ReadFrom);
        c.VirtualMethod("OnLoadFailed", &CountedFile::OnLoadFailed);
    }
};

const game_tests::DeclareForTests<TestProgress, CountedFile> kDeclaredSaveFileTests;

std::string LengthPrefix(size_t length)
{
    std::string prefix;
    do
    {
        const uint8_t group = uint8_t(length & 0x7F);
        length >>= 7;
        prefix += char(length ? group | 0x80 : group);
    } while (length);
    return prefix;
}

// Reads a 7-bit-group length and that many bytes from the front of `bytes`.
std::string TakeText(std::string& bytes)
{
    size_t length = 0;
    size_t used = 0;
    for (int shift = 0; used < bytes.size(); shift += 7)
    {
        const uint8_t b = uint8_t(bytes[used++]);
        length |= size_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    std::string text = bytes.substr(used, length);
    bytes.erase(0, used + length);
    return text;
}

std::string Base64Decoded(const std::string& text)
{
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text)
    {
        if (c == '=')
            break;
        bits = bits << 6 | uint32_t(kAlphabet.find(c));
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            out += char(bits >> count & 0xFF);
        }
    }
    return out;
}

std::string Base64Of(const std::string& bytes)
{
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return qorvax::StringToUTF8(qorvax::Convert::ToBase64String(array));
}

class GameSaveFiles : public game_tests::GameWorld
{
protected:
    std::filesystem::path Saved(const char* name)
    {
        return PersistentFolder() / (std::string(name) + Game::Literals::kPersistentFileExtension);
    }
    std::string FileBytes(const char* name)
    {
        std::ifstream file(Saved(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The entries' text a save file holds, unwrapped by hand.
    std::string StoredText(const char* name)
    {
        std::string file = FileBytes(name);
        std::string payload = Base64Decoded(TakeText(file));
        EXPECT_TRUE(file.empty()) << "bytes after the Base64 text";
        std::string text = TakeText(payload);
        EXPECT_TRUE(payload.empty()) << "bytes after the entries' text";
        return text;
    }
    // A file holding this payload text.
    void StoreText(const char* name, const std::string& text)
    {
        const std::string base64 = Base64Of(LengthPrefix(text.size()) + text);
        std::ofstream(Saved(name), std::ios::binary) << LengthPrefix(base64.size()) + base64;
    }
    TestProgress* Record(const char* name = "Progress")
    {
        return qorvax::New<TestProgress>(qorvax::StringNew(name));
    }
};

// The overridable steps of each class, in the order its class declares them.
std::vector<std::string> VirtualsOf(qorvax::Class* klass)
{
    std::vector<std::string> names;
    for (const qorvax::Method* method : klass->GetMethods())
        if (method->IsVirtual())
            names.push_back(method->GetName());
    return names;
}

TEST_F(GameSaveFiles, TheOverridableStepsStandInSlotOrder)
{
    EXPECT_EQ(VirtualsOf(qorvax::ClassOf<SaveFile>()),
              (std::vector<std::string>{"SetDefaults", "ReservedHook", "ReadFrom", "WriteTo", "ReadVersion",
                                        "ResetDictionary", "OnImported", "ClearDictionary"}));
    EXPECT_EQ(VirtualsOf(qorvax::ClassOf<Game::SavedPart>()), (std::vector<std::string>{"Save", "Load"}));
    EXPECT_EQ(VirtualsOf(qorvax::ClassOf<Game::DataFile>()),
              (std::vector<std::string>{"Save", "Load", "ReadFrom", "WriteTo", "OnLoadFailed"}));
}

TEST_F(GameSaveFiles, AFreshSaveHoldsOnlyTheVersion)
{
    auto* base = qorvax::New<SaveFile>(qorvax::StringNew("Base"));
    EXPECT_EQ(base->version, 1);
    EXPECT_EQ(base->entries, nullptr);
    EXPECT_TRUE(base->Save());
    EXPECT_EQ(StoredText("Base"), R"({"version":"1"})");
    EXPECT_EQ(qorvax::StringToUTF8(base->ExportText()), R"({"version":"1"})");
    // Export before any map exists makes one.
    auto* fresh = qorvax::New<SaveFile>(qorvax::StringNew("Fresh"));
    EXPECT_EQ(qorvax::StringToUTF8(fresh->ExportText()), R"({"version":"1"})");
    EXPECT_FALSE(std::filesystem::exists(Saved("Fresh")));
}

TEST_F(GameSaveFiles, FieldsRoundTripThroughAFreshRecordWithTheVersionFirst)
{
    TestProgress* record = Record();
    record->level = 7;
    record->coins = 5000000000;
    record->title = qorvax::StringNew("Ann \"the\" \\ é");
    record->version = 3;
    ASSERT_TRUE(record->Save());
    EXPECT_EQ(StoredText("Progress"), R"({"version":"3","level":"7","coins":"5000000000","title":"Ann \"the\" \\ é"})");

    TestProgress* loaded = Record();
    loaded->Load();
    EXPECT_EQ(loaded->defaults, 0);
    EXPECT_EQ(loaded->version, 3);
    EXPECT_EQ(loaded->level, 7);
    EXPECT_EQ(loaded->coins, 5000000000);
    EXPECT_EQ(qorvax::StringToUTF8(loaded->title), "Ann \"the\" \\ é");
    // The next save writes the same file.
    const std::string before = FileBytes("Progress");
    ASSERT_TRUE(loaded->Save());
    EXPECT_EQ(FileBytes("Progress"), before);
}

TEST_F(GameSaveFiles, PayloadsALoadMustSurvive)
{
    struct Case
    {
        const char* what;
        std::string text; // the payload's text; "(file)" rows write the file bytes below instead
        bool defaults;
        int32_t version;
        int32_t level;
    };
    // The record starts at version 1, level 0, and its defaults set the level to -1.
    const Case cases[] = {
        {"no version entry", R"({"level":"4"})", false, 1, 4},
        {"a version that is no number", R"({"version":"abc","level":"4"})", false, 0, 4},
        {"a null version", R"({"version":null})", false, 0, 0},
        {"a list", "[]", true, 1, -1},
        {"a number", "5", true, 1, -1},
        {"a text", R"("x")", true, 1, -1},
        {"a word that parses to nothing", "True", false, 1, 0},
        {"a broken object", R"({"a" 1})", false, 1, 0},
        {"an empty text", "", true, 1, -1},
        {"a text ending inside an object", R"({"level":"4")", true, 1, -1},
        {"a short escape", R"({"level":"\u12")", true, 1, -1},
        {"a version that is no text", R"({"version":5})", true, 1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoreText("Damaged", c.text);
        TestProgress* record = Record("Damaged");
        managed_api_tests::ManagedApiLogRecorder log;
        record->Load();
        EXPECT_EQ(record->defaults, c.defaults ? 1 : 0);
        EXPECT_EQ(record->version, c.version);
        EXPECT_EQ(record->level, c.level);
        // A failure is logged once, naming the file; a load that counts as done logs nothing.
        ASSERT_EQ(log.Entries().size(), c.defaults ? 1u : 0u);
        if (c.defaults)
        {
            EXPECT_NE(log.Entries()[0].message.find("the saved file \"Damaged\" could not be read"), std::string::npos);
        }
    }
    // A version that is no number writes back as "0".
    StoreText("Zero", R"({"version":"abc"})");
    TestProgress* zero = Record("Zero");
    zero->Load();
    ASSERT_TRUE(zero->Save());
    EXPECT_EQ(StoredText("Zero").substr(0, 15), R"({"version":"0",)");
}

TEST_F(GameSaveFiles, FilesThatAreNoSaveRunTheDefaults)
{
    const std::string cases[] = {"", "\x04!!!!", std::string("\xFF\xFF\xFF\xFF\xFF", 5), LengthPrefix(8) + "AAAA"};
    for (const std::string& bytes : cases)
    {
        std::ofstream(Saved("Broken"), std::ios::binary) << bytes;
        TestProgress* record = Record("Broken");
        managed_api_tests::ManagedApiLogRecorder log;
        record->Load();
        EXPECT_EQ(record->defaults, 1);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(FileBytes("Broken"), bytes) << "a load never changes the file";
    }
    TestProgress* missing = Record("Missing");
    managed_api_tests::ManagedApiLogRecorder quiet;
    missing->Load();
    EXPECT_EQ(missing->defaults, 1);
    EXPECT_EQ(missing->version, 1);
    EXPECT_TRUE(quiet.Entries().empty()) << "a missing file is no fault";
}

TEST_F(GameSaveFiles, ASaveThatCannotBeWrittenKeepsThePreviousFile)
{
    TestProgress* record = Record();
    record->level = 2;
    ASSERT_TRUE(record->Save());
    const std::string previous = FileBytes("Progress");
    // The file beside the target, which the save writes first, cannot be made.
    const std::filesystem::path beside = Saved("Progress").string() + ".tmp";
    std::filesystem::create_directory(beside);
    record->level = 3;
    bool saved = true;
    {
        managed_api_tests::ManagedApiLogRecorder log;
        saved = record->Save();
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    std::filesystem::remove(beside);
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes("Progress"), previous);
    TestProgress* loaded = Record();
    loaded->Load();
    EXPECT_EQ(loaded->level, 2);
}

TEST_F(GameSaveFiles, ImportTextReplacesTheEntriesAndSavesOnlyWhatParses)
{
    TestProgress* record = Record();
    record->level = 2;
    ASSERT_TRUE(record->Save());
    const std::string previous = FileBytes("Progress");

    record->ImportText(qorvax::StringNew("True"));
    record->ImportText(nullptr);
    EXPECT_EQ(record->imports, 0);
    EXPECT_EQ(FileBytes("Progress"), previous);
    for (const char* refused : {"[1]", "{", ""})
    {
        SCOPED_TRACE(refused);
        EXPECT_THROW(record->ImportText(qorvax::StringNew(refused)), qorvax::ManagedException);
        EXPECT_EQ(record->imports, 0);
        EXPECT_EQ(FileBytes("Progress"), previous);
    }

    // The imported map is handed to OnImported; the save rebuilds the entries from the fields.
    record->ImportText(qorvax::StringNew(R"({"version":"9","stray":"x"})"));
    EXPECT_EQ(record->imports, 1);
    EXPECT_EQ(StoredText("Progress"), R"({"version":"1","level":"2","coins":"0","title":null})");
}

TEST_F(GameSaveFiles, GetValueConvertsEntriesOrGivesTheDefault)
{
    auto* record = qorvax::New<SaveFile>(qorvax::StringNew("Values"));
    EXPECT_EQ(record->GetValue<int32_t>(qorvax::StringNew("a"), 5), 5) << "no map yet";
    EXPECT_THROW(record->SetValue(qorvax::StringNew("a"), qorvax::StringNew("1")), qorvax::ManagedException);
    record->ResetDictionary();
    auto set = [&](const char* key, const char* text) { record->SetValue(qorvax::StringNew(key), qorvax::StringNew(text)); };
    set("max", "9223372036854775807");
    set("over", "9223372036854775808");
    set("twice", "1");
    set("twice", "2");
    set("word", "abc");
    record->entries->set_Item(qorvax::StringNew("none"), nullptr);
    record->entries->set_Item(qorvax::StringNew("boxed"), qorvax::BoxValue(int64_t(3)));
    EXPECT_EQ(record->GetValue<int64_t>(qorvax::StringNew("max"), 0), INT64_MAX);
    EXPECT_EQ(record->GetValue<int64_t>(qorvax::StringNew("over"), -4), -4);
    EXPECT_EQ(record->GetValue<int32_t>(qorvax::StringNew("twice"), 0), 2);
    EXPECT_EQ(record->entries->get_Count(), 7);
    EXPECT_EQ(record->GetValue<int32_t>(qorvax::StringNew("word"), 8), 8);
    EXPECT_EQ(record->GetValue<int32_t>(qorvax::StringNew("none"), 8), 8);
    EXPECT_EQ(record->GetValue<int32_t>(qorvax::StringNew("missing"), 8), 8);
    EXPECT_EQ(qorvax::StringToUTF8(record->GetValue<qorvax::String*>(qorvax::StringNew("word"), nullptr)), "abc");
    EXPECT_THROW(record->GetValue<int32_t>(qorvax::StringNew("boxed"), 0), qorvax::ManagedException);
}

TEST_F(GameSaveFiles, SavedPartsAndDataFiles)
{
    // The base does nothing, touching no file.
    auto* part = qorvax::New<Game::SavedPart>();
    part->Save();
    part->Load();
    EXPECT_TRUE(std::filesystem::is_empty(PersistentFolder()));

    // A data file with the empty hooks is the single byte 0, and loads back without a failure.
    auto* empty = qorvax::New<Game::DataFile>(qorvax::StringNew("Empty"));
    static_cast<Game::SavedPart*>(empty)->Save();
    EXPECT_EQ(FileBytes("Empty"), std::string(1, '\0'));

    auto* counted = qorvax::New<CountedFile>(qorvax::StringNew("Empty"));
    static_cast<Game::SavedPart*>(counted)->Load();
    EXPECT_EQ(counted->reads, 1);
    EXPECT_EQ(counted->failures, 0);
    // A part whose file does not exist yet gets its defaults, and writes its file on the next save.
    auto* later = qorvax::New<CountedFile>(qorvax::StringNew("Later"));
    later->Load();
    EXPECT_EQ(later->failures, 1);
    EXPECT_EQ(later->reads, 0);
    later->Save();
    EXPECT_EQ(FileBytes("Later"), std::string(1, '\0'));
}
} // namespace
