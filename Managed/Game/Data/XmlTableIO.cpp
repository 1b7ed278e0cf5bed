#include "Managed/Game/Data/XmlTableIO.h"

#include <string>

#include "Managed/Game/Data/BinaryTableIO.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace
{
void LogXmlError(const std::string& message)
{
    TovraEngine::Debug::LogError(qorvax::StringNew("XmlTableIO: " + message));
}
} // namespace

qorvax::XmlNodeList* XmlTableIO::Load(qorvax::String* name)
{
    auto* document = qorvax::New<qorvax::XmlDocument>();
    try
    {
        TovraEngine::TextAsset* asset = ResourceUtil::LoadTextAsset(name);
        if (asset == nullptr)
            return nullptr;
        document->LoadXml(asset->get_text());
    }
    catch (const qorvax::ManagedException& failure)
    {
        if (!failure.Get()->GetClass()->IsSubclassOf(qorvax::ClassOf<qorvax::XmlException>()))
            throw;
        LogXmlError("the resource \"" + name->ToUTF8() + "\" is not well-formed XML: " + failure.Get()->GetMessage());
        return nullptr;
    }
    return document->get_DocumentElement()->get_ChildNodes();
}

qorvax::XmlWriter* XmlTableIO::CreateWriter(qorvax::String* name)
{
    if (!BinaryTableIO::AcceptFileName(name))
        return nullptr;
    qorvax::String* folder = BinaryTableIO::ToolsOutputFolder();
    if (folder == nullptr)
    {
        LogXmlError("no tools output folder to write \"" + name->ToUTF8() + "\" into (set " +
                    Literals::kToolsOutputSetting + ")");
        return nullptr;
    }
    const std::string path = folder->ToUTF8() + Literals::kXmlFilePrefix + name->ToUTF8() + Literals::kXmlFileSuffix;
    return qorvax::XmlWriter::CreateForFile(qorvax::StringNew(path), true);
}

qorvax::XmlNode* XmlTableIO::ChildValue(qorvax::XmlNode* node, qorvax::String* childName)
{
    if (node == nullptr)
        qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    qorvax::XmlNode* child = node->SelectSingleNode(childName);
    return child != nullptr ? child->get_FirstChild() : nullptr;
}

bool XmlDocumentWriter::Save(qorvax::XmlDocument* document, qorvax::String* name)
{
    qorvax::XmlWriter* writer = XmlTableIO::CreateWriter(name);
    if (writer == nullptr)
        return false;
    document->Save(writer);
    writer->Flush();
    writer->Dispose();
    return true;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::XmlTableIO);
QORVAX_DESCRIBE_CLASS(Game::XmlDocumentWriter);
