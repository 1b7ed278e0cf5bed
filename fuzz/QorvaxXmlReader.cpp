// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
// XmlReader over arbitrary bytes: either a managed exception or a walk of every node.
#include "Kits/Qorvax/Xml.h"

using namespace qorvax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!IsInitialized())
        Initialize("Fuzz");
    try
    {
        auto* stream = New<MemoryStream>();
        stream->WriteCore(data, size);
        stream->set_Position(0);
        XmlReader* reader = XmlReader::CreateFromStream(stream);
        while (reader->Read())
        {
            reader->get_Name();
            reader->get_Value();
            reader->GetAttribute(StringNew("id"));
        }
        reader = XmlReader::CreateFromStream(New<MemoryStream>());
    }
    catch (const ManagedException&)
    {
    }
    SafePoint();
    return 0;
}
