#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Rendering/Camera/SceneNode.h"

class BaseRenderer;

// Renderers queued for one frame (or one camera's next render) as scene nodes with their world
// bounds. The list owns its renderers: clearing a node destroys its renderer.
class IntermediateRendererList
{
public:
    IntermediateRendererList();
    ~IntermediateRendererList() { Clear(0); }
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    void Add(BaseRenderer* renderer);
    // Destroys the renderers from firstIndex on and cuts both arrays there; nothing happens when
    // firstIndex is not below the count.
    void Clear(size_t firstIndex);

    const dynamic_array<SceneNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<AABB>& GetBounds() const { return m_Bounds; }
    size_t GetCount() const { return m_Nodes.size(); }

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
};
