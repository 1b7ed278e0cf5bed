#include <gtest/gtest.h>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
// NamedObject is abstract; assets derive from it.
class NamedTestAsset : public NamedObject
{
public:
    explicit NamedTestAsset(MemoryLabel label) : NamedObject(label) {}
    int GetClassID() const override { return 49; }
    const char* NameStorage() const { return m_Name.c_str(); }
    MemoryLabel NameLabel() const { return m_Name.GetLabel(); }
};
} // namespace

TEST(NamedObject, SetNameKeepsAnEqualNameAndReplacesADifferentOne)
{
    NamedTestAsset* asset = NewObjectWithLabel<NamedTestAsset>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(asset);
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("a fairly long asset name that is not stored inline");
    const char* storage = asset->NameStorage();
    asset->SetName("a fairly long asset name that is not stored inline");
    EXPECT_EQ(asset->NameStorage(), storage);
    // Set by code: stored under the object's own label.
    EXPECT_EQ(asset->NameLabel(), kMemBaseObject);
    asset->SetName("other name");
    EXPECT_STREQ(asset->GetName(), "other name");
    Object::DeleteObjectNow(asset);
}

TEST(EventManagerPool, EntriesComeFromChunksAndReturnToThem)
{
    EventManager pool;
    EventListenerEntry* head = nullptr;
    const size_t perChunk = EventManager::kChunkSize / sizeof(EventListenerEntry);
    for (size_t i = 0; i <= perChunk; ++i)
        head = pool.AddListener([](void*, Object*, int) {}, reinterpret_cast<void*>(i), head);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    EXPECT_EQ(pool.GetAllocatedEntryCount(), perChunk + 1);
    pool.FreeListeners(head);
    EXPECT_EQ(pool.GetAllocatedEntryCount(), 0u);
    head = pool.AddListener([](void*, Object*, int) {}, nullptr, nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    pool.FreeListeners(head);
}
