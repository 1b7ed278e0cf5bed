// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
// What scripts read of a response: its header text through WWW.ParseHeaderText (keys upper-cased,
// no line break in a key or value), a charset name through Encoding.GetEncoding (an encoding or
// ArgumentException) and the body through every encoding (UTF-16 round-trips).
#include <cstdlib>
#include <string>

#include "Kits/Qorvax/Encoding.h"
#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine/WWW.h"

using namespace qorvax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!IsInitialized()) Initialize("Fuzz");
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        auto* headers = TovraEngine::WWW::ParseHeaderText(StringNew(text));
        headers->ForEach([](String* key, String* value) {
            const std::string name = StringToUTF8(key), content = StringToUTF8(value);
            if (name != StringToUTF8(StringToUpperInvariant(key))) abort();
            if (name.find_first_of("\r\n") != std::string::npos || content.find_first_of("\r\n") != std::string::npos)
                abort();
        });
    }
    catch (const ManagedException&)
    {
        abort();
    }
    try
    {
        Encoding::GetEncoding(StringNew(text));
    }
    catch (const ManagedException& e)
    {
        if (std::string(e.Get()->GetClass()->GetName()) != "ArgumentException") abort();
    }
    for (const char* name : {"utf-8", "us-ascii", "iso-8859-1", "utf-16", "utf-16be"})
    {
        Encoding* encoding = Encoding::GetEncoding(StringNew(name));
        const std::u16string decoded = encoding->Decode(text);
        if ((name == std::string("utf-16") || name == std::string("utf-16be")) && size % 2 == 0 &&
            encoding->Encode(decoded) != text)
            abort();
    }
    return 0;
}
