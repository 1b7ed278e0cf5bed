#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/MaterialReferences.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/InstanceIDHashMap.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"

namespace
{
enum
{
    kTextureClass = 28,
    kShaderClass = 48,
};

// A stand-in for a shader or texture asset: only its identity and class matter here.
class AssetDouble : public NamedObject
{
public:
    AssetDouble(MemoryLabel label, int classID) : NamedObject(label), m_ClassID(classID) {}
    int GetClassID() const override { return m_ClassID; }

private:
    int m_ClassID;
};

AssetDouble* NewAsset(int classID)
{
    AssetDouble* asset = NewObjectWithLabel<AssetDouble>(kMemBaseObject, kMemBaseObject, classID);
    Object::AssignNewInstanceID(asset);
    return asset;
}

bool AcceptsEvenArguments(Object&, int argument)
{
    return argument % 2 == 0;
}
} // namespace

TEST(MaterialReferences, ShaderAvailability)
{
    AssetDouble* shader = NewAsset(kShaderClass);
    struct Case
    {
        int32_t shaderID;
        int argument;
        bool unavailable;
    };
    const Case cases[] = {
        {0, 2, true},                          // no shader
        {987654321, 2, true},                  // a reference to nothing loaded
        {shader->GetInstanceID(), 2, false},   // the shader accepts
        {shader->GetInstanceID(), 3, true},    // the shader refuses
    };
    for (const Case& c : cases)
    {
        MaterialReferenceView material;
        material.shaderInstanceID = c.shaderID;
        EXPECT_EQ(MaterialShaderUnavailable(material, &AcceptsEvenArguments, c.argument), c.unavailable)
            << c.shaderID << " " << c.argument;
    }
    Object::DeleteObjectNow(shader);
}

TEST(MaterialReferences, MarksTheShaderThenEveryTexture)
{
    AssetDouble* shader = NewAsset(kShaderClass);
    AssetDouble* first = NewAsset(kTextureClass);
    AssetDouble* second = NewAsset(kTextureClass);
    AssetDouble* unused = NewAsset(kTextureClass);
    AssetDouble* assets[] = {shader, first, second, unused};

    for (bool withTextures : {false, true})
    {
        GarbageCollectorState state(false);
        state.entryOfInstanceID.set_empty_key(kInstanceIDMapEmptyKey);
        for (AssetDouble* asset : assets)
        {
            state.entryOfInstanceID[asset->GetInstanceID()] = int(state.entries.size());
            state.entries.push_back(CollectorEntry{asset, uint32_t(asset->GetClassID())});
        }
        GenericSlowGarbageCollector collector(state);

        const int32_t textures[] = {first->GetInstanceID(), 0, second->GetInstanceID()};
        MaterialReferenceView material;
        material.shaderInstanceID = shader->GetInstanceID();
        if (withTextures)
        {
            material.textureInstanceIDs = textures;
            material.textureCount = 3;
        }
        MarkMaterialDependencies(material, collector);
        EXPECT_TRUE(state.entries[0].IsMarked());
        EXPECT_EQ(state.entries[1].IsMarked(), withTextures);
        EXPECT_EQ(state.entries[2].IsMarked(), withTextures);
        EXPECT_FALSE(state.entries[3].IsMarked());
    }
    for (AssetDouble* asset : assets)
        Object::DeleteObjectNow(asset);
}

TEST(MaterialReferences, ListHeadLivesFromStartUpToShutDown)
{
    MaterialListNode* head = GetMaterialListHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->next, head);
    EXPECT_EQ(head->prev, head);
    CleanupMaterialListHead();
    EXPECT_EQ(GetMaterialListHead(), nullptr);
    InitMaterialListHead();
    EXPECT_NE(GetMaterialListHead(), nullptr);
}
