// Hostile scene settings bytes through the stored-object readers: array counts beyond the stream,
// occlusion data bytes of any content handed to the module's loader, then written back.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Rendering/Settings/SceneSettings.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
// Stands in for the occlusion module until its loader is installed: it accepts data that starts
// with "OKIT" and keeps a copy, as the module keeps its loaded data set.
class FuzzOcclusionLoader : public IOcclusionKit
{
public:
    int GetStaticObjectCount(const OcclusionKitTome*) override { return 0; }
    int GetStaticObjectUserID(const OcclusionKitTome*, int) override { return -1; }
    const OcclusionKitTome* LoadOcclusionData(const void* bytes, size_t size) override
    {
        if (bytes == nullptr || size < 4 || std::memcmp(bytes, "OKIT", 4) != 0) return nullptr;
        std::vector<UInt8>* copy = new std::vector<UInt8>(static_cast<const UInt8*>(bytes),
                                                          static_cast<const UInt8*>(bytes) + size);
        m_Sizes.push_back({copy, size});
        return reinterpret_cast<const OcclusionKitTome*>(copy->data());
    }
    void UnloadOcclusionData(const OcclusionKitTome* data) override
    {
        for (size_t i = 0; i < m_Sizes.size(); ++i)
            if (reinterpret_cast<const OcclusionKitTome*>(m_Sizes[i].first->data()) == data)
            {
                delete m_Sizes[i].first;
                m_Sizes.erase(m_Sizes.begin() + long(i));
                return;
            }
        std::abort();
    }
    size_t GetOcclusionDataSize(const OcclusionKitTome* data) override
    {
        for (auto& entry : m_Sizes)
            if (reinterpret_cast<const OcclusionKitTome*>(entry.first->data()) == data) return entry.second;
        std::abort();
    }
    size_t LoadedCount() const { return m_Sizes.size(); }

private:
    std::vector<std::pair<std::vector<UInt8>*, size_t>> m_Sizes;
};

FuzzOcclusionLoader s_Loader;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (GetOcclusionKitModule() == nullptr) SetOcclusionKitModule(&s_Loader);
    IOcclusionKit* kit = GetOcclusionKitModule();
    FuzzStoredObject<SceneSettings>(bytes, size, "SceneSettings", 1,
                                    [kit](SceneSettings& settings)
                                    {
                                        if (settings.GetOcclusionData() != nullptr &&
                                            kit->GetOcclusionDataSize(settings.GetOcclusionData()) == 0)
                                            std::abort();
                                        dynamic_array<UInt8> out(kMemTempAlloc);
                                        MemoryCacheWriter cache(out);
                                        BinaryWriteTransfer write(0);
                                        write.SetupWrite(cache);
                                        write.TransferRoot(settings, "SceneSettings");
                                        write.CompleteWriting();
                                    });
    // Every loaded data set went with its settings object.
    if (kit == &s_Loader && s_Loader.LoadedCount() != 0) std::abort();
    return 0;
}
