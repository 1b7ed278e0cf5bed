#include "Managed/Game/Screens/UIWorldAnchor.h"

#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Screens/UIWorldLabelRoot.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitMover.h"
#include "Managed/Game/Units/UnitView.h"

namespace Game
{
namespace te = TovraEngine;

UIWorldAnchor* UIWorldAnchor::Create(int32_t kind)
{
    UIWorldLabelRoot* root = UIWorldLabelRoot::get_StoredInstance();
    if (!IsPresent(root) || !IsPresent(root->anchorPrefab))
        return nullptr;
    te::GameObject* instance = te::Object::Instantiate<te::GameObject>(root->anchorPrefab);
    TransformUtil::AttachAndReset(instance->get_transform(), root->get_transform());
    UIWorldAnchor* anchor = instance->GetComponent<UIWorldAnchor>();
    if (!IsPresent(anchor))
        return nullptr;
    anchor->Initialize(kind);
    return anchor;
}

void UIWorldAnchor::Initialize(int32_t)
{
    visibilityState = -1;
    SetContentActive(false);
}

void UIWorldAnchor::UpdateScreenPosition()
{
    if (!IsPresent(worldCamera))
        return;
    const te::Vector3 cameraPosition = worldCamera->get_transform()->get_position();
    if (te::Vector3::op_Equality(targetPosition, lastTargetPosition) &&
        te::Vector3::op_Equality(cameraPosition, lastCameraPosition))
        return;
    lastCameraPosition = cameraPosition;
    lastTargetPosition = targetPosition;
    const te::Vector3 v = worldCamera->WorldToViewportPoint(targetPosition);
    const bool onScreen =
        (v.z > 0.0f || worldCamera->get_orthographic()) && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
    if (onScreen)
    {
        UIWorldLabelRoot* root = UIWorldLabelRoot::get_StoredInstance();
        te::Transform* parent = get_transform()->get_parent();
        if (IsPresent(root) && IsPresent(root->uiCamera) && IsPresent(parent))
        {
            const te::Vector3 world = root->uiCamera->ViewportToWorldPoint(v);
            const te::Vector3 local = parent->InverseTransformPoint(world);
            get_transform()->set_localPosition({local.x, local.y, 0.0f});
        }
    }
    const int32_t state = onScreen ? 1 : 0;
    if (state != visibilityState)
    {
        visibilityState = state;
        OnVisibilityChanged(onScreen);
    }
}

void UIWorldAnchor::PlaceAtTarget()
{
    if (!IsPresent(worldCamera))
        worldCamera = te::Camera::get_main();
    get_transform()->set_position(targetPosition);
}

void UIWorldAnchor::SetContentActive(bool active)
{
    if (IsPresent(contentParent))
        contentParent->get_gameObject()->SetActive(active);
}

bool UIWorldAnchor::IsLabelFree(UIFloatingLabel* label)
{
    return IsPresent(label) && !label->get_gameObject()->get_activeSelf();
}

void UIWorldAnchor::ShowText(qorvax::String* text, bool secondKind)
{
    LabelList* pool = secondKind ? secondLabels : firstLabels;
    UIFloatingLabel* label = nullptr;
    for (int32_t i = 0; i < pool->get_Count() && label == nullptr; ++i)
        if (IsLabelFree(pool->get_Item(i)))
            label = pool->get_Item(i);
    if (label == nullptr)
    {
        UIWorldLabelRoot* root = UIWorldLabelRoot::get_StoredInstance();
        te::GameObject* prefab =
            !IsPresent(root) ? nullptr : secondKind ? root->secondLabelPrefab : root->firstLabelPrefab;
        if (!IsPresent(prefab))
            return;
        te::GameObject* instance = te::Object::Instantiate<te::GameObject>(prefab);
        TransformUtil::AttachAndReset(instance->get_transform(), contentParent);
        label = instance->GetComponent<UIFloatingLabel>();
        if (!IsPresent(label))
        {
            te::Object::Destroy(instance);
            return;
        }
        pool->Add(label);
    }
    label->ShowLabel(text);
}

void UIUnitAnchor::SetUnit(Unit* value)
{
    unit = value;
    if (IsPresent(unit) && unit->get_View() != nullptr)
        anchorTransform = unit->get_View()->GetAttachment(kAnchorAttachment);
}

void UIUnitAnchor::FollowUnit()
{
    if (!IsPresent(unit))
    {
        Remove();
        return;
    }
    targetPosition = IsPresent(anchorTransform) ? anchorTransform->get_position() : unit->get_Mover()->GetPosition();
    UpdateScreenPosition();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIWorldAnchor);
QORVAX_DESCRIBE_CLASS(Game::UIUnitAnchor);
