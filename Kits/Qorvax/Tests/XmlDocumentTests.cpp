// The XML document model: loading with and without a byte-order mark, walking elements by name,
// text and attributes, one object per node, saving through the writer, and malformed or deep input.
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/XmlDocument.h"

#include "Kits/Qorvax/Tests/RaisedClass.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace qorvax;

using qorvax_tests::RaisedClassName;

std::string Utf8(String* text)
{
    return text ? StringToUTF8(text) : std::string("(null)");
}

constexpr const char* kTable = "<?xml version=\"1.0\"?>\n"
                               "<table name=\"units\">\n"
                               "  <row id=\"1\"><name>Wolf</name><size>2.5</size></row>\n"
                               "  <!-- a note -->\n"
                               "  <row id=\"2\"><name>Fox &amp; <![CDATA[Kit]]></name></row>\n"
                               "</table>";

XmlDocument* Loaded(const std::string& text)
{
    auto* document = New<XmlDocument>();
    document->LoadXml(StringNew(text));
    return document;
}

TEST(QorvaxXmlDocument, ElementsTextAndAttributesByName)
{
    XmlDocument* document = Loaded(kTable);
    XmlElement* root = document->get_DocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Utf8(root->get_Name()), "table");
    EXPECT_EQ(Utf8(root->GetAttribute(StringNew("name"))), "units");
    EXPECT_EQ(Utf8(root->GetAttribute(StringNew("missing"))), "");
    XmlNodeList* children = root->get_ChildNodes();
    ASSERT_EQ(children->get_Count(), 3); // two rows and the comment
    EXPECT_EQ(children->Item(1)->get_NodeType(), XmlNodeType::Comment);
    EXPECT_EQ(Utf8(children->Item(1)->get_Value()), " a note ");
    EXPECT_EQ(children->Item(3), nullptr);
    XmlNode* first = root->SelectSingleNode(StringNew("row"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8(first->get_Attributes()->get_ItemOf(StringNew("id"))->get_Value()), "1");
    EXPECT_EQ(first->get_Attributes()->get_ItemOf(StringNew("nope")), nullptr);
    EXPECT_EQ(first->get_Attributes()->get_Count(), 1);
    EXPECT_EQ(Utf8(first->SelectSingleNode(StringNew("size"))->get_InnerText()), "2.5");
    EXPECT_EQ(first->SelectSingleNode(StringNew("colour")), nullptr);
    EXPECT_EQ(Utf8(first->get_InnerText()), "Wolf2.5");
    XmlNode* second = children->Item(2);
    EXPECT_EQ(Utf8(second->get_Item(StringNew("name"))->get_InnerText()), "Fox & Kit");
    // The value node of an element: its text child.
    XmlNode* text = first->get_Item(StringNew("name"))->get_FirstChild();
    EXPECT_EQ(text->get_NodeType(), XmlNodeType::Text);
    EXPECT_EQ(Utf8(text->get_Value()), "Wolf");
    EXPECT_EQ(first->get_Value(), nullptr);
    EXPECT_EQ(root->get_OwnerDocument(), document);
    EXPECT_EQ(document->get_NodeType(), XmlNodeType::Document);
    EXPECT_EQ(document->get_Attributes(), nullptr);
}

TEST(QorvaxXmlDocument, OneNodeIsOneObject)
{
    XmlDocument* document = Loaded(kTable);
    XmlElement* root = document->get_DocumentElement();
    EXPECT_EQ(root, document->get_DocumentElement());
    EXPECT_EQ(root->SelectSingleNode(StringNew("row")), root->get_ChildNodes()->Item(0));
    XmlNode* row = root->get_FirstChild();
    EXPECT_EQ(row->get_Attributes()->get_ItemOf(StringNew("id")), row->get_Attributes()->get_ItemAt(0));
    EXPECT_EQ(RaisedClassName([&] { row->get_Attributes()->get_ItemAt(1); }), "ArgumentOutOfRangeException");
}

TEST(QorvaxXmlDocument, AByteOrderMarkIsSkipped)
{
    XmlDocument* document = Loaded("\xEF\xBB\xBF<root><a>1</a></root>");
    ASSERT_NE(document->get_DocumentElement(), nullptr);
    EXPECT_EQ(Utf8(document->get_DocumentElement()->get_Name()), "root");
    EXPECT_EQ(Utf8(document->get_InnerText()), "1");
}

TEST(QorvaxXmlDocument, MalformedTextRaisesAndKeepsTheContent)
{
    XmlDocument* document = Loaded("<root><a>1</a></root>");
    XmlElement* root = document->get_DocumentElement();
    const char* bad[] = {"<root><a></root>", "", "just text", "<a></a><b></b>", "<a x='1' x='2'/>", "<!-- only -->"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(RaisedClassName([&] { document->LoadXml(StringNew(text)); }), "XmlException");
        EXPECT_EQ(document->get_DocumentElement(), root);
    }
    EXPECT_EQ(RaisedClassName([&] { document->LoadXml(nullptr); }), "ArgumentNullException");
    // Node objects of a replaced content stay usable.
    document->LoadXml(StringNew("<other/>"));
    EXPECT_EQ(Utf8(root->get_InnerText()), "1");
    EXPECT_EQ(Utf8(document->get_DocumentElement()->get_Name()), "other");
}

TEST(QorvaxXmlDocument, SaveWritesTheTreeThroughTheWriter)
{
    XmlDocument* document = Loaded(kTable);
    auto* text = New<StringBuilder>();
    XmlWriter* writer = XmlWriter::CreateForBuilder(text, false);
    document->Save(writer);
    writer->Close();
    EXPECT_EQ(Utf8(text->ToString()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><table name=\"units\"><row id=\"1\"><name>Wolf</name>"
              "<size>2.5</size></row><!-- a note --><row id=\"2\"><name>Fox &amp; Kit</name></row></table>");
    XmlDocument* again = Loaded(Utf8(text->ToString()));
    EXPECT_EQ(Utf8(again->get_InnerText()), Utf8(document->get_InnerText()));
}

TEST(QorvaxXmlDocument, DeepNestingIsWalkedWithoutRecursion)
{
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    text += "deep";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    XmlDocument* document = Loaded(text);
    EXPECT_EQ(Utf8(document->get_InnerText()), "deep");
    auto* saved = New<StringBuilder>();
    XmlWriter* writer = XmlWriter::CreateForBuilder(saved, false);
    document->Save(writer);
    writer->Close();
    EXPECT_EQ(saved->get_Length(), int32_t(text.size()));
}
} // namespace
