// Runs one fuzz target, named by the first argument, over every file of the folders (or files)
// that follow, so the corpus doubles as a regression test in the ordinary sanitizer build.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/FuzzTargetTable.h"

static void RunFile(const FuzzTargetEntry& target, const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.run(bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    const FuzzTargetEntry* target = kFuzzTargets;
    while (target->name != nullptr && (argc < 2 || std::strcmp(target->name, argv[1]) != 0))
        ++target;
    if (target->name == nullptr)
    {
        std::fprintf(stderr, "usage: %s <target> <corpus folder or file>...\ntargets:", argv[0]);
        for (const FuzzTargetEntry* entry = kFuzzTargets; entry->name != nullptr; ++entry)
            std::fprintf(stderr, " %s", entry->name);
        std::fprintf(stderr, "\n");
        return 2;
    }

    int count = 0;
    for (int i = 2; i < argc; ++i)
    {
        std::filesystem::path root(argv[i]);
        if (std::filesystem::is_directory(root))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file()) { RunFile(*target, entry.path()); ++count; }
        }
        else if (std::filesystem::is_regular_file(root))
        {
            RunFile(*target, root);
            ++count;
        }
    }
    // The empty input is always worth one run.
    target->run(nullptr, 0);
    std::printf("ran %d inputs\n", count + 1);
    return 0;
}
