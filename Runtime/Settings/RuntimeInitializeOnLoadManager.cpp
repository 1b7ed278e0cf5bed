#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/ScriptingInvocationInterface.h"

namespace
{
// The first scene loads in mode 2; mode 4 is the other load that runs these methods.
bool RunsOnLoadMode(int loadMode)
{
    return loadMode == 2 || loadMode == 4;
}

void ExecuteOnLoad(int loadMode, bool beforeAwake)
{
    if (!RunsOnLoadMode(loadMode)) return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteMethods(beforeAwake);
}

void SceneLoadedBeforeAwake(int, AwakeFromLoadQueue&, int loadMode)
{
    ExecuteOnLoad(loadMode, true);
}

void SceneLoadedAfterAwake(int, AwakeFromLoadQueue&, int loadMode)
{
    ExecuteOnLoad(loadMode, false);
}

template <class T> bool IsValidIndex(SInt32 index, const std::vector<T>& list)
{
    return index >= 0 && size_t(index) < list.size();
}
} // namespace

void RuntimeInitializeOnLoadManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(RuntimeInitializeOnLoadManager, GlobalGameManager,
                          &ProduceHelper<RuntimeInitializeOnLoadManager>, false);
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Register(&SceneLoadedBeforeAwake);
    GetGlobalCallbacks().sceneLoadedAfterAwake.Register(&SceneLoadedAfterAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Unregister(&SceneLoadedBeforeAwake);
    GetGlobalCallbacks().sceneLoadedAfterAwake.Unregister(&SceneLoadedAfterAwake);
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::ExecuteMethods(bool beforeAwake)
{
    // Copies: a method may load data that replaces the lists while they run.
    const std::vector<SInt32> engineMethods =
        beforeAwake ? m_BeforeTovraMethodExecutionOrders : m_AfterTovraMethodExecutionOrders;
    const std::vector<SInt32> gameMethods =
        beforeAwake ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders;
    for (SInt32 index : engineMethods)
        ExecuteMethod(index);
    for (SInt32 index : gameMethods)
        ExecuteMethod(index);
}

void RuntimeInitializeOnLoadManager::ExecuteMethod(SInt32 methodIndex)
{
    // The indices come from data: each is checked before it is followed.
    if (!IsValidIndex(methodIndex, m_ClassMethodInfos))
    {
        ErrorString(
            FormatString("RuntimeInitializeOnLoadManager: method index %d is out of range (%d methods)",
                         int(methodIndex), int(m_ClassMethodInfos.size())));
        return;
    }
    const RuntimeInitializeMethodInfo& method = m_ClassMethodInfos[size_t(methodIndex)];
    if (!IsValidIndex(method.m_ClassIndex, m_ClassInfos))
    {
        ErrorString(
            FormatString("RuntimeInitializeOnLoadManager: method %s has class index %d out of range (%d "
                         "classes)",
                         method.m_MethodName.c_str(), int(method.m_ClassIndex), int(m_ClassInfos.size())));
        return;
    }
    const RuntimeInitializeClassInfo& klass = m_ClassInfos[size_t(method.m_ClassIndex)];
    if (!IsValidIndex(klass.m_AssemblyNameIndex, m_AssemblyNames) ||
        !IsValidIndex(klass.m_NamespaceIndex, m_NamespaceNames))
    {
        ErrorString(FormatString(
            "RuntimeInitializeOnLoadManager: class %s has assembly index %d or namespace index "
            "%d out of range",
            klass.m_ClassName.c_str(), int(klass.m_AssemblyNameIndex), int(klass.m_NamespaceIndex)));
        return;
    }

    ScriptingInvocationInterface* scripting = GetScriptingInvocationInterface();
    if (scripting == nullptr) return;
    ScriptingClassPtr managedClass = scripting->GetScriptingClass(
        m_AssemblyNames[size_t(klass.m_AssemblyNameIndex)].c_str(),
        m_NamespaceNames[size_t(klass.m_NamespaceIndex)].c_str(), klass.m_ClassName.c_str());
    if (managedClass == nullptr) return;
    ScriptingMethodPtr managedMethod = scripting->FindMethod(managedClass, method.m_MethodName.c_str(), -1);
    if (managedMethod == nullptr) return;
    // Nothing can supply a target or arguments here: anything but a static parameterless method
    // is refused rather than called with missing ones.
    if (!scripting->IsStaticMethod(managedMethod) || scripting->GetParameterCount(managedMethod) != 0)
    {
        ErrorString(
            FormatString("RuntimeInitializeOnLoadManager: %s.%s is not a static method without parameters; "
                         "it is not run",
                         klass.m_ClassName.c_str(), method.m_MethodName.c_str()));
        return;
    }
    scripting->InvokeStatic(managedMethod);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return dynamic_cast<RuntimeInitializeOnLoadManager*>(
        GetGlobalManagerSlot(kRuntimeInitializeOnLoadManager));
}
