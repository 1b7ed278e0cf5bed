#pragma once
// A canvas element kept over a point of the 3D world: the point is projected through the world
// camera and placed under the root by the UI camera, only in frames in which the point or the
// camera moved. Off screen (the viewport's edges included, behind a perspective camera) its
// content is hidden. It pools two kinds of floating label. UIUnitAnchor follows a unit's anchor
// point 14 (or the unit) and removes itself once the unit is gone.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIFloatingLabel.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class UIWorldAnchor : public TovraEngine::QorvaxBehaviour
{
public:
    using LabelList = qorvax::List<UIFloatingLabel*>;
    // A target x at this value means no target yet.
    static constexpr float kNoTarget = -1000000.0f;

    TovraEngine::Transform* contentParent;
    TovraEngine::Camera* worldCamera;
    TovraEngine::Vector3 targetPosition;
    TovraEngine::Vector3 lastTargetPosition;
    TovraEngine::Vector3 lastCameraPosition;
    // -1 not computed yet, 0 hidden, 1 shown.
    int32_t visibilityState;
    LabelList* firstLabels;
    LabelList* secondLabels;

    void ctor()
    {
        targetPosition = {kNoTarget, 0.0f, 0.0f};
        visibilityState = -1;
        firstLabels = qorvax::New<LabelList>();
        secondLabels = qorvax::New<LabelList>();
    }

    // Made from the root's anchor prefab under the root and initialised with the kind; none
    // without a root or an anchor on the prefab.
    static UIWorldAnchor* Create(int32_t kind);

    // The anchor goes (its followed thing is gone).
    virtual void Remove() { DestroySelf(); }
    // Shows or hides the content.
    virtual void OnVisibilityChanged(bool shown) { SetContentActive(shown); }
    // Hidden until the first projection.
    virtual void Initialize(int32_t kind);
    // The per-frame step: the base projects its target.
    virtual void Track() { UpdateScreenPosition(); }

    void LateUpdate() { Track(); }
    void UpdateScreenPosition();
    void PlaceAtTarget();
    void SetContentActive(bool active);
    bool IsShown() { return visibilityState == 1; }
    void DestroySelf() { TovraEngine::Object::Destroy(get_gameObject()); }
    // A label of the kind from its pool: the first free one in pool order, else a new one.
    void ShowText(qorvax::String* text, bool secondKind);
    static bool IsLabelFree(UIFloatingLabel* label);
    void SetTarget(TovraEngine::Vector3 position) { targetPosition = position; }

    QORVAX_CLASS(UIWorldAnchor, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIWorldAnchor")
    {
        c.Field("contentParent", &UIWorldAnchor::contentParent);
        c.Field("worldCamera", &UIWorldAnchor::worldCamera);
        c.Field("targetPosition", &UIWorldAnchor::targetPosition);
        c.Field("lastTargetPosition", &UIWorldAnchor::lastTargetPosition, qorvax::kFieldPrivate);
        c.Field("lastCameraPosition", &UIWorldAnchor::lastCameraPosition, qorvax::kFieldPrivate);
        c.Field("visibilityState", &UIWorldAnchor::visibilityState, qorvax::kFieldPrivate);
        c.Field("firstLabels", &UIWorldAnchor::firstLabels, qorvax::kFieldPrivate);
        c.Field("secondLabels", &UIWorldAnchor::secondLabels, qorvax::kFieldPrivate);
        c.Constructor(&UIWorldAnchor::ctor);
        c.Method("Create", &UIWorldAnchor::Create);
        c.VirtualMethod("Remove", &UIWorldAnchor::Remove);
        c.VirtualMethod("OnVisibilityChanged", &UIWorldAnchor::OnVisibilityChanged);
        c.VirtualMethod("Initialize", &UIWorldAnchor::Initialize);
        c.VirtualMethod("Track", &UIWorldAnchor::Track);
        c.Method("LateUpdate", &UIWorldAnchor::LateUpdate);
        c.Method("UpdateScreenPosition", &UIWorldAnchor::UpdateScreenPosition);
        c.Method("PlaceAtTarget", &UIWorldAnchor::PlaceAtTarget);
        c.Method("SetContentActive", &UIWorldAnchor::SetContentActive);
        c.Method("IsShown", &UIWorldAnchor::IsShown);
        c.Method("DestroySelf", &UIWorldAnchor::DestroySelf);
        c.Method("ShowText", &UIWorldAnchor::ShowText);
        c.Method("IsLabelFree", &UIWorldAnchor::IsLabelFree);
        c.Method("SetTarget", &UIWorldAnchor::SetTarget);
    }
};

class UIUnitAnchor : public UIWorldAnchor
{
public:
    // The view's point that anchors hang on.
    static constexpr int32_t kAnchorAttachment = 14;

    Unit* unit;
    TovraEngine::Transform* anchorTransform;

    void SetUnit(Unit* value);
    void FollowUnit();
    void Track() override { FollowUnit(); }

    QORVAX_CLASS(UIUnitAnchor, UIWorldAnchor, "Game.dll", "Game", "UIUnitAnchor")
    {
        c.Field("unit", &UIUnitAnchor::unit);
        c.Field("anchorTransform", &UIUnitAnchor::anchorTransform, qorvax::kFieldPrivate);
        c.Method("SetUnit", &UIUnitAnchor::SetUnit);
        c.Method("FollowUnit", &UIUnitAnchor::FollowUnit);
        c.VirtualMethod("Track", &UIUnitAnchor::Track);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIWorldAnchor);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIUnitAnchor);
