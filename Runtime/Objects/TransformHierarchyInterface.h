#pragma once

namespace Tovra
{
class Component;
}

// What game objects ask of the transform hierarchy (parents, children, and merging one transform
// into another when a game object ends up with two). The transform class implements it and
// installs itself with SetTransformHierarchyInterface; without one, every transform is a root
// without children.
class TransformHierarchyInterface
{
public:
    virtual ~TransformHierarchyInterface() = default;

    virtual Tovra::Component* GetParent(Tovra::Component& transform) = 0;
    virtual int GetChildCount(Tovra::Component& transform) = 0;
    virtual Tovra::Component* GetChild(Tovra::Component& transform, int index) = 0;
    // Moves the source's parent slot and children to the destination; with values, the
    // destination also takes the source's local position, rotation and scale.
    virtual void MergeTransform(Tovra::Component& source, Tovra::Component& destination, bool withValues) = 0;
    // Detaches the transform from its parent, so that the parent may be freed before it.
    virtual void RemoveFromParent(Tovra::Component& /*transform*/) {}
};

void SetTransformHierarchyInterface(TransformHierarchyInterface* hierarchy);
TransformHierarchyInterface* GetTransformHierarchyInterface();
