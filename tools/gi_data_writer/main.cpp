// Writes the sample GI scene (GISceneWriter.h): its data files into a GI folder and, with --level,
// the scene file whose lightmap settings name them.
#include <cstdio>
#include <string>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "tools/gi_data_writer/GISceneWriter.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: gi_data_writer [--level FILE] <GI folder>\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string level, folder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--level" && i + 1 < argc)
            level = argv[++i];
        else if (folder.empty() && !arg.empty() && arg[0] != '-')
            folder = arg;
        else
            return Usage();
    }
    if (folder.empty()) return Usage();

    const GIDataWriter::GIScene scene = GIDataWriter::SampleGIScene();
    if (!GIDataWriter::WriteGIFiles(folder, scene))
    {
        std::fprintf(stderr, "gi_data_writer: cannot write the GI files into %s\n", folder.c_str());
        return 1;
    }
    if (level.empty()) return 0;
    InitializeThreadAllocators();
    CreateFileSystem();
    RunInitCallbacks();
    RegisterGeneratedClassList();
    RegisterAllClasses();
    InitializeGlobalManagerSlots();
    if (!GIDataWriter::WriteGISceneFile(level, scene))
    {
        std::fprintf(stderr, "gi_data_writer: cannot write %s\n", level.c_str());
        return 1;
    }
    return 0;
}
