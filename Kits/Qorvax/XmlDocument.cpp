#include "Kits/Qorvax/XmlDocument.h"

#include <string_view>
#include <unordered_set>

namespace qorvax
{

namespace
{
[[noreturn]] void RaiseXmlError(const std::string& message)
{
    RaiseByName("System.Xml", "XmlException", message);
}

// The next node of a depth-first walk below `root` that skips the children of `node`; a null node
// at the end.
pugi::xml_node NextSkippingChildren(pugi::xml_node node, const pugi::xml_node& root)
{
    while (node && node != root && !node.next_sibling())
        node = node.parent();
    return node && node != root ? node.next_sibling() : pugi::xml_node();
}
// What the parser lets through and a document may not hold: a second root element, text
// outside the root, an attribute named twice on one element.
void CheckWellFormed(const pugi::xml_document& document)
{
    int roots = 0;
    for (pugi::xml_node child : document.children())
    {
        if (child.type() == pugi::node_element && ++roots > 1)
            RaiseXmlError("There are multiple root elements.");
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            RaiseXmlError("Data at the root level is invalid.");
    }
    const pugi::xml_node root = document;
    std::unordered_set<std::string_view> names;
    for (pugi::xml_node node = root.first_child(); node;
         node = node.first_child() ? node.first_child() : NextSkippingChildren(node, root))
    {
        names.clear();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            if (!names.insert(a.name()).second)
                RaiseXmlError(std::string("'") + a.name() + "' is a duplicate attribute name.");
    }
}
} // namespace

// --- XmlNode --------------------------------------------------------------------------------

String* XmlNode::get_Name()
{
    switch (m_Node.type())
    {
    case pugi::node_document:
        return StringLiteral("#document");
    case pugi::node_pcdata:
        return StringLiteral("#text");
    case pugi::node_cdata:
        return StringLiteral("#cdata-section");
    case pugi::node_comment:
        return StringLiteral("#comment");
    case pugi::node_declaration:
        return StringLiteral("xml");
    default:
        return StringNew(m_Node.name());
    }
}

String* XmlNode::get_Value()
{
    switch (m_Node.type())
    {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        return StringNew(m_Node.value());
    default:
        return nullptr;
    }
}

XmlNodeType XmlNode::get_NodeType()
{
    switch (m_Node.type())
    {
    case pugi::node_document:
        return XmlNodeType::Document;
    case pugi::node_element:
        return XmlNodeType::Element;
    case pugi::node_pcdata:
        return XmlNodeType::Text;
    case pugi::node_cdata:
        return XmlNodeType::CDATA;
    case pugi::node_comment:
        return XmlNodeType::Comment;
    case pugi::node_pi:
        return XmlNodeType::ProcessingInstruction;
    case pugi::node_declaration:
        return XmlNodeType::XmlDeclaration;
    default:
        return XmlNodeType::None;
    }
}

XmlNodeList* XmlNode::get_ChildNodes()
{
    auto* list = New<XmlNodeList>();
    list->m_Nodes = New<List<XmlNode*>>();
    for (pugi::xml_node child : m_Node.children())
        list->m_Nodes->Add(m_Owner->Wrap(child));
    return list;
}

XmlNode* XmlNode::get_FirstChild()
{
    pugi::xml_node child = m_Node.first_child();
    return child ? m_Owner->Wrap(child) : nullptr;
}

String* XmlNode::get_InnerText()
{
    const pugi::xml_node_type type = m_Node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_comment)
        return StringNew(m_Node.value());
    // Walked without recursion: a hostile document may nest deeply.
    std::string text;
    pugi::xml_node node = m_Node.first_child();
    while (node)
    {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        node = node.first_child() ? node.first_child() : NextSkippingChildren(node, m_Node);
    }
    return StringNew(text);
}

XmlNode* XmlNode::SelectSingleNode(String* name)
{
    if (!name)
        RaiseArgumentNull("xpath");
    pugi::xml_node child = m_Node.child(name->ToUTF8().c_str());
    return child ? m_Owner->Wrap(child) : nullptr;
}

XmlAttributeCollection* XmlNode::get_Attributes()
{
    if (m_Node.type() != pugi::node_element)
        return nullptr;
    auto* attributes = New<XmlAttributeCollection>();
    attributes->m_Element = static_cast<XmlElement*>(this);
    return attributes;
}

// --- Elements and attributes ----------------------------------------------------------------

String* XmlElement::GetAttribute(String* name)
{
    if (!name)
        RaiseArgumentNull("name");
    pugi::xml_attribute attribute = m_Node.attribute(name->ToUTF8().c_str());
    return attribute ? StringNew(attribute.value()) : StringLiteral("");
}

bool XmlElement::HasAttribute(String* name)
{
    if (!name)
        RaiseArgumentNull("name");
    return bool(m_Node.attribute(name->ToUTF8().c_str()));
}

String* XmlAttribute::get_Name()
{
    return StringNew(m_Attribute.name());
}

String* XmlAttribute::get_Value()
{
    return StringNew(m_Attribute.value());
}

XmlNode* XmlNodeList::Item(int32_t index)
{
    return index >= 0 && index < m_Nodes->get_Count() ? m_Nodes->get_Item(index) : nullptr;
}

