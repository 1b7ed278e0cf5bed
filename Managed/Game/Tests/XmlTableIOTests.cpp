// XML tables: read from built-in text assets (with or without a byte-order mark), their child
// values, malformed or missing assets, and documents written into the tools output folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Managed/Game/Data/XmlTableIO.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using Game::XmlTableIO;

qorvax::String* Text(const std::string& text)
{
    return qorvax::StringNew(text);
}

std::string Utf8(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : std::string("(null)");
}

constexpr const char* kRows = "<rows><row><id>1</id><name>Wolf</name></row>"
                              "<row><id>2</id><name>Fox</name></row><row><id>3</id><name/></row></rows>";

class GameXmlTables : public game_tests::GameWorld
{
};

TEST_F(GameXmlTables, TheRootsChildNodesAndTheirValues)
{
    AddTextAsset("Xml/Plain", kRows);
    AddTextAsset("Xml/Marked", std::string("\xEF\xBB\xBF") + kRows);
    for (const char* name : {"Xml/Plain", "Xml/Marked"})
    {
        SCOPED_TRACE(name);
        qorvax::XmlNodeList* rows = XmlTableIO::Load(Text(name));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->get_Count(), 3);
        EXPECT_EQ(Utf8(XmlTableIO::ChildValue(rows->Item(1), Text("name"))->get_Value()), "Fox");
        EXPECT_EQ(Utf8(XmlTableIO::ChildValue(rows->Item(0), Text("id"))->get_Value()), "1");
        EXPECT_EQ(XmlTableIO::ChildValue(rows->Item(2), Text("name")), nullptr); // empty element
        EXPECT_EQ(XmlTableIO::ChildValue(rows->Item(2), Text("colour")), nullptr);
    }
}

TEST_F(GameXmlTables, MissingOrMalformedAssetsGiveNone)
{
    AddTextAsset("Xml/Broken", "<rows><row></rows>");
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_EQ(XmlTableIO::Load(Text("Xml/Broken")), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("XmlTableIO: the resource \"Xml/Broken\" is not well-formed XML"),
              std::string::npos);
    EXPECT_EQ(XmlTableIO::Load(Text("Xml/Missing")), nullptr);
    EXPECT_EQ(XmlTableIO::Load(Text("")), nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(GameXmlTables, AThreeRowTableReadsBackAfterTheDocumentWriter)
{
    auto* document = qorvax::New<qorvax::XmlDocument>();
    document->LoadXml(Text(kRows));
    auto* writer = qorvax::New<Game::XmlDocumentWriter>();
    EXPECT_TRUE(writer->Save(document, Text("Units")));
    const auto path = ToolsFolder() / (std::string("Units") + Game::Literals::kXmlFileSuffix);
    std::ifstream file(path);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("\n  <row>"), std::string::npos); // indented

    auto* again = qorvax::New<qorvax::XmlDocument>();
    again->LoadXml(Text(written));
    qorvax::XmlNodeList* rows = again->get_DocumentElement()->get_ChildNodes();
    ASSERT_EQ(rows->get_Count(), 3);
    const char* names[] = {"Wolf", "Fox", ""};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Utf8(rows->Item(i)->SelectSingleNode(Text("id"))->get_InnerText()), std::to_string(i + 1));
        EXPECT_EQ(Utf8(rows->Item(i)->SelectSingleNode(Text("name"))->get_InnerText()), names[i]);
    }
}

TEST_F(GameXmlTables, WritersAreMadeForPlainNamesInTheToolsFolderOnly)
{
    auto* document = qorvax::New<qorvax::XmlDocument>();
    document->LoadXml(Text(kRows));
    auto* writer = qorvax::New<Game::XmlDocumentWriter>();
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_FALSE(writer->Save(document, Text("../Outside")));
    EXPECT_EQ(XmlTableIO::CreateWriter(Text("a/b")), nullptr);
    ::unsetenv(Game::Literals::kToolsOutputSetting);
    EXPECT_EQ(XmlTableIO::CreateWriter(Text("Units")), nullptr);
    EXPECT_EQ(log.Entries().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(ToolsFolder().parent_path() / "Outside.xml"));
}
} // namespace
