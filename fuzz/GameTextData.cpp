// The text data parser over arbitrary text: a managed error or a value tree, never a crash or a
// runaway stack. What it parsed writes out through either serializer as text that parses again.
#include <cstdlib>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/Data/TextDataSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    qorvax::Object* value = nullptr;
    try
    {
        value = Game::TextDataParser::Deserialize(
            qorvax::StringNew(std::string(reinterpret_cast<const char*>(data), size)));
    }
    catch (const qorvax::ManagedException&)
    {
        qorvax::SafePoint();
        return 0;
    }
    for (qorvax::String* written :
         {Game::TextDataSerializer::Serialize(value), Game::TextDataSerializerCopy::Serialize(value)})
    {
        try
        {
            Game::TextDataParser::Deserialize(written);
        }
        catch (const qorvax::ManagedException&)
        {
            std::abort();
        }
    }
    qorvax::SafePoint();
    return 0;
}
