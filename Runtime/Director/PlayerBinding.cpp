#include "Runtime/Director/PlayerBinding.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraphVisitor.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/TimeManager.h"

PlayerBinding* PlayerBinding::Create()
{
    return new (NewWithLabel(sizeof(PlayerBinding), kMemDirector, alignof(PlayerBinding), __FILE__, __LINE__))
        PlayerBinding();
}

void PlayerBinding::Free(PlayerBinding* binding)
{
    if (binding == nullptr)
        return;
    binding->~PlayerBinding();
    DeleteWithLabel(binding, kMemDirector);
}

void PlayerBinding::Bind(Playable* root, DirectorPlayer* player, int port, ScriptingObjectPtr playerData)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    // An output port already taken has been reported; the binding goes ahead.
    Playable::Connect(root, PlayerMarker(), -1, -1);
    m_Players.push_back(player);
    m_OutputPorts.push_back(port <= -1 ? root->GetOutputCount() - 1 : port);
    m_RootPlayables.push_back(root);
    m_FrameInfo.updateCounter = 0;
    if (m_PlayerDataHandle != 0)
        ScriptingGCHandleFree(m_PlayerDataHandle);
    m_PlayerDataHandle = playerData != nullptr ? ScriptingGCHandleNew(playerData) : 0;

    PlayableGraphVisitor visitor;
    visitor.callback = &PrepareFrameVisit;
    visitor.followPlaying = true;
    VisitPlayableGraph(visitor, m_FrameInfo, root, 0, 0, 0);
    m_FrameInfo.parallel = visitor.parallel;
    m_GraphHashes.push_back(visitor.graphHash);
}

void PlayerBinding::Register()
{
    if (m_Registered)
        return;
    m_FrameInfo.playerData = m_PlayerDataHandle != 0 ? ScriptingGCHandleGetTarget(m_PlayerDataHandle) : nullptr;
    if (m_TimeUpdateMode != kTimeUpdateManual)
    {
        DirectorManager* manager = GetDirectorManagerPtr();
        if (manager == nullptr || manager->IsProcessing())
            DirectorManager::QueueBindingAdd(this);
        else
            manager->AddBinding(this);
    }
    m_Registered = true;
}

void PlayerBinding::QueueRemoval()
{
    if (m_RemovalQueued)
        return;
    m_RemovalQueued = true;
    DirectorManager::QueueBindingRemove(this);
}

void PlayerBinding::Unregister()
{
    if (!m_Registered)
        return;
    m_Registered = false;
    QueueRemoval();
}

void PlayerBinding::Destroy()
{
    m_Destroyed = true;
    if (m_PlayerDataHandle != 0)
        ScriptingGCHandleFree(m_PlayerDataHandle);
    m_PlayerDataHandle = 0;
    m_FrameInfo.playerData = nullptr;
    m_Registered = false;
    // Also a binding that was never registered is freed through the queue.
    QueueRemoval();
}

void PlayerBinding::SetTimeUpdateMode(int mode)
{
    if (mode == kTimeUpdateManual)
        if (DirectorManager* manager = GetDirectorManagerPtr())
            manager->RemoveBinding(this);
    m_TimeUpdateMode = mode;
}

void PlayerBinding::SetEvaluationPhase(int phase)
{
    if (!m_Registered)
        m_EvaluationPhase = phase;
}

void PlayerBinding::SetTime(double time)
{
    m_FrameInfo.time = time;
}

void PlayerBinding::AdvanceTime(float delta)
{
    const TimeManager* time = GetTimeManagerPtr();
    m_FrameInfo.flags = 0;
    m_FrameInfo.timeScale = time != nullptr ? time->GetTimeScale() : 1.0f;
    ++m_FrameInfo.updateCounter;
    m_FrameInfo.previousTime = m_FrameInfo.time;
    m_FrameInfo.time += double(delta);
}
