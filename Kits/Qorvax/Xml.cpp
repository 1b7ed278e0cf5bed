#include "Kits/Qorvax/Xml.h"

#include <sstream>

namespace qorvax
{

namespace
{

[[noreturn]] void RaiseXml(const std::string& message)
{
    RaiseByName("System.Xml", "XmlException", message);
}

bool IsWhiteText(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void Flatten(const pugi::xml_node& node, int32_t depth, std::vector<XmlReader::Node>& out)
{
    for (pugi::xml_node child : node.children())
    {
        XmlReader::Node n{XmlNodeType::None, depth, false, {}, {}, {}};
        switch (child.type())
        {
        case pugi::node_element:
        {
            n.type = XmlNodeType::Element;
            n.name = child.name();
            for (pugi::xml_attribute a : child.attributes())
                n.attributes.emplace_back(a.name(), a.value());
            n.isEmpty = !child.first_child();
            out.push_back(std::move(n));
            if (!child.first_child())
                break;
            Flatten(child, depth + 1, out);
            out.push_back({XmlNodeType::EndElement, depth, false, child.name(), {}, {}});
            break;
        }
        case pugi::node_pcdata:
            n.value = child.value();
            n.type = IsWhiteText(n.value) ? XmlNodeType::Whitespace : XmlNodeType::Text;
            out.push_back(std::move(n));
            break;
        case pugi::node_cdata:
            n.type = XmlNodeType::CDATA;
            n.value = child.value();
            out.push_back(std::move(n));
            break;
        case pugi::node_comment:
            n.type = XmlNodeType::Comment;
            n.value = child.value();
            out.push_back(std::move(n));
            break;
        case pugi::node_declaration:
            n.type = XmlNodeType::XmlDeclaration;
            n.name = "xml";
            for (pugi::xml_attribute a : child.attributes())
                n.attributes.emplace_back(a.name(), a.value());
            out.push_back(std::move(n));
            break;
        case pugi::node_pi:
            n.type = XmlNodeType::ProcessingInstruction;
            n.name = child.name();
            n.value = child.value();
            out.push_back(std::move(n));
            break;
        default:
            break;
        }
    }
}

XmlReader* ReaderFromBytes(const std::string& bytes)
{
    pugi::xml_document document;
    unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                       pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    if (!result)
        RaiseXml(std::string(result.description()) + " at offset " + std::to_string(result.offset) + ".");
    if (!document.document_element())
        RaiseXml("Root element is missing.");
    auto* reader = New<XmlReader>();
    reader->m_Index = -1;
    Flatten(document, 0, reader->m_Nodes);
    return reader;
}

} // namespace

XmlReader* XmlReader::CreateFromText(String* text)
{
    if (!text)
        RaiseArgumentNull("input");
    return ReaderFromBytes(text->ToUTF8());
}

XmlReader* XmlReader::CreateFromStream(Stream* input)
{
    if (!input)
        RaiseArgumentNull("input");
    std::string bytes;
    uint8_t chunk[4096];
    for (size_t n; (n = input->ReadCore(chunk, sizeof chunk)) > 0;)
        bytes.append(reinterpret_cast<const char*>(chunk), n);
    return ReaderFromBytes(bytes);
}

const XmlReader::Node* XmlReader::Current()
{
    if (m_Closed)
        RaiseInvalidOperation("The XmlReader is closed.");
    if (m_Index < 0 || m_Index >= static_cast<int64_t>(m_Nodes.size()))
        return nullptr;
    return &m_Nodes[size_t(m_Index)];
}

bool XmlReader::Read()
{
    if (m_Closed)
        return false;
    if (m_Index < static_cast<int64_t>(m_Nodes.size()))
        ++m_Index;
    return m_Index < static_cast<int64_t>(m_Nodes.size());
}

XmlNodeType XmlReader::get_NodeType()
{
    const Node* n = Current();
    return n ? n->type : XmlNodeType::None;
}

String* XmlReader::get_Name()
{
    const Node* n = Current();
    return StringNew(n ? n->name : std::string());
}

String* XmlReader::get_Value()
{
    const Node* n = Current();
    return StringNew(n ? n->value : std::string());
}

int32_t XmlReader::get_Depth()
{
    const Node* n = Current();
    return n ? n->depth : 0;
}

bool XmlReader::get_IsEmptyElement()
{
    const Node* n = Current();
    return n && n->type == XmlNodeType::Element && n->isEmpty;
}

bool XmlReader::get_EOF()
{
    return m_Closed || m_Index >= static_cast<int64_t>(m_Nodes.size());
}

int32_t XmlReader::get_AttributeCount()
{
    const Node* n = Current();
    return n ? static_cast<int32_t>(n->attributes.size()) : 0;
}

String* XmlReader::GetAttribute(String* name)
{
    if (!name)
        RaiseArgumentNull("name");
    const Node* n = Current();
    if (!n)
        return nullptr;
    std::string key = name->ToUTF8();
    for (const auto& [k, v] : n->attributes)
        if (k == key)
            return StringNew(v);
    return nullptr;
}

XmlNodeType XmlReader::MoveToContent()
{
    if (m_Index < 0)
        Read();
    for (const Node* n; (n = Current()) != nullptr; Read())
        if (n->type == XmlNodeType::Element || n->type == XmlNodeType::Text || n->type == XmlNodeType::CDATA ||
            n->type == XmlNodeType::EndElement)
            return n->type;
    return XmlNodeType::None;
}

bool XmlReader::IsStartElement(String* name)
{
    if (MoveToContent() != XmlNodeType::Element)
        return false;
    return !name || Current()->name == name->ToUTF8();
}

void XmlReader::ReadStartElement(String* name)
{
    if (MoveToContent() != XmlNodeType::Element)
        RaiseXml("Element expected.");
    if (name && Current()->name != name->ToUTF8())
        RaiseXml("Element '" + name->ToUTF8() + "' was not found.");
    Read();
}

void XmlReader::ReadEndElement()
{
    if (MoveToContent() != XmlNodeType::EndElement)
        RaiseXml("EndElement expected.");
    Read();
}

String* XmlReader::ReadElementString(String* name)
{
    if (MoveToContent() != XmlNodeType::Element)
        RaiseXml("Element expected.");
    const Node* start = Current();
    if (name && start->name != name->ToUTF8())
        RaiseXml("Element '" + name->ToUTF8() + "' was not found.");
    bool empty = start->isEmpty;
    Read();
    if (empty)
        return StringNew("");
    std::string text;
    for (const Node* n; (n = Current()) != nullptr && n->type != XmlNodeType::EndElement; Read())
    {
        if (n->type == XmlNodeType::Element)
            RaiseXml("ReadElementString could only read simple content.");
        if (n->type == XmlNodeType::Text || n->type == XmlNodeType::CDATA || n->type == XmlNodeType::Whitespace)
            text += n->value;
    }
    if (!Current())
        RaiseXml("Unexpected end of file.");
    Read();
    return StringNew(text);
}

// --- Writer ---------------------------------------------------------------------------------

void XmlWriter::Begin()
{
    m_Document = std::make_unique<pugi::xml_document>();
    m_Current = *m_Document;
}

XmlWriter* XmlWriter::CreateForBuilder(StringBuilder* output, bool indent)
{
    if (!output)
        RaiseArgumentNull("output");
    auto* writer = New<XmlWriter>();
    writer->Begin();
    writer->m_Builder = output;
    writer->m_Indent = indent;
    return writer;
}

XmlWriter* XmlWriter::CreateForStream(Stream* output, bool indent)
{
    if (!output)
        RaiseArgumentNull("output");
    auto* writer = New<XmlWriter>();
    writer->Begin();
    writer->m_Stream = output;
    writer->m_Indent = indent;
    return writer;
}

XmlWriter* XmlWriter::CreateForFile(String* path, bool indent)
{
    auto* file = New<FileStream>(path, FileMode::Create, FileAccess::Write);
    XmlWriter* writer = CreateForStream(file, indent);
    writer->m_OwnsStream = true;
    return writer;
}

void XmlWriter::WriteStartDocument()
{
    if (!m_Document || m_Document->first_child() || m_Declaration)
        RaiseInvalidOperation("Token StartDocument in state Document would result in an invalid XML document.");
    m_Declaration = true;
}

void XmlWriter::WriteStartElement(String* name)
{
    if (!name || name->GetLength() == 0)
        RaiseArgument("The empty string '' is not a valid local name.");
    if (!m_Document)
        RaiseInvalidOperation("The Writer is closed or in error state.");
    if (m_Current == *m_Document && m_Document->document_element())
        RaiseInvalidOperation("Token StartElement in state Epilog would result in an invalid XML document.");
    m_Current = m_Current.append_child(name->ToUTF8().c_str());
    m_HasContent = false;
}

void XmlWriter::WriteAttributeString(String* name, String* value)
{
    if (!name || name->GetLength() == 0)
        RaiseArgument("The empty string '' is not a valid local name.");
    if (!m_Document || m_Current == *m_Document || m_HasContent)
        RaiseInvalidOperation("Token StartAttribute in state Content would result in an invalid XML document.");
    m_Current.append_attribute(name->ToUTF8().c_str()) = StringToUTF8(value).c_str();
}

void XmlWriter::WriteString(String* text)
{
    if (!m_Document || m_Current == *m_Document)
        RaiseInvalidOperation("Token Text in state Start would result in an invalid XML document.");
    if (text && text->GetLength())
        m_Current.append_child(pugi::node_pcdata).set_value(text->ToUTF8().c_str());
    m_HasContent = true;
}

void XmlWriter::WriteElementString(String* name, String* value)
{
    WriteStartElement(name);
    WriteString(value);
    WriteEndElement();
}

void XmlWriter::WriteComment(String* text)
{
    if (!m_Document)
        RaiseInvalidOperation("The Writer is closed or in error state.");
    std::string body = StringToUTF8(text);
    if (body.find("--") != std::string::npos || (!body.empty() && body.back() == '-'))
        RaiseArgument("An XML comment cannot contain '--', and '-' cannot be the last character.");
    m_Current.append_child(pugi::node_comment).set_value(body.c_str());
    m_HasContent = m_Current != *m_Document;
}

void XmlWriter::WriteEndElement()
{
    if (!m_Document || m_Current == *m_Document)
        RaiseInvalidOperation("There was no XML start tag open.");
    m_Current = m_Current.parent();
    m_HasContent = true;
}

void XmlWriter::WriteEndDocument()
{
    while (m_Document && m_Current != *m_Document)
        WriteEndElement();
}

std::string XmlWriter::Save()
{
    std::ostringstream out;
    unsigned flags = (m_Indent ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration;
    m_Document->save(out, "  ", flags, pugi::encoding_utf8);
    return out.str();
}

void XmlWriter::Flush()
{
    // The document is written whole on Close; Flush keeps it open.
}

void XmlWriter::Close()
{
    if (!m_Document)
        return;
    WriteEndDocument();
    std::string text;
    if (m_Declaration)
    {
        text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
        if (m_Indent)
            text += '\n';
    }
    text += Save();
    m_Document.reset();
    if (m_Builder)
        m_Builder->Append(StringNew(text));
    else if (m_Stream)
    {
        try
        {
            m_Stream->WriteCore(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        }
        catch (...)
        {
            if (m_OwnsStream)
                m_Stream->Close();
            throw;
        }
        if (m_OwnsStream)
            m_Stream->Close();
    }
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::XmlReader);
QORVAX_DESCRIBE_CLASS(qorvax::XmlWriter);
