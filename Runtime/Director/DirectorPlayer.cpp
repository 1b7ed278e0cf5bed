#include "Runtime/Director/DirectorPlayer.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraphVisitor.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
void ProcessVisited(const PlayableFrameInfo& info, Playable* playable, Playable*, intptr_t outputPort,
                    intptr_t player, intptr_t)
{
    playable->ProcessFrame(int(outputPort), info, reinterpret_cast<DirectorPlayer*>(player), 0);
}

// The ProcessFrame pass: only inputs of positive weight are followed.
void ProcessFramePass(dynamic_array<DirectorPhaseEntry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const DirectorPhaseEntry entry = entries[i];
        PlayableGraphVisitor visitor;
        visitor.callback = &ProcessVisited;
        visitor.followPlaying = false;
        VisitPlayableGraph(visitor, entry.binding->GetFrameInfo(), entry.root, entry.outputPort,
                           reinterpret_cast<intptr_t>(entry.player), 0);
    }
}
} // namespace

void DirectorPlayer::RegisterInClassRegistry()
{
    // Abstract: only subclasses such as the animator are ever produced.
    REGISTER_CLASS_RECORD(DirectorPlayer, Behaviour, nullptr, true);
}

void DirectorPlayer::InitializeClass()
{
    CreateDirectorManager();
}

void DirectorPlayer::CleanupClass()
{
    DestroyDirectorManager();
}

void DirectorPlayer::CleanupBeforeDestroy()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->OnPlayerDestroyed(this);
    if (m_Binding != nullptr)
        m_Binding->Destroy();
    m_Binding = nullptr;
    Super::CleanupBeforeDestroy();
}

void DirectorPlayer::CollectPhaseCallbacks(dynamic_array<DirectorPhaseCallbackRequest>& requests)
{
    requests.push_back({&ProcessFramePass, 2});
}

void DirectorPlayer::OnGraphTopologyChanged(PlayableFrameInfo&, Playable*, int) {}

void DirectorPlayer::SetTime(double time)
{
    if (m_Binding != nullptr)
        m_Binding->SetTime(time);
}

double DirectorPlayer::GetTime() const
{
    return m_Binding != nullptr ? m_Binding->GetFrameInfo().time : 0.0;
}

void DirectorPlayer::Play(Playable* root, ScriptingObjectPtr playerData)
{
    Stop();
    m_Binding = PlayerBinding::Create();
    m_Binding->SetTimeUpdateMode(GetTimeUpdateMode());
    UpdateEvaluationPhase();
    m_Binding->Bind(root, this, -1, playerData);
    m_Binding->Register();
}

void DirectorPlayer::Stop()
{
    if (m_Binding == nullptr)
        return;
    m_Binding->Destroy();
    m_Binding = nullptr;
}

void DirectorPlayer::UpdateEvaluationPhase()
{
    if (m_Binding != nullptr)
        m_Binding->SetEvaluationPhase(2);
}
