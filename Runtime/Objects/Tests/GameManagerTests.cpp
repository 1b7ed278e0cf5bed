#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Tests/PersistentManagerDouble.h"

namespace
{
// A global manager of any registered class, as the loader would produce it.
class FakeManager : public GlobalGameManager
{
public:
    FakeManager(MemoryLabel label, int classID) : GlobalGameManager(label), m_ClassID(classID) {}
    int GetClassID() const override { return m_ClassID; }
    int m_ClassID;
};

class FakePreloadData : public Object
{
public:
    explicit FakePreloadData(MemoryLabel label) : Object(label) {}
    int GetClassID() const override { return 150; }
    std::vector<int> assets;
};

void PreloadAssets(Object* preloadData, dynamic_array<int>& out)
{
    for (int id : static_cast<FakePreloadData*>(preloadData)->assets)
        out.push_back(id);
}

const char* const kManagersFile = "globalgamemanagers";
const char* const kAssetsFile = "globalgamemanagers.assets";

class GameManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override { SetPreloadDataAssetsFunction(&PreloadAssets); }
    void TearDown() override
    {
        SetPreloadDataAssetsFunction(nullptr);
        // Managers the loader made with their defaults belong to no fixture list.
        for (int slot = 0; slot < kManagerCount; ++slot)
        {
            Object* manager = GetGlobalManagerSlot(slot);
            if (manager != nullptr && std::find(m_Objects.begin(), m_Objects.end(), manager) == m_Objects.end())
                Object::DeleteObjectNow(manager);
        }
        for (Object* object : m_Objects)
            Object::DeleteObjectNow(object);
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetGlobalManagerSlot(slot, nullptr);
    }
    template <class T, class... Args>
    T* Put(const char* file, int localID, Args... args)
    {
        T* object = NewObjectWithLabel<T>(kMemBaseObject, kMemBaseObject, args...);
        Object::AssignNewInstanceID(object);
        m_Persistent.fileObjects[std::make_pair(std::string(file), int64_t(localID))] = object->GetInstanceID();
        m_Objects.push_back(object);
        return object;
    }
    // The six managers of the first pass, each of its slot's class.
    void PutFirstPassManagers()
    {
        for (int slot : {0, 1, 10, 6, 11, 19})
            Put<FakeManager>(kManagersFile, slot + 1, GetGlobalManagerTable().classIDs[slot]);
    }

    PersistentManagerDouble m_Persistent;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST(GlobalManagerTable, SlotsResolveTheirClassesAndUnregisteredOnesStayMinusOne)
{
    const int expected[kManagerCount] = {129, 13, 78, 11, 94, 116, 30, 5,   98, 55, 141, 47, 147, 149,
                                         155, -1, 19, -1, -1, 300, -1, -1, -1, 29, 104, 157, -1};
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetGlobalManagerTable().classIDs[slot], expected[slot]) << slot;
    EXPECT_EQ(GetGlobalManagerSlot(kNavMeshAreas), nullptr);
}

TEST(GameManagerClasses, NamesAndSlotClearingOnDestruction)
{
    FakeManager* manager = NewObjectWithLabel<FakeManager>(kMemBaseObject, kMemBaseObject, 5);
    Object::AssignNewInstanceID(manager);
    EXPECT_STREQ(manager->GetName(), "TimeManager");
    EXPECT_TRUE(manager->HasRuntimeData());
    SetGlobalManagerSlot(kTimeManager, manager);
    SetGlobalManagerSlot(kDelayedCallManager, manager);
    EXPECT_TRUE(IsGlobalManagerSlotFilled(kTimeManager));
    EXPECT_EQ(GetGameManagerBySlot(kTimeManager), manager);
    Object::DeleteObjectNow(manager);
    EXPECT_FALSE(IsGlobalManagerSlotFilled(kTimeManager));
    EXPECT_EQ(GetGameManagerBySlot(kDelayedCallManager), nullptr);
}

TEST_F(GameManagerFixture, FirstPassLoadsTheSixManagers)
{
    PutFirstPassManagers();
    EngineString error("stale");
    LoadGlobalGameManagersNoGraphics(error, kManagersFile);
    EXPECT_TRUE(error.empty());
    for (int slot : {0, 1, 10, 6, 11, 19})
        EXPECT_NE(GetGlobalManagerSlot(slot), nullptr) << slot;
    EXPECT_EQ(GetGlobalManagerSlot(kTagManager), nullptr);
}

