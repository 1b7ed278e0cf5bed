#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/AssetBundles/BundleAssetRequest.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/ResourceScriptingInterface.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
ScriptingClassPtr ClassOf(int classID)
{
    return reinterpret_cast<ScriptingClassPtr>(intptr_t(classID));
}

// Wrappers are the native objects' addresses and managed classes their class IDs; objects of the
// class ID in `withoutWrapper` have none.
class ClassIDScripting : public ResourceScriptingInterface
{
public:
    ClassIDScripting() { SetResourceScriptingInterface(this); }
    ~ClassIDScripting() override { SetResourceScriptingInterface(nullptr); }

    ScriptingObjectPtr GetOrCreateScriptingWrapper(Object& object) override
    {
        return object.GetInstanceID() == withoutWrapper ? nullptr
                                                        : reinterpret_cast<ScriptingObjectPtr>(&object);
    }
    ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object) override
    {
        return ClassOf(reinterpret_cast<Object*>(object)->GetClassID());
    }
    bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent) override
    {
        return Object::IsDerivedFrom(int(reinterpret_cast<intptr_t>(klass)),
                                     int(reinterpret_cast<intptr_t>(parent)));
    }
    ScriptingObjectPtr GetComponentOfType(Tovra::GameObject&, ScriptingClassPtr) override { return nullptr; }
    void RaiseNullReferenceException(const char*) override {}

    int withoutWrapper = 0;
};
} // namespace

class BundleAssetRequestTest : public AssetBundleFixture
{
protected:
    AssetInfo Entry(Object& object)
    {
        AssetInfo info;
        info.asset.SetInstanceID(object.GetInstanceID());
        return info;
    }
    BundleAssetRequest* Request(AssetBundle& bundle, int classID, bool done)
    {
        auto* request =
            NewObjectWithLabel<BundleAssetRequest>(kAsyncOperationLabel, bundle, ClassOf(classID),
                                                   bundle.m_Container.begin(), bundle.m_Container.end());
        if (done) request->SetState(PreloadManagerOperation::kDone);
        return request;
    }
};

TEST_F(BundleAssetRequestTest, MatchesFollowContainerOrderAndTheRequestedType)
{
    ClassIDScripting scripting;
    AssetBundle* bundle = NewBundle("b");
    AssetBundle* otherType = NewBundle("");
    PreloadData* first = static_cast<PreloadData*>(
        Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    PreloadData* second = static_cast<PreloadData*>(
        Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    PreloadData* unwrapped = static_cast<PreloadData*>(
        Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Track(first->GetInstanceID());
    Track(second->GetInstanceID());
    Track(unwrapped->GetInstanceID());
    scripting.withoutWrapper = unwrapped->GetInstanceID();
    bundle->m_Container.emplace("a", Entry(*otherType));
    bundle->m_Container.emplace("b", Entry(*first));
    bundle->m_Container.emplace("c", AssetInfo()); // no object
    bundle->m_Container.emplace("d", Entry(*unwrapped));
    bundle->m_Container.emplace("e", Entry(*second));
    bundle->m_MainAsset = Entry(*second);

    BundleAssetRequest* request = Request(*bundle, PreloadData::kClassID, true);
    dynamic_array<Object*> all(kMemTempAlloc);
    request->AllMatches(all);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(first, all[0]);
    EXPECT_EQ(second, all[1]);
    EXPECT_EQ(first, request->FirstMatch());
    request->Release();

    // Every object derives from Object.
    request = Request(*bundle, 0, true);
    request->AllMatches(all);
    EXPECT_EQ(3u, all.size());
    request->Release();

    auto* main =
        NewObjectWithLabel<BundleAssetRequest>(kAsyncOperationLabel, *bundle, ClassOf(AssetBundle::kClassID));
    main->SetState(PreloadManagerOperation::kDone);
    EXPECT_EQ(second, main->FirstMatch());
    main->Release();
}

TEST_F(BundleAssetRequestTest, NothingBeforeDoneForAnEmptyRangeOrOnceTheBundleIsGone)
{
    ClassIDScripting scripting;
    AssetBundle* bundle = NewBundle("b");
    PreloadData* asset = static_cast<PreloadData*>(
        Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Track(asset->GetInstanceID());
    bundle->m_Container.emplace("a", Entry(*asset));

    BundleAssetRequest* notDone = Request(*bundle, PreloadData::kClassID, false);
    dynamic_array<Object*> all(kMemTempAlloc);
    notDone->AllMatches(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(nullptr, notDone->FirstMatch());
    notDone->Release();

    auto* empty =
        NewObjectWithLabel<BundleAssetRequest>(kAsyncOperationLabel, *bundle, ClassOf(PreloadData::kClassID),
                                               bundle->m_Container.end(), bundle->m_Container.end());
    empty->SetState(PreloadManagerOperation::kDone);
    empty->AllMatches(all);
    EXPECT_TRUE(all.empty());
    empty->Release();

    BundleAssetRequest* orphan = Request(*bundle, PreloadData::kClassID, true);
    Object::DeleteObjectNow(bundle);
    orphan->AllMatches(all);
    EXPECT_TRUE(all.empty());
    orphan->Release();
}
