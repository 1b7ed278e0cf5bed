#include "Runtime/Director/DirectorManager.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>

#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableConnectionPool.h"
#include "Runtime/Director/PlayableGraphVisitor.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
DirectorManager* s_DirectorManager = nullptr;

// A queue entry: a 16-byte block holding one pointer.
struct DirectorQueueNode : LockFreeNode
{
    void* pointer;
};
static_assert(sizeof(DirectorQueueNode) == 16, "queue nodes are 16-byte blocks");

// Static storage: scripts may release playables (from finalisers too) while no manager exists.
LockFreeStack s_BindingsToRemove;
LockFreeStack s_BindingsToAdd;
LockFreeStack s_PlayablesToDestroy;
LockFreeStack s_ScriptPlayablesToEnter;
std::atomic<int32_t> s_UniqueIdCounter{0};

void Push(LockFreeStack& queue, void* pointer)
{
    auto* node = NewObjectWithLabel<DirectorQueueNode>(kMemDirector);
    node->pointer = pointer;
    queue.Push(node);
}

// Every entry, newest first; the nodes are freed.
template <class T, class Function> void Drain(LockFreeStack& queue, Function function)
{
    LockFreeNode* node = queue.PopAll();
    while (node != nullptr)
    {
        LockFreeNode* next = node->next.load(std::memory_order_relaxed);
        T* pointer = static_cast<T*>(static_cast<DirectorQueueNode*>(node)->pointer);
        DeleteObjectWithLabel(static_cast<DirectorQueueNode*>(node), kMemDirector);
        function(pointer);
        node = next;
    }
}

// Removes every element that matches, swapping the last one into each hole.
template <class T, class Predicate> void EraseSwapIf(dynamic_array<T>& array, Predicate matches)
{
    for (size_t i = 0; i < array.size();)
    {
        if (!matches(array[i]))
        {
            ++i;
            continue;
        }
        array[i] = array.back();
        array.pop_back();
    }
}


// Waking the workers costs the main thread tens of microseconds and a playable's prepare a
// fraction of one: smaller graphs are prepared on the calling thread.
constexpr uint32_t kPlayablesForParallelPrepare = 4096;

struct PrepareJobData
{
    DirectorManager* manager;
    DirectorPhaseEntry* entries;
    std::atomic<uint32_t> entered{0};
};

void PrepareJob(void* userData, uint32_t index)
{
    auto* data = static_cast<PrepareJobData*>(userData);
    data->entered.fetch_add(data->manager->PrepareBinding(data->entries[index]), std::memory_order_relaxed);
}

struct AdvanceJobData
{
    PlayerBinding* const* bindings;
    float deltaTime;
    float unscaledDeltaTime;
    bool fixed;
};

void AdvanceJob(void* userData, uint32_t index)
{
    auto* data = static_cast<AdvanceJobData*>(userData);
    PlayerBinding* binding = data->bindings[index];
    float delta = 0.0f;
    if (data->fixed)
        delta = data->deltaTime;
    else if (binding->GetTimeUpdateMode() == PlayerBinding::kTimeUpdateGameTime ||
             binding->GetTimeUpdateMode() == PlayerBinding::kTimeUpdateDeltaTime)
        delta = data->deltaTime;
    else if (binding->GetTimeUpdateMode() == PlayerBinding::kTimeUpdateUnscaledTime)
        delta = data->unscaledDeltaTime;
    binding->AdvanceTime(delta);
}

void AdvanceAll(const dynamic_array<PlayerBinding*>& bindings, AdvanceJobData data)
{
    data.bindings = bindings.data();
    JobGroupHandle job;
    EnqueueParallelJob(job, &AdvanceJob, &data, int(bindings.size()), nullptr);
    WaitForJobGroup(job);
}
} // namespace

void SetDirectorManagerPtr(DirectorManager* manager)
{
    s_DirectorManager = manager;
}

DirectorManager* GetDirectorManagerPtr()
{
    return s_DirectorManager;
}

