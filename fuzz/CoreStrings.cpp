// Text from data files reaches these functions: UTF-8 names, version strings, hex digests, split
// lists. Checks the conversions stay inside their buffers and keep their invariants.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/SharedString.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/UTF16String.h"
#include "Runtime/Core/UTF8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = bytes.c_str(); // as a C string: up to the first NUL

    std::vector<uint16_t> units(bytes.size() + 1);
    int count = -1;
    const bool ok = Utf8ToUtf16(bytes.data(), bytes.size(), units.data(), &count);
    if (count < 0 || size_t(count) > bytes.size() || (!ok && count != 0))
        std::abort();
    UTF16String utf16(text.c_str());
    if (utf16.length() > int(text.size()))
        std::abort();

    PackVersionNumber(text.c_str());
    ParseSimpleFloat(text.c_str());
    StringToInt(text.c_str());

    std::vector<uint8_t> digest(16);
    HexStringToBytes(text.c_str(), digest.size(), digest.data());

    std::vector<std::string> pieces;
    SplitStringLimited(bytes, ',', size ? int(data[0] % 5) : 0, pieces);
    size_t total = 0;
    for (const std::string& piece : pieces)
        total += piece.size();
    if (total > bytes.size())
        std::abort();

    SharedString name(text.c_str());
    SharedString copy(name);
    if (copy != text.c_str())
        std::abort();
    return 0;
}
