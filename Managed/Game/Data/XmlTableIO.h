#pragma once
// XML documents read from built-in text assets and written into the tools output folder.
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/XmlDocument.h"

namespace Game
{
class XmlTableIO : public qorvax::Object
{
public:
    // The child nodes of the document's root element; none (after a logged error) for a missing
    // asset or text that is not well-formed XML. A byte-order mark before the text is dropped.
    static qorvax::XmlNodeList* Load(qorvax::String* name);
    // An indenting XML writer on "<tools output folder>/<name>.xml"; none (after a logged error)
    // for a name that is no plain file name or without the folder.
    static qorvax::XmlWriter* CreateWriter(qorvax::String* name);
    // The value node (the first child) of the node's first child element of that name; none when
    // there is no such child element or it is empty.
    static qorvax::XmlNode* ChildValue(qorvax::XmlNode* node, qorvax::String* childName);

    QORVAX_CLASS(XmlTableIO, qorvax::Object, "Game.dll", "Game", "XmlTableIO")
    {
        c.Sealed();
        c.Method("Load", &XmlTableIO::Load);
        c.Method("CreateWriter", &XmlTableIO::CreateWriter);
        c.Method("ChildValue", &XmlTableIO::ChildValue);
    }
};

// Writes a document into the tools output folder.
class XmlDocumentWriter : public qorvax::Object
{
public:
    void ctor() {}
    // True once the document was written; false (after a logged error) when no writer could be
    // made for the name. A failure while writing reaches the caller.
    bool Save(qorvax::XmlDocument* document, qorvax::String* name);

    QORVAX_CLASS(XmlDocumentWriter, qorvax::Object, "Game.dll", "Game", "XmlDocumentWriter")
    {
        c.Constructor(&XmlDocumentWriter::ctor);
        c.Method("Save", &XmlDocumentWriter::Save);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::XmlTableIO);
QORVAX_DESCRIBED_IN_SOURCE(Game::XmlDocumentWriter);