DirectorManager& GetDirectorManager()
{
    return *s_DirectorManager;
}

DirectorManager::DirectorManager()
{
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        m_ParallelEntries[phase].set_memory_label(kMemDirector);
        m_MainThreadEntries[phase].set_memory_label(kMemDirector);
    }
    s_UniqueIdCounter.store(0, std::memory_order_relaxed);
}

DirectorManager::~DirectorManager()
{
    DrainRemovals();
    Clear();
    GetPlayableConnectionPool().FreePooledBlocks();
}

void DirectorManager::QueueBindingAdd(PlayerBinding* binding)
{
    Push(s_BindingsToAdd, binding);
}

void DirectorManager::QueueBindingRemove(PlayerBinding* binding)
{
    Push(s_BindingsToRemove, binding);
}

void DirectorManager::QueuePlayableDestruction(Playable* playable)
{
    Push(s_PlayablesToDestroy, playable);
}

void DirectorManager::QueueScriptPlayable(Playable* playable)
{
    Push(s_ScriptPlayablesToEnter, playable);
}

int32_t DirectorManager::GenerateUniqueId()
{
    return s_UniqueIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

int16_t DirectorManager::GetScriptMethodsIndex(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    if (auto found = m_ScriptClassMethods.find(klass); found != m_ScriptClassMethods.end())
        return found->second;
    // The script class itself is the key: only methods that script classes declare are found,
    // never the engine class's empty hooks.
    ScriptingClassPtr stop = GetCoreScriptingClasses().playable;
    ScriptPlayableMethods methods;
    methods.prepareFrame = ScriptingFindMethodBelow("PrepareFrame", klass, stop);
    methods.processFrame = ScriptingFindMethodBelow("ProcessFrame", klass, stop);
    methods.onSetTime = ScriptingFindMethodBelow("OnSetTime", klass, stop);
    methods.onSetPlayState = ScriptingFindMethodBelow("OnSetPlayState", klass, stop);
    int16_t index = -1;
    if (methods.prepareFrame.IsValid() || methods.processFrame.IsValid() || methods.onSetTime.IsValid() ||
        methods.onSetPlayState.IsValid())
    {
        m_ScriptPlayableMethods.push_back(methods);
        index = int16_t(m_ScriptPlayableMethods.size());
    }
    m_ScriptClassMethods[klass] = index;
    return index;
}

const ScriptPlayableMethods* DirectorManager::GetScriptMethods(int16_t index) const
{
    return index > 0 && size_t(index) <= m_ScriptPlayableMethods.size() ? &m_ScriptPlayableMethods[index - 1] : nullptr;
}

void DirectorManager::AddBinding(PlayerBinding* binding)
{
    (binding->GetEvaluationPhase() == 0 ? m_FixedTimeBindings : m_FrameTimeBindings).push_back(binding);
    const int phase = binding->GetEvaluationPhase();
    dynamic_array<DirectorPhaseCallbackRequest> requests(kMemTempAlloc);
    for (int i = 0; i < binding->GetPlayerCount(); ++i)
    {
        DirectorPhaseEntry entry{binding, binding->GetPlayer(i), binding->GetOutputPort(i),
                                 binding->GetRootPlayable(i), binding->GetGraphHash(i)};
        (binding->GetFrameInfo().parallel ? m_ParallelEntries : m_MainThreadEntries)[phase].push_back(entry);

        requests.clear();
        entry.player->CollectPhaseCallbacks(requests);
        for (const DirectorPhaseCallbackRequest& request : requests)
        {
            if (request.phase < 0 || request.phase >= kPhaseCount)
                continue;
            std::vector<DirectorPhaseCallback>& callbacks = m_PhaseCallbacks[request.phase];
            auto callback = std::find_if(callbacks.begin(), callbacks.end(), [&](const DirectorPhaseCallback& c)
                                         { return c.function == request.function; });
            if (callback == callbacks.end())
            {
                callbacks.push_back({request.function, dynamic_array<DirectorPhaseEntry>(kMemDirector)});
                callback = callbacks.end() - 1;
            }
            callback->entries.push_back(entry);
        }
    }
}

void DirectorManager::RemoveBinding(PlayerBinding* binding)
{
    const auto isBinding = [binding](PlayerBinding* b) { return b == binding; };
    const size_t listed = m_FrameTimeBindings.size() + m_FixedTimeBindings.size();
    EraseSwapIf(m_FrameTimeBindings, isBinding);
    EraseSwapIf(m_FixedTimeBindings, isBinding);
    if (m_FrameTimeBindings.size() + m_FixedTimeBindings.size() == listed)
        return;
    const auto ofBinding = [binding](const DirectorPhaseEntry& entry) { return entry.binding == binding; };
    const int phase = binding->GetEvaluationPhase();
    EraseSwapIf(m_ParallelEntries[phase], ofBinding);
    EraseSwapIf(m_MainThreadEntries[phase], ofBinding);
    for (std::vector<DirectorPhaseCallback>& callbacks : m_PhaseCallbacks)
        for (DirectorPhaseCallback& callback : callbacks)
            EraseSwapIf(callback.entries, ofBinding);
}

void DirectorManager::AdvanceFrameTime()
{
    GetPlayableConnectionPool().Refill();
    const TimeManager* time = GetTimeManagerPtr();
    if (m_FrameTimeBindings.empty() || time == nullptr)
        return;
    AdvanceAll(m_FrameTimeBindings, {nullptr, time->GetDeltaTime(), float(time->GetUnscaledDeltaTime()), false});
}

void DirectorManager::AdvanceFixedTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (m_FixedTimeBindings.empty() || time == nullptr)
        return;
    AdvanceAll(m_FixedTimeBindings, {nullptr, time->GetFixedDeltaTime(), 0.0f, true});
}