int32_t XmlAttributeCollection::get_Count()
{
    int32_t count = 0;
    for (pugi::xml_attribute attribute = m_Element->m_Node.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        ++count;
    return count;
}

XmlAttribute* XmlAttributeCollection::get_ItemOf(String* name)
{
    if (!name)
        return nullptr;
    pugi::xml_attribute attribute = m_Element->m_Node.attribute(name->ToUTF8().c_str());
    return attribute ? m_Element->m_Owner->Wrap(attribute) : nullptr;
}

XmlAttribute* XmlAttributeCollection::get_ItemAt(int32_t index)
{
    pugi::xml_attribute attribute = m_Element->m_Node.first_attribute();
    for (int32_t i = 0; attribute && i < index; ++i)
        attribute = attribute.next_attribute();
    if (index < 0 || !attribute)
        RaiseArgumentOutOfRange("index");
    return m_Element->m_Owner->Wrap(attribute);
}

// --- XmlDocument ----------------------------------------------------------------------------

void XmlDocument::ctor()
{
    m_Document = std::make_unique<pugi::xml_document>();
    m_Node = *m_Document;
    m_Owner = this;
}

void XmlDocument::LoadXml(String* text)
{
    if (!text)
        RaiseArgumentNull("xml");
    std::u16string_view view = text->View();
    if (!view.empty() && view.front() == u'\xFEFF')
        view.remove_prefix(1);
    const std::string bytes = Utf16ToUtf8(view);
    auto parsed = std::make_unique<pugi::xml_document>();
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
    pugi::xml_parse_result result = parsed->load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
    if (!result)
        RaiseXmlError(std::string(result.description()) + " at offset " + std::to_string(result.offset) + ".");
    if (!parsed->document_element())
        RaiseXmlError("Root element is missing.");
    CheckWellFormed(*parsed);
    // Node objects handed out earlier keep their document alive: the replaced one is kept.
    m_Retired.push_back(std::move(m_Document));
    m_Document = std::move(parsed);
    m_Wrappers.clear();
    m_Node = *m_Document;
}

XmlElement* XmlDocument::get_DocumentElement()
{
    pugi::xml_node root = m_Document->document_element();
    return root ? static_cast<XmlElement*>(Wrap(root)) : nullptr;
}

void XmlDocument::Save(XmlWriter* writer)
{
    if (!writer)
        RaiseArgumentNull("w");
    const pugi::xml_node root = *m_Document;
    pugi::xml_node node = root.first_child();
    while (node)
    {
        bool opened = false;
        switch (node.type())
        {
        case pugi::node_declaration:
            writer->WriteStartDocument();
            break;
        case pugi::node_element:
            writer->WriteStartElement(StringNew(node.name()));
            for (pugi::xml_attribute attribute : node.attributes())
                writer->WriteAttributeString(StringNew(attribute.name()), StringNew(attribute.value()));
            opened = true;
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            writer->WriteString(StringNew(node.value()));
            break;
        case pugi::node_comment:
            writer->WriteComment(StringNew(node.value()));
            break;
        default:
            break;
        }
        if (opened && node.first_child())
        {
            node = node.first_child();
            continue;
        }
        if (opened)
            writer->WriteEndElement();
        // Up past every element whose last child this was, closing each.
        while (node != root && !node.next_sibling())
        {
            node = node.parent();
            if (node != root)
                writer->WriteEndElement();
        }
        node = node != root ? node.next_sibling() : pugi::xml_node();
    }
}

void XmlDocument::VisitReferences(Tracer& tracer)
{
    for (const auto& [key, wrapper] : m_Wrappers)
        VisitValue(tracer, wrapper);
}

XmlNode* XmlDocument::Wrap(pugi::xml_node node)
{
    if (node == *m_Document)
        return this;
    auto found = m_Wrappers.find(node.internal_object());
    if (found != m_Wrappers.end())
        return found->second;
    XmlNode* wrapper = node.type() == pugi::node_element ? static_cast<XmlNode*>(New<XmlElement>())
                                                         : static_cast<XmlNode*>(New<XmlCharacterData>());
    wrapper->m_Owner = this;
    wrapper->m_Node = node;
    m_Wrappers.emplace(node.internal_object(), wrapper);
    return wrapper;
}

XmlAttribute* XmlDocument::Wrap(pugi::xml_attribute attribute)
{
    auto found = m_Wrappers.find(attribute.internal_object());
    if (found != m_Wrappers.end())
        return static_cast<XmlAttribute*>(found->second);
    auto* wrapper = New<XmlAttribute>();
    wrapper->m_Owner = this;
    wrapper->m_Attribute = attribute;
    m_Wrappers.emplace(attribute.internal_object(), wrapper);
    return wrapper;
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::XmlNode);
QORVAX_DESCRIBE_CLASS(qorvax::XmlCharacterData);
QORVAX_DESCRIBE_CLASS(qorvax::XmlElement);
QORVAX_DESCRIBE_CLASS(qorvax::XmlAttribute);
QORVAX_DESCRIBE_CLASS(qorvax::XmlNodeList);
QORVAX_DESCRIBE_CLASS(qorvax::XmlAttributeCollection);
QORVAX_DESCRIBE_CLASS(qorvax::XmlDocument);
