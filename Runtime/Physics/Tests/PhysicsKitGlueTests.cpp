#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Physics/CompletionTask.h"
#include "Runtime/Physics/ErrorStream.h"
#include "Runtime/Physics/PhysicsKitAllocator.h"
#include "Runtime/Physics/PhysicsKitJobDispatcher.h"

using namespace physkit;

namespace
{
struct LoggedEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
};

// Every entry that reaches the log while it lives, with its file, line and mode.
class LoggedEntries
{
public:
    LoggedEntries()
    {
        Entries().clear();
        SetLogPreprocessCallback(&Record);
    }
    ~LoggedEntries() { SetLogPreprocessCallback(nullptr); }
    const std::vector<LoggedEntry>& entries() const { return Entries(); }

private:
    static std::vector<LoggedEntry>& Entries()
    {
        static std::vector<LoggedEntry> entries;
        return entries;
    }
    static void Record(const std::string& message, std::string&, std::string&, int, std::string& file, int& line,
                       int mode, int)
    {
        Entries().push_back({message, file, line, mode});
    }
};

// The engine's allocator, watched: which blocks are live and whose they are.
class WatchedAllocator : public PhysicsKitAllocator
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override
    {
        void* block = PhysicsKitAllocator::allocate(size, typeName, file, line);
        live.insert(block);
        aligned = aligned && reinterpret_cast<uintptr_t>(block) % 16 == 0;
        AllocatorRegistry& registry = GetAllocatorRegistry();
        labelled = labelled && registry.GetAllocatorContainingPtr(block) == registry.GetAllocator(kMemPhysics);
        return block;
    }
    void deallocate(void* ptr) override
    {
        live.erase(ptr);
        PhysicsKitAllocator::deallocate(ptr);
    }
    std::set<void*> live;
    bool aligned = true;
    bool labelled = true;
};
} // namespace

TEST(PhysicsKitGlue, ErrorStreamLogsByCode)
{
    struct Case
    {
        PxErrorCode::Enum code;
        std::vector<int> modes;
    };
    const Case cases[] = {
        {PxErrorCode::ePERF_WARNING, {}},
        {PxErrorCode::eDEBUG_WARNING, {}},
        {PxErrorCode::eDEBUG_INFO, {kLogModeLog, kLogModeError}},
        {PxErrorCode::eINVALID_PARAMETER, {kLogModeError}},
        {PxErrorCode::eINVALID_OPERATION, {kLogModeError}},
        {PxErrorCode::eOUT_OF_MEMORY, {kLogModeError}},
        {PxErrorCode::eINTERNAL_ERROR, {kLogModeError}},
        {PxErrorCode::eABORT, {kLogModeError}},
    };
    for (const Case& test : cases)
    {
        LoggedEntries log;
        GetPhysicsErrorStream().reportError(test.code, "kit says", "Scene.cpp", 42);
        ASSERT_EQ(log.entries().size(), test.modes.size()) << "code " << test.code;
        for (size_t i = 0; i < test.modes.size(); ++i)
        {
            const LoggedEntry& entry = log.entries()[i];
            EXPECT_EQ(entry.message, "kit says");
            EXPECT_EQ(entry.mode, test.modes[i]);
            // The plain message carries no file; the error carries the kit's.
            const bool plain = entry.mode == kLogModeLog;
            EXPECT_EQ(entry.file, plain ? "" : "Scene.cpp");
            EXPECT_EQ(entry.line, plain ? 0 : 42);
        }
    }
}

// A scene's every block, the simulation library's included, is a "Physics" block of the
// engine, and all of them are freed when the kit objects are released.
TEST(PhysicsKitGlue, SceneBlocksAreLabelledAndFreed)
{
    WatchedAllocator allocator;
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, GetPhysicsErrorStream());
    ASSERT_NE(foundation, nullptr);
    PxPhysics* physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    PxSceneDesc desc(physics->getTolerancesScale());
    desc.gravity = PxVec3(0, -9.81f, 0);
    desc.filterShader = PxDefaultSimulationFilterShader;
    desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
    PxScene* scene = physics->createScene(desc);
    ASSERT_NE(scene, nullptr);
    PxMaterial* material = physics->createMaterial(0.5f, 0.5f, 0);
    PxRigidStatic* ground = physics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
    ground->createShape(PxBoxGeometry(5, 0.5f, 5), *material);
    scene->addActor(*ground);
    PxRigidDynamic* box = physics->createRigidDynamic(PxTransform(PxVec3(0, 1, 0)));
    box->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *material);
    scene->addActor(*box);
    const size_t beforeSteps = allocator.live.size();
    for (int i = 0; i < 60; ++i)
    {
        scene->simulate(1.0f / 60.0f);
        scene->fetchResults(true);
    }
    EXPECT_GT(allocator.live.size(), beforeSteps); // contact and pair blocks of the steps
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.02f);
    scene->release();
    physics->release();
    foundation->release();
    EXPECT_TRUE(allocator.live.empty());
    EXPECT_TRUE(allocator.aligned);
    EXPECT_TRUE(allocator.labelled);
}

TEST(PhysicsKitGlue, CompletionTaskIsPreparedForItsScene)
{
    CompletionTask& task = GetMainSceneCompletionTask();
    EXPECT_NE(&task, &GetClothSceneCompletionTask());
    EXPECT_STREQ(task.getName(), "Completion Task");
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, GetPhysicsKitAllocator(), GetPhysicsErrorStream());
    PxPhysics* physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    PxSceneDesc desc(physics->getTolerancesScale());
    desc.filterShader = PxDefaultSimulationFilterShader;
    desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
    PxScene* scene = physics->createScene(desc);
    task.Prepare(*scene);
    EXPECT_EQ(task.GetScene(), scene);
    EXPECT_EQ(task.getTaskManager(), scene->getTaskManager());
    EXPECT_EQ(task.getContinuation(), nullptr);
    EXPECT_EQ(task.getReference(), 1u);
    EXPECT_FALSE(task.IsDone());
    // Without a job system the last reference runs it at once.
    task.removeReference();
    EXPECT_TRUE(task.IsDone());
    physics->release();
    foundation->release();
}