void DirectorManager::DrainQueues()
{
    Drain<PlayerBinding>(s_BindingsToAdd, [this](PlayerBinding* binding) { AddBinding(binding); });
    DrainRemovals();
    DrainPlayableQueues();
}

void DirectorManager::DrainRemovals()
{
    Drain<PlayerBinding>(s_BindingsToRemove,
                         [this](PlayerBinding* binding)
                         {
                             binding->ClearRemovalQueued();
                             RemoveBinding(binding);
                             if (binding->IsDestroyed())
                                 PlayerBinding::Free(binding);
                         });
}

void DirectorManager::DrainPlayableQueues()
{
    Drain<Playable>(s_ScriptPlayablesToEnter, [this](Playable* playable) { m_ScriptPlayables.push_back(playable); });
    dynamic_array<Playable*> doomed(kMemTempAlloc);
    Drain<Playable>(s_PlayablesToDestroy, [&doomed](Playable* playable) { doomed.push_back(playable); });
    if (!doomed.empty())
        DestroyPlayables(doomed);
}

void DirectorManager::DestroyPlayables(dynamic_array<Playable*>& doomed)
{
    for (Playable* playable : doomed)
        playable->MarkDestroying();
    // No link, root or phase entry outlives its playable.
    Playable::ClearLinksToDestroying();
    for (const dynamic_array<PlayerBinding*>* list : {&m_FrameTimeBindings, &m_FixedTimeBindings})
        for (PlayerBinding* binding : *list)
            for (int i = 0; i < binding->GetPlayerCount(); ++i)
                if (Playable* root = binding->GetRootPlayable(i); root != nullptr && root->IsDestroying())
                    binding->ClearRootPlayable(i);
    const auto forget = [](DirectorPhaseEntry& entry)
    {
        if (entry.root != nullptr && entry.root->IsDestroying())
            entry.root = nullptr;
    };
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        for (DirectorPhaseEntry& entry : m_ParallelEntries[phase])
            forget(entry);
        for (DirectorPhaseEntry& entry : m_MainThreadEntries[phase])
            forget(entry);
        for (DirectorPhaseCallback& callback : m_PhaseCallbacks[phase])
            for (DirectorPhaseEntry& entry : callback.entries)
                forget(entry);
    }
    EraseSwapIf(m_ScriptPlayables, [](Playable* playable) { return playable->IsDestroying(); });
    for (Playable* playable : doomed)
    {
        // Its script object may outlive it: it must not keep the address.
        playable->DetachScriptObject();
        playable->ReleaseResources();
        DeleteObjectWithLabel(playable, kMemDirector);
    }
}

