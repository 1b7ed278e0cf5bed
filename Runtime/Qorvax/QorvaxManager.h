#pragma once
// The global manager that opens the game's managed assemblies and holds the tables the rest of the
// scripting bridge reads: the loaded images, the script assets, the common classes and the class
// tables between native class IDs and managed classes.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Serialize/SerializedSet.h"

struct QorvaxScriptCache;

// Class IDs outside the registry that name message argument types.
enum
{
    kInt32MessageClassID = 100000,
    kBooleanMessageClassID = 100001,
    kSingleMessageClassID = 100002,
    kCollisionMessageClassID = 100004,
    kCollision2DMessageClassID = 100007,
};

class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;

    // Takes slot 5 of the global manager table.
    explicit ScriptingManager(MemoryLabel label);
    // Frees the caches only the map holds; the others go with their last user.
    ~ScriptingManager() override;

    virtual void RebuildClassIDToScriptingClass();
    virtual bool IsScriptingManagerQuery() const { return false; }

    // Null for a class ID outside the table (the table answers for every registered class).
    ScriptingClassPtr GetScriptingClassForClassID(int classID) const;
    // The class ID the exact class stands for, or -1.
    int GetClassIDForScriptingClass(ScriptingClassPtr klass) const;
    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }

    QorvaxScriptSet m_Scripts;

    // The shared script method caches by class key hash; the map holds the reference a record is
    // built with.
    QorvaxScriptCache* FindScriptCache(uint32_t hash) const;
    // The registered record with one more reference, or null.
    QorvaxScriptCache* AcquireScriptCache(uint32_t hash);
    // Registers the record unless one is registered under its hash.
    void RegisterScriptCache(QorvaxScriptCache& cache);
    // For a record left with the build reference only: drops its map entry unless a user took it
    // meanwhile; true when the record may be destroyed.
    bool ForgetScriptCache(QorvaxScriptCache& cache);
    size_t GetScriptCacheCount() const;

protected:
    std::map<uint32_t, QorvaxScriptCache*> m_ScriptCaches;
    mutable std::mutex m_ScriptCacheMutex;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr> m_ClassIDToScriptingClass;
    // Sorted by class pointer, each class once.
    std::vector<std::pair<ScriptingClassPtr, int>> m_ScriptingClassToClassID;
};

class QorvaxManager : public ScriptingManager
{
    DECLARE_OBJECT_CLASS(QorvaxManager, ScriptingManager, 116, "QorvaxManager")
    DECLARE_OBJECT_SERIALIZE()

    explicit QorvaxManager(MemoryLabel label);
    ~QorvaxManager() override;

    // Opens the assemblies, fills the class caches, builds the class tables and installs the
    // managed stack traces of log entries: the manager is ready afterwards.
    void AwakeAfterLoad(int mode) override;

    // The core library first, then the images in the order of m_AssemblyNames; the assembly name
    // does not narrow the search.
    ScriptingClassPtr FindClass(const char* assemblyName, const char* namespaceName, const char* className) const;
    // Null for an index outside the images.
    ScriptingImagePtr GetAssemblyImage(int index) const;
    int GetAssemblyIndex(ScriptingImagePtr image) const;
    int GetAssemblyCount() const { return int(m_AssemblyImages.size()); }

    std::vector<std::string> m_AssemblyNames;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::vector<ScriptingImagePtr> m_AssemblyImages;
};

// Both answer the manager in slot 5; null before the global managers are loaded.
ScriptingManager* GetScriptingManager();
QorvaxManager* GetQorvaxManager();

template <class TransferFunction>
void QorvaxManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);

    SerializedSet<PPtr<QorvaxScript>> scripts;
    scripts.assign(m_Scripts.begin(), m_Scripts.end());
    transfer.Transfer(scripts, "m_Scripts");
    if constexpr (TransferFunction::IsReading())
    {
        m_Scripts.clear();
        m_Scripts.insert(scripts.begin(), scripts.end());
    }
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        m_Scripts.clear();
        m_Scripts.insert(scripts.begin(), scripts.end());
    }

    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
