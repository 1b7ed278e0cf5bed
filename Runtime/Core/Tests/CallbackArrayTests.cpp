#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Core/GlobalCallbacks.h"

namespace
{
std::vector<int> s_Calls;
CallbackArray<CallbackFunction>* s_ListBeingRun = nullptr;

void A() { s_Calls.push_back(1); }
void B() { s_Calls.push_back(2); }
void C() { s_Calls.push_back(3); }
void RegistersC()
{
    s_Calls.push_back(4);
    s_ListBeingRun->Register(C);
}

std::vector<CallbackFunction> Entries(const CallbackArray<CallbackFunction>& list)
{
    return std::vector<CallbackFunction>(list.callbacks, list.callbacks + list.count);
}
}

TEST(CallbackArray, SixtyFifthRegistrationIsNotKept)
{
    CallbackArray<CallbackFunction> list;
    for (int i = 0; i < kMaxCallback - 1; ++i)
        ASSERT_TRUE(list.Register(A));
    ASSERT_TRUE(list.Register(B));
    EXPECT_FALSE(list.Register(C)); // logs "Callback registration failed. Increase kMaxCallback."
    EXPECT_EQ(list.count, 64u);
    EXPECT_EQ(list.callbacks[63], B);
    EXPECT_FALSE(list.IsRegistered(C));
}

TEST(CallbackArray, UnregisterRemovesTheFirstOccurrenceOnly)
{
    CallbackArray<CallbackFunction> list;
    for (CallbackFunction f : {A, B, A, C})
        list.Register(f);
    list.Unregister(A);
    EXPECT_EQ(Entries(list), (std::vector<CallbackFunction>{B, A, C}));
    EXPECT_EQ(list.callbacks[3], nullptr);
    list.Unregister(C);
    list.Unregister(C); // absent: nothing happens
    EXPECT_EQ(Entries(list), (std::vector<CallbackFunction>{B, A}));
    // A full list has room again after an unregister.
    while (list.Register(B))
        ;
    list.Unregister(A);
    EXPECT_TRUE(list.Register(C));
    EXPECT_EQ(list.callbacks[63], C);
}

TEST(CallbackArray, InvokeRunsInOrderAndIncludesEntriesAddedMeanwhile)
{
    CallbackArray<CallbackFunction> list;
    list.Register(B);
    list.Register(RegistersC);
    list.Register(A);
    s_Calls.clear();
    s_ListBeingRun = &list;
    list.Invoke();
    EXPECT_EQ(s_Calls, (std::vector<int>{2, 4, 1, 3}));
}

TEST(CallbackArray, ArgumentsArePassedToEveryEntry)
{
    static std::vector<bool> seen;
    CallbackArray<PlayerPausedCallback> paused;
    paused.Register([](bool p) { seen.push_back(p); });
    paused.Register([](bool p) { seen.push_back(!p); });
    paused.Invoke(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(CallbackArray, RegistriesAreProcessWideAndStartEmpty)
{
    EXPECT_EQ(&GetGlobalCallbacks(), &GetGlobalCallbacks());
    EXPECT_EQ(&GetEngineModuleCallbacks(), &GetEngineModuleCallbacks());
    // Lists no area registers with at start-up (the lightmap settings take the scene callbacks).
    const GlobalCallbacks& global = GetGlobalCallbacks();
    EXPECT_EQ(global.playerQuit.count, 0u);
    EXPECT_EQ(global.afterSceneObjectsUnloaded.count, 0u);
    for (const auto& list : global.rendererPrepare)
        EXPECT_EQ(list.count, 0u);

    EngineModuleCallbacks& modules = GetEngineModuleCallbacks();
    modules.initialize.Register(A);
    modules.stage.Register(B);
    modules.shutdown.Register(C);
    s_Calls.clear();
    modules.initialize.Invoke();
    modules.shutdown.Invoke();
    EXPECT_EQ(s_Calls, (std::vector<int>{1, 3}));
    modules.initialize.Unregister(A);
    modules.stage.Unregister(B);
    modules.shutdown.Unregister(C);
}

TEST(CallbackArray, ModulePreparationRunsOnce)
{
    EngineModuleCallbacks& modules = GetEngineModuleCallbacks();
    static int preparations = 0;
    static EngineModuleCallbacks* handed = nullptr;
    // A module registers its lifecycle callbacks when the registry is prepared.
    modules.preparation.Register([](EngineModuleCallbacks& registry) {
        ++preparations;
        handed = &registry;
        registry.initialize.Register(A);
        registry.shutdown.Register(C);
    });
    ASSERT_FALSE(modules.prepared);
    s_Calls.clear();
    PrepareEngineModuleCallbacks();
    modules.initialize.Invoke();
    PrepareEngineModuleCallbacks();
    modules.shutdown.Invoke();
    EXPECT_TRUE(modules.prepared);
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(handed, &modules);
    EXPECT_EQ(s_Calls, (std::vector<int>{1, 3}));
    modules.initialize.Unregister(A);
    modules.shutdown.Unregister(C);
}
