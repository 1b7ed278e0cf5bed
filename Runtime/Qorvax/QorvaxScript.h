#pragma once
// The asset that names a script class (class name, namespace, assembly) and its execution order.
// Once loaded it finds the managed class and holds the class's shared method cache.
#include <set>
#include <string>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/ScriptingTypes.h"
#include "Runtime/Qorvax/TextAsset.h"

struct QorvaxScriptCache;

class QorvaxScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(QorvaxScript, TextAsset, 115, "QorvaxScript")
    DECLARE_OBJECT_SERIALIZE()

    explicit QorvaxScript(MemoryLabel label);
    ~QorvaxScript() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    bool BooleanClassQuery() const override { return true; }
    const std::string& GetDefinedName() const override { return m_ClassName; }

    ScriptingClassPtr GetClass() const;
    QorvaxScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The cache's kind; -1 without a cache.
    int GetScriptKind() const;
    std::string GetFullName() const;
    void BindClass(ScriptingClassPtr klass);
    // Finds the class by assembly, namespace and name and binds it (null when not found).
    void Rebind();
    void Init(const std::string& text, const std::string& className, const std::string& nameSpace,
              const std::string& assemblyName, bool isEditorScript);

    const std::string& GetClassName() const { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    template <class TransferFunction>
    static void TransferScriptString(TransferFunction& transfer, std::string& text, const char* name)
    {
        transfer.Transfer(text, name, TransferMetaFlags(kScriptFieldMetaFlags));
        transfer.Align();
    }

    enum : UInt32
    {
        kScriptFieldMetaFlags = 0x10,
        kEditorScriptMetaFlags = 1,
    };

private:
    int m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    QorvaxScriptCache* m_ScriptCache;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript;
};

template <> inline const char* PPtr<QorvaxScript>::GetTypeString()
{
    return "PPtr<QorvaxScript>";
}

struct PPtrByInstanceID
{
    bool operator()(const PPtr<QorvaxScript>& a, const PPtr<QorvaxScript>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};
// The manager's set of the game's scripts, ordered by instance ID.
typedef std::set<PPtr<QorvaxScript>, PPtrByInstanceID> QorvaxScriptSet;

// The stored assembly identifier of old script data as assembly name and namespace.
void ConvertScriptAssemblyIdentifier(const std::string& identifier, std::string& assemblyName,
                                     std::string& nameSpace);

template <class TransferFunction> void QorvaxScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    // The text asset's own text and path are not stored with scripts.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", TransferMetaFlags(kScriptFieldMetaFlags));
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", TransferMetaFlags(kScriptFieldMetaFlags));
    TransferScriptString(transfer, m_ClassName, "m_ClassName");
    TransferScriptString(transfer, m_Namespace, "m_Namespace");
    TransferScriptString(transfer, m_AssemblyName, "m_AssemblyName");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            std::string identifier;
            TransferScriptString(transfer, identifier, "m_AssemblyIdentifier");
            ConvertScriptAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", TransferMetaFlags(kEditorScriptMetaFlags));
}

// Walk the set in order, erasing references that no longer resolve.
QorvaxScript* FindQorvaxScriptByClass(QorvaxScriptSet& scripts, ScriptingClassPtr klass);
QorvaxScript* FindQorvaxScriptByClassName(QorvaxScriptSet& scripts, const std::string& className);
void RegisterQorvaxScript(QorvaxScriptSet& scripts, QorvaxScript& script);
// A script made at run time for a class that has none, registered with the manager.
QorvaxScript* CreateQorvaxScriptForClass(ScriptingClassPtr klass);
// The resolved script of a reference, or null.
QorvaxScript* PPtrToQorvaxScript(int instanceID);
