#include "Runtime/Qorvax/QorvaxManager.h"

#include <algorithm>

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingLogCallback.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

IMPLEMENT_OBJECT_SERIALIZE(QorvaxManager)

ScriptingManager::ScriptingManager(MemoryLabel label) : GlobalGameManager(label)
{
    SetGlobalManagerSlot(kQorvaxManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // Caches released later must not reach a manager that is gone.
    if (GetGlobalManagerSlot(kQorvaxManager) == this) SetGlobalManagerSlot(kQorvaxManager, nullptr);
    std::lock_guard<std::mutex> lock(m_ScriptCacheMutex);
    for (auto& [hash, cache] : m_ScriptCaches)
        if (cache->referenceCount.load() <= 1) DeleteObjectWithLabel(cache, kMemScriptManager);
    m_ScriptCaches.clear();
}

QorvaxScriptCache* ScriptingManager::FindScriptCache(uint32_t hash) const
{
    std::lock_guard<std::mutex> lock(m_ScriptCacheMutex);
    auto found = m_ScriptCaches.find(hash);
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}

QorvaxScriptCache* ScriptingManager::AcquireScriptCache(uint32_t hash)
{
    std::lock_guard<std::mutex> lock(m_ScriptCacheMutex);
    auto found = m_ScriptCaches.find(hash);
    if (found == m_ScriptCaches.end()) return nullptr;
    found->second->referenceCount.fetch_add(1, std::memory_order_relaxed);
    return found->second;
}

void ScriptingManager::RegisterScriptCache(QorvaxScriptCache& cache)
{
    std::lock_guard<std::mutex> lock(m_ScriptCacheMutex);
    m_ScriptCaches.emplace(cache.keyHash, &cache);
}

bool ScriptingManager::ForgetScriptCache(QorvaxScriptCache& cache)
{
    std::lock_guard<std::mutex> lock(m_ScriptCacheMutex);
    if (cache.referenceCount.load() > 1) return false;
    auto found = m_ScriptCaches.find(cache.keyHash);
    if (found != m_ScriptCaches.end() && found->second == &cache) m_ScriptCaches.erase(found);
    return true;
}

size_t ScriptingManager::GetScriptCacheCount() const
{
    std::lock_guard<std::mutex> lock(m_ScriptCacheMutex);
    return m_ScriptCaches.size();
}

ScriptingClassPtr ScriptingManager::GetScriptingClassForClassID(int classID) const
{
    if (classID < 0 || size_t(classID) >= m_ClassIDToScriptingClass.size())
        return nullptr;
    return m_ClassIDToScriptingClass[classID];
}

int ScriptingManager::GetClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    auto found = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
                                  [](const std::pair<ScriptingClassPtr, int>& entry, ScriptingClassPtr k) {
                                      return std::less<ScriptingClassPtr>()(entry.first, k);
                                  });
    if (found != m_ScriptingClassToClassID.end() && found->first == klass)
        return found->second;
    return -1;
}

void QorvaxManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(QorvaxManager, GlobalGameManager, &ProduceHelper<QorvaxManager>, false);
}

QorvaxManager::QorvaxManager(MemoryLabel label) : ScriptingManager(label)
{
}

QorvaxManager::~QorvaxManager()
{
    SetLogPreprocessCallback(nullptr);
    UnregisterScriptingLogMessageCallback();
}

void QorvaxManager::AwakeAfterLoad(int /*mode*/)
{
    m_AssemblyImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i].empty())
            continue;
        m_AssemblyImages[i] = ScriptingAssemblyOpenImage(ScriptingGetRootDomain(), m_AssemblyNames[i].c_str());
    }

    ScriptingInvocation catcher("TovraEngine.dll", "TovraEngine", "UnhandledExceptionHandler", "RegisterUECatcher");
    if (catcher.method.IsValid())
        catcher.InvokeDefault();

    FillCommonScriptingClasses(m_CommonClasses);
    RebuildClassIDToScriptingClass();
    SetLogPreprocessCallback(&ScriptingLogStackTraceCallback);
    RegisterScriptingLogMessageCallback();
}

ScriptingClassPtr QorvaxManager::FindClass(const char*, const char* namespaceName, const char* className) const
{
    if (ScriptingClassPtr klass = ScriptingClassFromName(ScriptingGetCorlibImage(), namespaceName, className))
        return klass;
    for (ScriptingImagePtr image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClassPtr klass = ScriptingClassFromName(image, namespaceName, className))
            return klass;
    }
    return nullptr;
}

ScriptingImagePtr QorvaxManager::GetAssemblyImage(int index) const
{
    if (index < 0 || size_t(index) >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[index];
}

int QorvaxManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    auto found = std::find(m_AssemblyImages.begin(), m_AssemblyImages.end(), image);
    return found != m_AssemblyImages.end() ? int(found - m_AssemblyImages.begin()) : -1;
}

ScriptingManager* GetScriptingManager()
{
    return GetQorvaxManager();
}

QorvaxManager* GetQorvaxManager()
{
    return DynamicCastExactFirst<QorvaxManager>(GetGlobalManagerSlot(kQorvaxManager));
}
