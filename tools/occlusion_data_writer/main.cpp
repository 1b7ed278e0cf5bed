// Writes the sample corridor's occlusion data (OcclusionDataWriter.h) to the given file.
#include <cstdio>

#include "tools/occlusion_data_writer/OcclusionDataWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: occlusion_data_writer output\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor());
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    {
        std::fprintf(stderr, "occlusion_data_writer: cannot write %s\n", argv[1]);
        if (file != nullptr) std::fclose(file);
        return 1;
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
