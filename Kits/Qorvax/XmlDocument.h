#pragma once
// The XML document model over pugixml: a parsed document, its nodes, element attributes and node
// lists, read by name and saved through an XmlWriter. Node objects are made on first request and
// kept by their document, so one node answers as one object.
#include "Kits/Qorvax/Xml.h"

#include <memory>
#include <unordered_map>

namespace qorvax
{

class XmlDocument;
class XmlNodeList;
class XmlAttributeCollection;

class XmlNode : public Object
{
public:
    XmlDocument* m_Owner;
    pugi::xml_node m_Node;

    // "#document", "#text", "#cdata-section", "#comment", or the element's name.
    virtual String* get_Name();
    // The text of text, CDATA and comment nodes; null for documents and elements.
    virtual String* get_Value();
    virtual XmlNodeType get_NodeType();
    // The children in order (a fresh list of the same node objects).
    XmlNodeList* get_ChildNodes();
    XmlNode* get_FirstChild();
    // The text of every text and CDATA node below, in document order.
    virtual String* get_InnerText();
    // The first child element of that name; null when none (a name only, not a path).
    XmlNode* SelectSingleNode(String* name);
    // The same as SelectSingleNode: the indexer node["name"].
    XmlNode* get_Item(String* name) { return SelectSingleNode(name); }
    // The attributes of an element; null for other nodes.
    XmlAttributeCollection* get_Attributes();
    XmlDocument* get_OwnerDocument() { return m_Owner; }

    QORVAX_CLASS(XmlNode, Object, "System.Xml.dll", "System.Xml", "XmlNode")
    {
        c.Abstract();
        c.Field("m_Owner", &XmlNode::m_Owner, kFieldPrivate);
        c.Property("Name", &XmlNode::get_Name);
        c.Property("Value", &XmlNode::get_Value);
        c.Property("NodeType", &XmlNode::get_NodeType);
        c.Property("ChildNodes", &XmlNode::get_ChildNodes);
        c.Property("FirstChild", &XmlNode::get_FirstChild);
        c.Property("InnerText", &XmlNode::get_InnerText);
        c.Method("SelectSingleNode", &XmlNode::SelectSingleNode);
        c.Property("Item", &XmlNode::get_Item);
        c.Property("Attributes", &XmlNode::get_Attributes);
        c.Property("OwnerDocument", &XmlNode::get_OwnerDocument);
    }
};

// Text, CDATA, comment and declaration nodes.
class XmlCharacterData : public XmlNode
{
    QORVAX_CLASS(XmlCharacterData, XmlNode, "System.Xml.dll", "System.Xml", "XmlCharacterData") {}
};

class XmlElement : public XmlNode
{
public:
    // The attribute's value; "" when the element has none of that name.
    String* GetAttribute(String* name);
    bool HasAttribute(String* name);

    QORVAX_CLASS(XmlElement, XmlNode, "System.Xml.dll", "System.Xml", "XmlElement")
    {
        c.Method("GetAttribute", &XmlElement::GetAttribute);
        c.Method("HasAttribute", &XmlElement::HasAttribute);
    }
};

class XmlAttribute : public XmlNode
{
public:
    pugi::xml_attribute m_Attribute;

    String* get_Name() override;
    String* get_Value() override;
    String* get_InnerText() override { return get_Value(); }
    XmlNodeType get_NodeType() override { return XmlNodeType::Attribute; }

    QORVAX_CLASS(XmlAttribute, XmlNode, "System.Xml.dll", "System.Xml", "XmlAttribute") {}
};

class XmlNodeList : public Object, public IEnumerable
{
public:
    List<XmlNode*>* m_Nodes;

    int32_t get_Count() { return m_Nodes->get_Count(); }
    // Null outside the list, as the indexer answers.
    XmlNode* Item(int32_t index);
    IEnumerator* GetEnumerator() override { return m_Nodes->GetEnumerator(); }

    QORVAX_CLASS(XmlNodeList, Object, "System.Xml.dll", "System.Xml", "XmlNodeList")
    {
        c.Implements(type<IEnumerable>);
        c.Field("m_Nodes", &XmlNodeList::m_Nodes, kFieldPrivate);
        c.Property("Count", &XmlNodeList::get_Count);
        c.Method("Item", &XmlNodeList::Item);
        c.Property("ItemOf", &XmlNodeList::Item);
    }
};

class XmlAttributeCollection : public Object
{
public:
    XmlElement* m_Element;

    int32_t get_Count();
    // Null when the element has no attribute of that name.
    XmlAttribute* get_ItemOf(String* name);
    // ArgumentOutOfRangeException outside the collection.
    XmlAttribute* get_ItemAt(int32_t index);

    QORVAX_CLASS(XmlAttributeCollection, Object, "System.Xml.dll", "System.Xml", "XmlAttributeCollection")
    {
        c.Field("m_Element", &XmlAttributeCollection::m_Element, kFieldPrivate);
        c.Property("Count", &XmlAttributeCollection::get_Count);
        c.Property("ItemOf", &XmlAttributeCollection::get_ItemOf);
        c.Method("get_ItemOf", &XmlAttributeCollection::get_ItemAt);
    }
};

class XmlDocument : public XmlNode
{
public:
    std::unique_ptr<pugi::xml_document> m_Document;
    // Documents replaced by LoadXml, kept for the node objects that point into them.
    std::vector<std::unique_ptr<pugi::xml_document>> m_Retired;
    std::unordered_map<const void*, XmlNode*> m_Wrappers;

    void ctor();
    // Replaces the content by the parsed text; a leading byte-order mark is skipped. Malformed
    // text, or text without a root element, raises XmlException and leaves the content as it was.
    void LoadXml(String* text);
    // The root element; null while the document is empty.
    XmlElement* get_DocumentElement();
    // Writes every node into the writer (which writes the text when it is flushed or closed).
    void Save(XmlWriter* writer);
    XmlNodeType get_NodeType() override { return XmlNodeType::Document; }
    void VisitReferences(Tracer& tracer) override;

    // The one node object of a pugixml node or attribute of this document.
    XmlNode* Wrap(pugi::xml_node node);
    XmlAttribute* Wrap(pugi::xml_attribute attribute);

    QORVAX_CLASS(XmlDocument, XmlNode, "System.Xml.dll", "System.Xml", "XmlDocument")
    {
        c.NativeReferences();
        c.Constructor(&XmlDocument::ctor);
        c.Method("LoadXml", &XmlDocument::LoadXml);
        c.Property("DocumentElement", &XmlDocument::get_DocumentElement);
        c.Method("Save", &XmlDocument::Save);
    }
};

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlNode);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlCharacterData);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlElement);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlAttribute);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlNodeList);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlAttributeCollection);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::XmlDocument);