void DirectorManager::RunPhase(int phase)
{
    if (phase < 0 || phase >= kPhaseCount)
        return;
    DrainQueues();
    m_Processing = true;
    dynamic_array<DirectorPhaseEntry>& parallel = m_ParallelEntries[phase];
    PrepareJobData data{this, parallel.data()};
    JobGroupHandle job;
    // The size is last frame's: graphs rarely change size between frames.
    const bool inParallel = m_ParallelPrepareSize[phase] >= kPlayablesForParallelPrepare;
    if (inParallel)
        EnqueueParallelJob(job, &PrepareJob, &data, int(parallel.size()), nullptr);
    for (DirectorPhaseEntry& entry : m_MainThreadEntries[phase])
        PrepareBinding(entry);
    if (inParallel)
        WaitForJobGroup(job);
    else
        for (uint32_t i = 0; i < parallel.size(); ++i)
            PrepareJob(&data, i);
    m_ParallelPrepareSize[phase] = data.entered.load(std::memory_order_relaxed);
    // A callback's scripts may add callbacks; each is read by index.
    std::vector<DirectorPhaseCallback>& callbacks = m_PhaseCallbacks[phase];
    for (size_t i = 0; i < callbacks.size(); ++i)
        callbacks[i].function(callbacks[i].entries);
    m_Processing = false;
}

uint32_t DirectorManager::PrepareBinding(DirectorPhaseEntry& entry)
{
    PlayableFrameInfo& info = entry.binding->GetFrameInfo();
    PlayableGraphVisitor visitor;
    visitor.callback = &PrepareFrameVisit;
    visitor.followPlaying = true;
    VisitPlayableGraph(visitor, info, entry.root, 0, 0, 0);
    if (visitor.graphHash == entry.graphHash)
        return visitor.entered;
    info.flags |= PlayableFrameInfo::kGraphHashChanged;
    entry.player->OnGraphTopologyChanged(info, entry.root, entry.outputPort);
    entry.graphHash = visitor.graphHash;
    return visitor.entered;
}

void DirectorManager::OnPlayerDestroyed(DirectorPlayer* player)
{
    // While a phase runs its lists are being walked: the binding's queued removal takes it out.
    if (m_Processing)
        return;
    dynamic_array<PlayerBinding*> only(kMemTempAlloc);
    for (PlayerBinding* binding : m_FrameTimeBindings)
        if (binding->GetPlayerCount() < 2)
            for (int i = 0; i < binding->GetPlayerCount(); ++i)
                if (binding->GetPlayer(i) == player)
                    only.push_back(binding);
    for (PlayerBinding* binding : only)
        RemoveBinding(binding);
}

void DirectorManager::Clear()
{
    m_ScriptClassMethods.clear();
    m_ScriptPlayableMethods.clear_dealloc();
    // Script playables still waiting to be listed are listed first (released ones destroyed).
    DrainPlayableQueues();
    for (Playable* playable : m_ScriptPlayables)
        playable->QueueForDestruction();
    DrainPlayableQueues();
}

void DirectorManager::OnShutdown()
{
    for (const dynamic_array<PlayerBinding*>* list : {&m_FrameTimeBindings, &m_FixedTimeBindings})
        for (PlayerBinding* binding : *list)
            for (int i = 0; i < binding->GetPlayerCount(); ++i)
                binding->GetPlayer(i)->ReleasePlayables();
    Clear();
}
