#pragma once
// The base of every canvas UI component: the engine's per-component messages as overridable hooks.
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine::UI
{
class UIComponentBase : public QorvaxBehaviour
{
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled and on a game object active in the hierarchy.
    virtual bool IsActive() { return get_isActiveAndEnabled(); }
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // The component's engine object is gone.
    bool IsDestroyed() { return Object::op_Equality(this, nullptr); }

    QORVAX_CLASS(UIComponentBase, QorvaxBehaviour, "TovraEngine.UI.dll", "TovraEngine.UI", "UIComponentBase")
    {
        c.Abstract();
        c.VirtualMethod("Awake", &UIComponentBase::Awake);
        c.VirtualMethod("OnEnable", &UIComponentBase::OnEnable);
        c.VirtualMethod("Start", &UIComponentBase::Start);
        c.VirtualMethod("OnDisable", &UIComponentBase::OnDisable);
        c.VirtualMethod("OnDestroy", &UIComponentBase::OnDestroy);
        c.VirtualMethod("IsActive", &UIComponentBase::IsActive);
        c.VirtualMethod("OnRectTransformDimensionsChange", &UIComponentBase::OnRectTransformDimensionsChange);
        c.VirtualMethod("OnBeforeTransformParentChanged", &UIComponentBase::OnBeforeTransformParentChanged);
        c.VirtualMethod("OnTransformParentChanged", &UIComponentBase::OnTransformParentChanged);
        c.VirtualMethod("OnDidApplyAnimationProperties", &UIComponentBase::OnDidApplyAnimationProperties);
        c.VirtualMethod("OnCanvasGroupChanged", &UIComponentBase::OnCanvasGroupChanged);
        c.VirtualMethod("OnCanvasHierarchyChanged", &UIComponentBase::OnCanvasHierarchyChanged);
        c.Method("IsDestroyed", &UIComponentBase::IsDestroyed);
    }
};
} // namespace TovraEngine::UI
