#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"
#include "Runtime/Settings/ScriptingInvocationInterface.h"

using namespace bridge_tests;

namespace
{
bool gOtherEntryKept = false;
bool OtherEntry()
{
    return gOtherEntryKept = true;
}
} // namespace

TEST(ScriptingEngineSlots, InstalledSlotsReachTheRuntime)
{
    LoadingServices other = {};
    other.procKitIsProcessing = &OtherEntry;
    SetLoadingServices(&other);

    InstallScriptingEngineSlots();
    ScriptingInvocationInterface* invocation = GetScriptingInvocationInterface();
    ASSERT_NE(invocation, nullptr);
    ClassPtr<Callee>();
    ScriptingClassPtr callee = invocation->GetScriptingClass("Tests.dll", "BridgeTests", "Callee");
    EXPECT_EQ(callee, ClassPtr<Callee>());
    ScriptingMethodPtr take = invocation->FindMethod(callee, "Take", -1);
    ASSERT_NE(take, nullptr);
    EXPECT_TRUE(invocation->IsStaticMethod(take));
    EXPECT_EQ(invocation->GetParameterCount(take), 1);
    EXPECT_EQ(invocation->FindMethod(nullptr, "Take", -1), nullptr);

    const LoadingServices& loading = GetLoadingServices();
    ASSERT_NE(loading.procKitIsProcessing, nullptr) << "the other areas' entries stay";
    ASSERT_NE(loading.scriptingGetRootDomain, nullptr);
    void* domain = loading.scriptingGetRootDomain();
    EXPECT_EQ(domain, ScriptingGetRootDomain());
    bool attachedOnWorker = false, detachedOnWorker = false;
    std::thread(
        [&]
        {
            loading.scriptingAttachThread(domain);
            attachedOnWorker = ScriptingThreadCurrent() != nullptr;
            loading.scriptingDetachCurrentThread();
            detachedOnWorker = ScriptingThreadCurrent() == nullptr;
        })
        .join();
    EXPECT_TRUE(attachedOnWorker);
    EXPECT_TRUE(detachedOnWorker);
    EXPECT_NE(GetSceneLoadServices().collectManagedHeap, nullptr);

    RemoveScriptingEngineSlots();
    EXPECT_EQ(GetScriptingInvocationInterface(), nullptr);
    EXPECT_EQ(GetLoadingServices().scriptingAttachThread, nullptr);
    EXPECT_NE(GetLoadingServices().procKitIsProcessing, nullptr);
    EXPECT_EQ(GetSceneLoadServices().collectManagedHeap, nullptr);
    SetLoadingServices(nullptr);
}
