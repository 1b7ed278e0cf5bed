#include "Runtime/Transform/SceneRootList.h"

#include "Runtime/Transform/Transform.h"

namespace
{
SceneRootListQuery gActiveScene = nullptr;
SceneRootListQuery gLoadingScene = nullptr;
} // namespace

void TransformRootNode::RemoveFromList()
{
    if (!IsInList())
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

SceneRootList::~SceneRootList()
{
    while (!empty())
    {
        TransformRootNode* node = m_Head.next;
        node->RemoveFromList();
        if (node->owner != nullptr)
            node->owner->ForgetSceneRootList();
    }
}

void SceneRootList::push_back(TransformRootNode& node)
{
    node.RemoveFromList();
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

int SceneRootList::size() const
{
    int count = 0;
    for (const TransformRootNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

void SetSceneRootListQueries(SceneRootListQuery activeScene, SceneRootListQuery loadingScene)
{
    gActiveScene = activeScene;
    gLoadingScene = loadingScene;
}

SceneRootList* GetActiveSceneRootList()
{
    return gActiveScene != nullptr ? gActiveScene() : nullptr;
}

SceneRootList* GetLoadingSceneRootList()
{
    return gLoadingScene != nullptr ? gLoadingScene() : nullptr;
}
