// A serialized file from hostile bytes: opened with the engine's reader, then every lookup walked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    dynamic_array<UInt8> data;
    data.assign(bytes, bytes + size);
    SerializedFile* file = CreateSerializedFile();
    if (file->InitializeRead(new MemoryCacheReader(data), nullptr, 0) == kSerializedFileReadOK)
    {
        for (const auto& entry : file->GetObjects())
        {
            SerializedProduceData produce;
            file->GetProduceData(entry.first, produce);
            if (const TypeTree* tree = file->GetTypeTree(entry.first))
                for (TypeTreeIterator child = tree->Root().FirstChild(); !child.IsNull();
                     child = child.NextSibling())
                    child.GetName();
            // The object's bytes must lie inside the input.
            std::vector<UInt8> stored(entry.second.byteSize);
            if (!stored.empty())
                file->GetReader()->ReadDirect(stored.data(), size_t(entry.second.byteStart), stored.size());
        }
        file->GetHighestPathID();
    }
    file->Release();
    return 0;
}
