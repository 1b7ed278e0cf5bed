#pragma once
// XmlReader and XmlWriter over pugixml: a forward-only reader of a parsed document and a writer
// that builds a document and saves it on Flush and Close.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Text.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qorvax
{

enum class XmlNodeType : int32_t
{
    None = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CDATA = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    Whitespace = 13,
    EndElement = 15,
    XmlDeclaration = 17,
};
QORVAX_ENUM(XmlNodeType, "System.Xml.dll", "System.Xml", "XmlNodeType")
{
    c.Value("None", XmlNodeType::None);
    c.Value("Element", XmlNodeType::Element);
    c.Value("Attribute", XmlNodeType::Attribute);
    c.Value("Text", XmlNodeType::Text);
    c.Value("CDATA", XmlNodeType::CDATA);
    c.Value("ProcessingInstruction", XmlNodeType::ProcessingInstruction);
    c.Value("Comment", XmlNodeType::Comment);
    c.Value("Document", XmlNodeType::Document);
    c.Value("Whitespace", XmlNodeType::Whitespace);
    c.Value("EndElement", XmlNodeType::EndElement);
    c.Value("XmlDeclaration", XmlNodeType::XmlDeclaration);
}

class XmlReader : public Object, public IDisposable
{
public:
    struct Node
    {
        XmlNodeType type;
        int32_t depth;
        bool isEmpty;
        std::string name;
        std::string value;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    std::vector<Node> m_Nodes;
    int64_t m_Index; // -1 before the first Read
    bool m_Closed;

    // Parses the whole text; malformed XML raises XmlException, null ArgumentNullException.
    static XmlReader* CreateFromText(String* text);
    static XmlReader* CreateFromStream(Stream* input);
    bool Read();
    XmlNodeType get_NodeType();
    String* get_Name();
    String* get_Value();
    int32_t get_Depth();
    bool get_IsEmptyElement();
    bool get_EOF();
    int32_t get_AttributeCount();
    // Null when the current element has no such attribute.
    String* GetAttribute(String* name);
    // Skips to the next element, text or end element; answers its type.
    XmlNodeType MoveToContent();
    bool IsStartElement(String* name);
    // XmlException unless the content is an element (of that name, when given).
    void ReadStartElement(String* name);
    void ReadEndElement();
    // The text of a simple element, then moves past it.
    String* ReadElementString(String* name);
    void Close() { m_Closed = true; }
    void Dispose() override { Close(); }

    QORVAX_CLASS(XmlReader, Object, "System.Xml.dll", "System.Xml", "XmlReader")
    {
        c.Implements(type<IDisposable>);
        c.Method("Create", &XmlReader::CreateFromText);
        c.Method("Create", &XmlReader::CreateFromStream);
        c.Method("Read", &XmlReader::Read);
        c.Property("NodeType", &XmlReader::get_NodeType);
        c.Property("Name", &XmlReader::get_Name);
        c.Property("Value", &XmlReader::get_Value);
        c.Property("Depth", &XmlReader::get_Depth);
        c.Property("IsEmptyElement", &XmlReader::get_IsEmptyElement);
        c.Property("EOF", &XmlReader::get_EOF);
        c.Method("GetAttribute", &XmlReader::GetAttribute);
        c.Method("MoveToContent", &XmlReader::MoveToContent);
        c.Method("ReadStartElement", &XmlReader::ReadStartElement);
        c.Method("ReadEndElement", &XmlReader::ReadEndElement);
        c.Method("ReadElementString", &XmlReader::ReadElementString);
    }

private:
    const Node* Current();
};

class XmlWriter : public Object, public IDisposable
{
public:
    std::unique_ptr<pugi::xml_document> m_Document;
    pugi::xml_node m_Current;
    bool m_HasContent; // the current element has children: no more attributes
    bool m_Indent;
    bool m_Declaration;
    StringBuilder* m_Builder;
    Stream* m_Stream;
    bool m_OwnsStream; // a writer made for a path closes its file

    static XmlWriter* CreateForBuilder(StringBuilder* output, bool indent);
    static XmlWriter* CreateForStream(Stream* output, bool indent);
    // Creates (or replaces) the file, under the application's folders as FileStream confines it.
    static XmlWriter* CreateForFile(String* path, bool indent);
    void WriteStartDocument();
    void WriteStartElement(String* name);
    // InvalidOperationException after the element got content, or outside an element.
    void WriteAttributeString(String* name, String* value);
    void WriteString(String* text);
    void WriteElementString(String* name, String* value);
    void WriteComment(String* text);
    // InvalidOperationException with no open element.
    void WriteEndElement();
    void WriteEndDocument();
    void Flush();
    void Close();
    void Dispose() override { Close(); }

    QORVAX_CLASS(XmlWriter, Object, "System.Xml.dll", "System.Xml", "XmlWriter")
    {
        c.Implements(type<IDisposable>);
        c.Field("m_Builder", &XmlWriter::m_Builder, kFieldPrivate);
        c.Field("m_Stream", &XmlWriter::m_Stream, kFieldPrivate);
        c.Method("WriteStartDocument", &XmlWriter::WriteStartDocument);
        c.Method("WriteStartElement", &XmlWriter::WriteStartElement);
        c.Method("WriteAttributeString", &XmlWriter::WriteAttributeString);
        c.Method("WriteString", &XmlWriter::WriteString);
        c.Method("WriteElementString", &XmlWriter::WriteElementString);
        c.Method("WriteEndElement", &XmlWriter::WriteEndElement);
        c.Method("WriteEndDocument", &XmlWriter::WriteEndDocument);
        c.Method("Flush", &XmlWriter::Flush);
        c.Method("Close", &XmlWriter::Close);
    }

private:
    void Begin();
    std::string Save();
};

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlReader);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlWriter);
