#pragma once

class Transform;

// Membership of a root Transform in the root list of one scene: unlinked when both neighbours
// are null.
struct TransformRootNode
{
    TransformRootNode* prev = nullptr;
    TransformRootNode* next = nullptr;
    Transform* owner = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
};

// The root Transforms of one scene, in linking order. The scene owns it; Transforms link and
// unlink themselves.
class SceneRootList
{
public:
    SceneRootList() { m_Head.prev = m_Head.next = &m_Head; }
    SceneRootList(const SceneRootList&) = delete;
    SceneRootList& operator=(const SceneRootList&) = delete;
    ~SceneRootList();

    bool empty() const { return m_Head.next == &m_Head; }
    void push_back(TransformRootNode& node);
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const TransformRootNode* node = m_Head.next; node != &m_Head; node = node->next)
            visit(*node->owner);
    }
    int size() const;

private:
    friend class Transform;
    TransformRootNode m_Head;
};

// How the Transform finds the scene whose roots it joins: the active scene, and the scene on top
// of the stack of scenes being loaded. The scene manager installs both; null answers "none".
typedef SceneRootList* (*SceneRootListQuery)();
void SetSceneRootListQueries(SceneRootListQuery activeScene, SceneRootListQuery loadingScene);
SceneRootList* GetActiveSceneRootList();
SceneRootList* GetLoadingSceneRootList();
