// Package assemblies and linked data of the procedural-material kit: the first byte picks the
// reader, the rest is the input. A read that succeeds is written back and read again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kits/ProcKit/ProcKitGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    if (data[0] & 1)
    {
        prockit::LinkedGraph linked;
        if (prockit::ReadLinked(body, length, linked))
        {
            const std::vector<uint8_t> again = prockit::WriteLinked(linked);
            prockit::LinkedGraph reread;
            if (!prockit::ReadLinked(again.data(), again.size(), reread)) __builtin_trap();
        }
    }
    else
    {
        std::vector<prockit::Graph> graphs;
        if (prockit::ReadAssembly(body, length, graphs))
        {
            const std::vector<uint8_t> again = prockit::WriteAssembly(graphs);
            std::vector<prockit::Graph> reread;
            if (!prockit::ReadAssembly(again.data(), again.size(), reread)) __builtin_trap();
        }
    }
    return 0;
}
