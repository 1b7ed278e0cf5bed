// Response header text from the network through ParseHeaderText: every entry is a name without a
// colon or line break and a value without a line break or leading white space, within the bounds;
// the formatted text parses back to the same entries.
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/WebRequest/HeaderMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    HeaderMap map;
    ParseHeaderText(map, text.c_str());
    if (map.size() > kMaxHeaderEntries) abort();
    for (const auto& entry : map)
    {
        if (entry.first.find_first_of(std::string(":\r\n\0", 4)) != std::string::npos) abort();
        if (entry.second.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) abort();
        if (!entry.second.empty() && std::isspace(static_cast<unsigned char>(entry.second[0]))) abort();
    }
    const std::string formatted = FormatHeaderText(map);
    if (formatted.size() > kMaxHeaderTextLength) return 0;
    HeaderMap again;
    ParseHeaderText(again, formatted.c_str());
    const std::vector<std::pair<std::string, std::string>> first(map.begin(), map.end());
    const std::vector<std::pair<std::string, std::string>> second(again.begin(), again.end());
    if (first != second) abort();
    return 0;
}