// An object of another class where a manager belongs (a level in the managers' place) is not
// loaded at all: reading it would wake what it refers to before the engine is ready for it.
TEST_F(GameManagerFixture, FirstPassFailsOnAManagerOfTheWrongClass)
{
    Put<FakeManager>(kManagersFile, 1, 129);
    Put<FakeManager>(kManagersFile, 2, 78); // a TagManager where the InputManager belongs
    EngineString error;
    {
        LogCapture log;
        LoadGlobalGameManagersNoGraphics(error, kManagersFile);
        EXPECT_EQ(log.Count("globalgamemanagers stores a TagManager at path ID 2, where the InputManager belongs: it "
                            "is not loaded"),
                  1);
    }
    EXPECT_EQ(error, "Failed to load InputManager (internal index #1).\r\nMost likely data file is corrupted, or "
                     "built with mismatching\r\neditor and platform support versions.");
    EXPECT_EQ(GetGlobalManagerSlot(kInputManager), nullptr);
    EXPECT_EQ(GetGlobalManagerSlot(kBuildSettings), nullptr);

    // The second pass gives the slot its defaults instead.
    Put<FakePreloadData>(kAssetsFile, 1);
    LogCapture log;
    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile, 0x7FFFFF);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(log.Count("globalgamemanagers stores a TagManager at path ID 2, where the InputManager belongs: it is "
                        "not loaded"),
              1);
    Object* input = GetGlobalManagerSlot(kInputManager);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetClassID(), 13);

    // An assets file whose first object is no preload list is refused before it is read.
    m_Persistent.fileObjects.erase(std::make_pair(std::string(kAssetsFile), int64_t(1)));
    Put<FakeManager>(kAssetsFile, 1, 78);
    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile, 0);
    EXPECT_EQ(error, "PreloadData is missing. It should always be there.");
    EXPECT_EQ(log.Count("globalgamemanagers.assets stores a TagManager at path ID 1, where the PreloadData belongs: "
                        "it is not loaded"),
              1);
}

TEST_F(GameManagerFixture, FirstPassFailsOnAMissingManager)
{
    EngineString error;
    LoadGlobalGameManagersNoGraphics(error, kManagersFile);
    EXPECT_EQ(error, "Failed to load PlayerSettings (internal index #0).\r\nMost likely data file is corrupted, or "
                     "built with mismatching\r\neditor and platform support versions.");
}

TEST_F(GameManagerFixture, SecondPassLoadsMaskedSlotsAndTheReferencedAssets)
{
    Object* tags = Put<FakeManager>(kManagersFile, 3, 78);
    Object* audio = Put<FakeManager>(kManagersFile, 4, 11);
    Put<FakeManager>(kManagersFile, 16, 1); // slot 15's class is not registered: never loaded
    FakePreloadData* preload = Put<FakePreloadData>(kAssetsFile, 1);
    preload->assets = {30, 32};

    EngineString error;
    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile, (1u << kTagManager) | (1u << kNavMeshAreas));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(GetGlobalManagerSlot(kTagManager), tags);
    EXPECT_EQ(GetGlobalManagerSlot(kAudioManager), nullptr);
    EXPECT_EQ(GetGlobalManagerSlot(kNavMeshAreas), nullptr);
    ASSERT_EQ(m_Persistent.loadedLists.size(), 1u);
    EXPECT_EQ(m_Persistent.loadedLists[0], (std::vector<int>{30, 32}));
    EXPECT_EQ(m_Persistent.loadedFiles, std::vector<std::string>{kAssetsFile});
    EXPECT_EQ(m_Persistent.raiseCalls, 1);

    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile, 1u << kAudioManager);
    EXPECT_EQ(GetGlobalManagerSlot(kAudioManager), audio);
}

TEST_F(GameManagerFixture, SecondPassFailures)
{
    EngineString error;
    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile, 0);
    EXPECT_EQ(error, "PreloadData is missing. It should always be there.");

    Put<FakeManager>(kAssetsFile, 1, 78);
    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile, 0);
    EXPECT_EQ(error, "PreloadData is missing. It should always be there.");
}

TEST_F(GameManagerFixture, SecondPassReportsAFailedAssetLoad)
{
    Put<FakePreloadData>(kAssetsFile, 1);
    m_Persistent.loadAllResult = 1;
    EngineString error;
    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile, 0);
    EXPECT_EQ(error, "PlayerInitEngineGraphics: Loading game manager assets failed");
    EXPECT_EQ(m_Persistent.raiseCalls, 0);
}

TEST_F(GameManagerFixture, SecondPassGivesEveryAbsentMaskedManagerItsDefaults)
{
    Put<FakePreloadData>(kAssetsFile, 1);
    EngineString error;
    LoadGlobalGameManagerAssets(error, kManagersFile, kAssetsFile,
                                (1u << kDelayedCallManager) | (1u << kMasterServerInterface));
    EXPECT_TRUE(error.empty());
    struct Case
    {
        int slot;
        int classID;
    } cases[] = {{kDelayedCallManager, 98}, {kMasterServerInterface, 155}};
    for (const Case& c : cases)
    {
        Object* manager = GetGlobalManagerSlot(c.slot);
        ASSERT_NE(manager, nullptr) << c.slot;
        EXPECT_EQ(manager->GetClassID(), c.classID);
        EXPECT_NE(manager->GetInstanceID(), 0);
        Object::DeleteObjectNow(manager);
    }
}
