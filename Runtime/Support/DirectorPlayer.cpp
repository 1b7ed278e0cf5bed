#include "Runtime/Support/DirectorPlayer.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"

void DirectorPlayer::RegisterInClassRegistry()
{
    // Abstract: only subclasses such as the animator are ever produced.
    REGISTER_CLASS_RECORD(DirectorPlayer, Behaviour, nullptr, true);
}

void DirectorPlayer::CleanupBeforeDestroy()
{
    ReleasePlayableGraph();
    Super::CleanupBeforeDestroy();
}

void DirectorPlayer::AdoptPlayableGraph(DirectorPlayableGraph* graph)
{
    if (graph == m_PlayableGraph)
        return;
    ReleasePlayableGraph();
    m_PlayableGraph = graph;
}

void DirectorPlayer::ReleasePlayableGraph()
{
    DirectorPlayableGraph* graph = m_PlayableGraph;
    m_PlayableGraph = nullptr;
    DeleteObjectWithLabel(graph, kMemDirector);
}
