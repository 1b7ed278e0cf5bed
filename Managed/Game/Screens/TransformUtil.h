#pragma once
// Hierarchy operations the screens, the sound player and the loaders share: re-parenting with a
// reset local transform, layers and active flags over a hierarchy, a search by name, and the
// clearing of children. Absent objects are skipped; main thread only; no state.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class TransformUtil : public qorvax::Object
{
public:
    // Under the parent (none: the scene root) keeping the world position, then local position 0
    // and scale 1; the local rotation stays as the re-parenting made it.
    static void AttachUI(TovraEngine::Transform* child, TovraEngine::Transform* parent);
    // The same with the identity local rotation too.
    static void AttachAndReset(TovraEngine::Transform* child, TovraEngine::Transform* parent);
    // Under the parent with local position 0, identity rotation and the reciprocal of the child's
    // own former local scale per axis; a zero axis is logged and gets 1.
    static void AttachWithInverseScale(TovraEngine::Transform* child, TovraEngine::Transform* parent);
    // Every descendant (depth first, pre-order) on the named layer; the root keeps its own.
    static void SetLayerOnDescendants(TovraEngine::Transform* root, qorvax::String* layerName);
    static bool IsActive(TovraEngine::GameObject* gameObject);
    static void SetActive(TovraEngine::GameObject* gameObject, bool active);
    // The transform itself when it has the name (ordinal), else the first match of its children's
    // subtrees in index order; none without one.
    static TovraEngine::Transform* FindDescendantByName(TovraEngine::Transform* transform, qorvax::String* name);
    // Direct children only.
    static void SetChildrenActive(TovraEngine::Transform* transform, bool active);
    // Direct children, destroyed at the end of the frame (the count holds while the loop runs).
    static void DestroyChildren(TovraEngine::Transform* transform);

    QORVAX_CLASS(TransformUtil, qorvax::Object, "Game.dll", "Game", "TransformUtil")
    {
        c.Sealed();
        c.Method("AttachUI", &TransformUtil::AttachUI);
        c.Method("AttachAndReset", &TransformUtil::AttachAndReset);
        c.Method("AttachWithInverseScale", &TransformUtil::AttachWithInverseScale);
        c.Method("SetLayerOnDescendants", &TransformUtil::SetLayerOnDescendants);
        c.Method("IsActive", &TransformUtil::IsActive);
        c.Method("SetActive", &TransformUtil::SetActive);
        c.Method("FindDescendantByName", &TransformUtil::FindDescendantByName);
        c.Method("SetChildrenActive", &TransformUtil::SetChildrenActive);
        c.Method("DestroyChildren", &TransformUtil::DestroyChildren);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TransformUtil);
