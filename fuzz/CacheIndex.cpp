// Cache index and entry information files are read back from the device, where they may be
// damaged or hand-edited. Checks both readers on any text and that the file list stays in bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/CacheInfoFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint64_t expiration = 0;
    uint64_t leastRecentlyUsed = 0;
    ParseIndexFileText(text, &expiration, &leastRecentlyUsed);
    int32_t time = 0;
    std::vector<std::string> files;
    if (ParseEntryInfoText(text, &time, &files) && files.size() > size)
        abort();
    ParseEntryInfoText(text, &time, nullptr);
    return 0;
}
