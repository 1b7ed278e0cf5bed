#include <gtest/gtest.h>

#include <thread>

#include "Managed/TovraEngine/AsyncRequests.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TrackedReference.h"
#include "Managed/TovraEngine/YieldInstructions.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"
#include "Runtime/Qorvax/TextAsset.h"

using namespace bridge_tests;

namespace
{
// A game script that bears the name of a native class outside the script branch.
class CameraScript : public TovraEngine::QorvaxBehaviour
{
public:
    QORVAX_CLASS(CameraScript, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "Camera") {}
};
class DataScript : public TovraEngine::ScriptableObject
{
public:
    QORVAX_CLASS(DataScript, TovraEngine::ScriptableObject, "Game.dll", "Game", "DataScript") {}
};

class WrapperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineForBridgeTests();
        qorvax::ClassOf<TovraEngine::TextAsset>();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
    }
    void TearDown() override { m_Manager.reset(); }
    std::unique_ptr<ReadyManager> m_Manager;
};
} // namespace

// The engine writes the two fields at fixed places behind the object header.
TEST(WrapperLayout, EngineObjectFieldsFollowTheHeader)
{
    const qorvax::Field* instanceID = qorvax::ClassOf<TovraEngine::Object>()->GetField("instanceID");
    const qorvax::Field* cachedPtr = qorvax::ClassOf<TovraEngine::Object>()->GetField("cachedPtr");
    ASSERT_NE(instanceID, nullptr);
    ASSERT_NE(cachedPtr, nullptr);
    EXPECT_EQ(instanceID->GetOffset(), int32_t(qorvax::kObjectHeaderSize));
    EXPECT_EQ(cachedPtr->GetOffset(), int32_t(qorvax::kObjectHeaderSize + 8));
}

TEST_F(WrapperTest, ClassTableAnswersTheNearestBaseClassThatHasAManagedClass)
{
    EXPECT_EQ(GetScriptingClassForClassID(TextAsset::kClassID), ClassPtr<TovraEngine::TextAsset>());
    EXPECT_EQ(GetScriptingClassForClassID(115), ClassPtr<TovraEngine::TextAsset>()) << "QorvaxScript derives from TextAsset";
    EXPECT_EQ(GetScriptingClassForClassID(8), ClassPtr<TovraEngine::Behaviour>());
    EXPECT_EQ(GetScriptingClassForClassID(0), ClassPtr<TovraEngine::Object>());
    EXPECT_EQ(GetScriptingClassForClassID(-1), nullptr);
    EXPECT_EQ(GetScriptingClassForClassID(1 << 20), nullptr);
}

TEST_F(WrapperTest, ManagedClassesMapBackToClassIDs)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int exact;    // GetClassIDForScriptingClass
        int standsFor; // ScriptingClassToClassID
    };
    const Case cases[] = {
        {ClassPtr<int32_t>(), 100000, -1},
        {ClassPtr<bool>(), 100001, -1},
        {ClassPtr<float>(), 100002, -1},
        {ClassPtr<TovraEngine::TextAsset>(), 49, 49},
        {ClassPtr<TovraEngine::QorvaxBehaviour>(), 114, 114},
        {ClassPtr<TovraEngine::ScriptableObject>(), -1, 114},
        {ClassPtr<CameraScript>(), -1, 114},
        {ClassPtr<DataScript>(), -1, 114},
        {ClassPtr<qorvax::String>(), -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ScriptingClassGetName(c.klass));
        EXPECT_EQ(GetClassIDForScriptingClass(c.klass), c.exact);
        EXPECT_EQ(ScriptingClassToClassID(c.klass), c.standsFor);
    }
}

TEST_F(WrapperTest, OneWrapperPerObjectThatKeepsItsInstanceIDAfterDestruction)
{
    TextAsset* asset = ProduceEngineObject<TextAsset>();
    const int instanceID = asset->GetInstanceID();
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), ClassPtr<TovraEngine::TextAsset>());
    EXPECT_EQ(GetOrCreateScriptingWrapper(asset), wrapper);
    EXPECT_EQ(GetOrCreateScriptingWrapperForPPtr(instanceID), wrapper);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), asset);
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), instanceID);

    ScriptingObjectPtr other = CreateScriptingWrapperForClassID(TextAsset::kClassID);
    EXPECT_EQ(BindScriptingWrapper(other, asset), wrapper) << "a bound object keeps its first wrapper";
    EXPECT_EQ(ScriptingObjectGetCachedPtr(other), nullptr);

    Object::DeleteObjectNow(asset);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), instanceID);
    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);
    EXPECT_EQ(GetOrCreateScriptingWrapperForPPtr(0), nullptr);
}

TEST_F(WrapperTest, TrackedReferencesAnswerOneWrapperWhileTheItemLives)
{
    int item = 0;
    ScriptingGCHandle slot = 0;
    // The handles' own base class: a class whose finaliser reads its record (a coroutine's) would
    // take the address of this stack int for its native thing once the wrapper is collected.
    ScriptingClassPtr klass = ClassPtr<TovraEngine::TrackedReference>();
    ScriptingObjectPtr first = GetOrCreateTrackedReferenceWrapper(&item, slot, klass);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetOrCreateTrackedReferenceWrapper(&item, slot, klass), first);
    EXPECT_EQ(ScriptingObjectGetNativeRecord(first), &item);
    EXPECT_EQ(GetOrCreateTrackedReferenceWrapper(nullptr, slot, klass), nullptr);
    ScriptingGCHandleFree(slot);
}

TEST_F(WrapperTest, CoreClassesAreFilledOnceAndMissingOptionalEntriesStayNull)
{
    const CoreScriptingClasses& first = GetCoreScriptingClasses();
    LogRecorder log;
    const CoreScriptingClasses& again = GetCoreScriptingClasses();
    EXPECT_EQ(&first, &again);
    EXPECT_TRUE(log.entries.empty()) << "a filled record looks nothing up";
    EXPECT_EQ(again.object, ClassPtr<TovraEngine::Object>());
    EXPECT_EQ(again.qorvaxBehaviour, ClassPtr<TovraEngine::QorvaxBehaviour>());
    EXPECT_EQ(again.waitForSeconds, ClassPtr<TovraEngine::WaitForSeconds>());
    EXPECT_EQ(again.androidJNIHelper, nullptr) << "no managed class of that name on this platform";
}

TEST(WrapperConcurrency, TwoThreadsBindingOneObjectEndWithOneWrapper)
{
    EnsureEngineForBridgeTests();
    qorvax::ClassOf<TovraEngine::TextAsset>();
    ReadyManager manager({"TovraEngine.dll"});
    for (int round = 0; round < 20; ++round)
    {
        TextAsset* asset = ProduceEngineObject<TextAsset>();
        ScriptingObjectPtr seen[2] = {};
        auto bind = [&](int index)
        {
            ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingGetRootDomain());
            seen[index] = GetOrCreateScriptingWrapper(asset);
            ScriptingThreadDetach(thread);
        };
        std::thread a(bind, 0), b(bind, 1);
        a.join();
        b.join();
        EXPECT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(asset->GetCachedManagedObject(), seen[0]);
        Object::DeleteObjectNow(asset);
    }
}
