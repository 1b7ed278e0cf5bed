// Decodes the game's saved files with the decoder of SavedFileDecode.h and prints each file's
// entries in their stored order:
//   save_file_check: <file name>: key=value, key=value[, then int32 N | then N bytes]
// and fails (status 1, the reason on standard error) for a file that does not decode so.
//
//     save_file_check FILE...
#include <cstdio>
#include <string>

#include "tools/save_file_check/SavedFileDecode.h"

namespace
{
std::string Describe(const saved_file::SavedFile& saved)
{
    std::string text;
    for (const saved_file::SavedEntry& entry : saved.entries)
        text += (text.empty() ? "" : ", ") + entry.key + "=" + entry.value;
    if (saved.tail.size() == 4)
    {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | uint8_t(saved.tail[size_t(i)]);
        text += ", then int32 " + std::to_string(int32_t(value));
    }
    else if (!saved.tail.empty())
        text += ", then " + std::to_string(saved.tail.size()) + " bytes";
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: save_file_check FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i)
    {
        const std::string path = argv[i];
        const std::string name = path.substr(path.find_last_of('/') + 1);
        try
        {
            std::printf("save_file_check: %s: %s\n", name.c_str(),
                        Describe(saved_file::DecodeSavedFile(path)).c_str());
        }
        catch (const std::exception& failure)
        {
            std::fprintf(stderr, "save_file_check: %s: %s\n", name.c_str(), failure.what());
            return 1;
        }
    }
    return 0;
}
