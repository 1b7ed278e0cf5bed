#pragma once
#include <string>
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Settings/SettingsTransfer.h"

// A managed class that has methods to run on load.
struct RuntimeInitializeClassInfo
{
    SInt32 m_AssemblyNameIndex = 0;
    SInt32 m_NamespaceIndex = 0;
    std::string m_ClassName;
    SInt32 m_NumOfMethods = 0;
    SInt32 m_MethodIndex = 0;
    bool m_IsTovraClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
        transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
        transfer.Align();
        transfer.TransferString(m_ClassName, "m_ClassName");
        transfer.Align();
        transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
        transfer.Transfer(m_MethodIndex, "m_MethodIndex");
        transfer.Align();
        transfer.Transfer(m_IsTovraClass, "m_IsTovraClass");
        transfer.Align();
    }
};

// One method to run on load, by its class record and name.
struct RuntimeInitializeMethodInfo
{
    SInt32 m_ClassIndex = 0;
    std::string m_MethodName;
    SInt32 m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ClassIndex, "m_ClassIndex");
        transfer.TransferString(m_MethodName, "m_MethodName");
        transfer.Align();
        transfer.Transfer(m_OrderNumber, "m_OrderNumber");
        transfer.Align();
    }
};

// The script methods marked to run when a scene loads, listed at build time; the engine's own run
// ahead of the game's, once before the loaded objects are woken and once after.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager, 300,
                         "RuntimeInitializeOnLoadManager")

    explicit RuntimeInitializeOnLoadManager(MemoryLabel label) : GlobalGameManager(label) {}

    DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void ExecuteMethods(bool beforeAwake);

    static void InitializeClass();
    static void CleanupClass();

    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_NamespaceNames;
    std::vector<RuntimeInitializeClassInfo> m_ClassInfos;
    std::vector<RuntimeInitializeMethodInfo> m_ClassMethodInfos;
    std::vector<SInt32> m_BeforeTovraMethodExecutionOrders;
    std::vector<SInt32> m_AfterTovraMethodExecutionOrders;
    std::vector<SInt32> m_BeforeMethodExecutionOrders;
    std::vector<SInt32> m_AfterMethodExecutionOrders;

private:
    void ExecuteMethod(SInt32 methodIndex);
};

// The manager in global slot 19, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();

template <class TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferArray(m_AssemblyNames, "m_AssemblyNames");
    transfer.TransferArray(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.TransferArray(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.TransferArray(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.TransferArray(m_BeforeTovraMethodExecutionOrders, "m_BeforeTovraMethodExecutionOrders");
    transfer.TransferArray(m_AfterTovraMethodExecutionOrders, "m_AfterTovraMethodExecutionOrders");
    transfer.TransferArray(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.TransferArray(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
}
