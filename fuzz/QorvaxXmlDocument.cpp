// The XML document model over arbitrary text: either a managed exception or a walk of every node
// (names, values, attributes, texts), then the document saved through a writer.
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    try
    {
        auto* document = qorvax::New<qorvax::XmlDocument>();
        document->LoadXml(qorvax::StringNewLength(reinterpret_cast<const char*>(data), size));
        qorvax::XmlElement* root = document->get_DocumentElement();
        root->get_InnerText();
        qorvax::String* probe = qorvax::StringLiteral("id");
        // Without recursion: a hostile document nests deeply.
        std::vector<qorvax::XmlNode*> pending{root};
        while (!pending.empty())
        {
            qorvax::XmlNode* node = pending.back();
            pending.pop_back();
            node->get_Name();
            node->get_Value();
            if (qorvax::XmlAttributeCollection* attributes = node->get_Attributes())
            {
                for (int32_t i = 0; i < attributes->get_Count(); ++i)
                    attributes->get_ItemAt(i)->get_Value();
                attributes->get_ItemOf(probe);
                static_cast<qorvax::XmlElement*>(node)->GetAttribute(probe);
            }
            node->SelectSingleNode(probe);
            qorvax::XmlNodeList* children = node->get_ChildNodes();
            for (int32_t i = 0; i < children->get_Count(); ++i)
                pending.push_back(children->Item(i));
        }
        auto* text = qorvax::New<qorvax::StringBuilder>();
        qorvax::XmlWriter* writer = qorvax::XmlWriter::CreateForBuilder(text, true);
        document->Save(writer);
        writer->Close();
    }
    catch (const qorvax::ManagedException&)
    {
    }
    qorvax::SafePoint();
    return 0;
}
