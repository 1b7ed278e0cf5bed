#include "Runtime/Transform/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"

namespace
{
const int kDestroyComponentDeactivation = 1;

RectTransformSpriteQuery gSpriteQuery = nullptr;
ReapplyDrivenPropertiesFunction gReapplyDrivenProperties = nullptr;

bool ApproximatelyEqual(float a, float b)
{
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 0.00008f);
    return std::fabs(a - b) < tolerance;
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<UI::RectTransform*>(receiver)->OnTransformChangedHandler(data.GetInt());
}

UI::RectTransform* AsRectTransform(Transform* transform)
{
    return dynamic_cast<UI::RectTransform*>(transform);
}

void SendDimensionsChange(Transform& transform)
{
    MessageData data;
    transform.SendMessageToGameObject(kRectTransformDimensionsChange, data);
}
} // namespace

void SetRectTransformSpriteQuery(RectTransformSpriteQuery query)
{
    gSpriteQuery = query;
}

void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function)
{
    gReapplyDrivenProperties = function;
}

namespace UI
{

bool CompareApproximately(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqual(a.x, b.x) && ApproximatelyEqual(a.y, b.y);
}

IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

void RectTransform::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(RectTransform, Transform, &ProduceHelper<RectTransform>, false);
}

void RectTransform::InitializeClass()
{
    // Older data stored the anchored position as "m_Position".
    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}

RectTransform::RectTransform(MemoryLabel label) : Transform(label)
{
    SetDefaults();
    SetHasTransformChangedReceivers(true);
}

void RectTransform::SetDefaults()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::Reset()
{
    Super::Reset();
    SetDefaults();
}

void RectTransform::FullReset()
{
    Super::FullReset();
    GameObject* gameObject = GetGameObjectPtr();
    Component* spriteRenderer =
        gameObject != nullptr ? gameObject->QueryComponentDerivedFrom(kSpriteRendererClassID) : nullptr;
    if (spriteRenderer == nullptr)
        return;
    Rectf spriteRect;
    float pixelsPerUnit = 0.0f;
    Vector2f boundsMin;
    if (gSpriteQuery == nullptr || !gSpriteQuery(*spriteRenderer, spriteRect, pixelsPerUnit, boundsMin))
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const float width = spriteRect.width / pixelsPerUnit;
    const float height = spriteRect.height / pixelsPerUnit;
    SetSizeDelta(Vector2f(width, height));
    if (width != 0.0f && height != 0.0f)
        SetPivot(Vector2f(-boundsMin.x / width, -boundsMin.y / height));
}

void RectTransform::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateRectAndNotify();
    SendReapplyDrivenProperties();
}

void RectTransform::OnMessageMaskChanged(uint32_t)
{
    SetHasTransformChangedReceivers(true);
}

void RectTransform::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (mode == kDestroyComponentDeactivation)
    {
        MessageData data;
        BroadcastMessageToHierarchy(kRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

const Rectf& RectTransform::GetRect()
{
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateRect();
    return m_Rect;
}

bool RectTransform::UpdateValue(Vector2f& stored, const Vector2f& value)
{
    if (CompareApproximately(stored, value))
        return false;
    stored = value;
    UpdateRectAndNotify();
    return true;
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    UpdateValue(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    UpdateValue(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    UpdateValue(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    UpdateValue(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    UpdateValue(m_Pivot, value);
}

Rectf RectTransform::CalculateRectInParentSpace()
{
    Rectf parent;
    if (RectTransform* father = AsRectTransform(GetParent()))
        parent = father->GetRect();
    const float minX = parent.x + parent.width * m_AnchorMin.x;
    const float maxX = parent.x + parent.width * m_AnchorMax.x;
    const float minY = parent.y + parent.height * m_AnchorMin.y;
    const float maxY = parent.y + parent.height * m_AnchorMax.y;
    return Rectf(minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, maxX - minX + m_SizeDelta.x,
                 maxY - minY + m_SizeDelta.y);
}

Vector3f RectTransform::CalculatePivotPosition()
{
    const Rectf rect = CalculateRectInParentSpace();
    return Vector3f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y, GetLocalPosition().z);
}

int RectTransform::UpdateRect()
{
    const Rectf inParent = CalculateRectInParentSpace();
    const Vector3f pivot(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y,
                         GetLocalPosition().z);
    int result = 0;
    if (pivot != GetLocalPosition())
    {
        LocalPositionInternal() = pivot;
        AddPendingChange(kPositionChanged);
        SendTransformChanged(kPositionChanged | kPositionFromRectUpdate);
        result |= 1;
    }
    const Rectf rect(inParent.x - pivot.x, inParent.y - pivot.y, inParent.width, inParent.height);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= 2;
    }
    return result;
}

void RectTransform::SetDrivenRootValues(const Vector2f& sizeDelta, const Vector2f* anchoredPosition)
{
    m_AnchorMin = Vector2f(0.0f, 0.0f);
    m_AnchorMax = Vector2f(0.0f, 0.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    if (!CompareApproximately(m_SizeDelta, sizeDelta))
        m_SizeDelta = sizeDelta;
    if (anchoredPosition != nullptr && !CompareApproximately(m_AnchoredPosition, *anchoredPosition))
        m_AnchoredPosition = *anchoredPosition;
    const Rectf inParent = CalculateRectInParentSpace();
    const Vector3f pivot(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y,
                         GetLocalPosition().z);
    SetLocalPositionDeferred(pivot);
    const Rectf rect(inParent.x - pivot.x, inParent.y - pivot.y, inParent.width, inParent.height);
    if (rect == m_Rect)
        return;
    m_Rect = rect;
    UpdateChildRects(*this);
    SendDimensionsChange(*this);
}

// Deepest RectTransforms hear of their new size first.
void RectTransform::UpdateChildRects(Transform& parent)
{
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
    {
        RectTransform* child = AsRectTransform(&parent.GetChild(i));
        if (child == nullptr || (child->UpdateRect() & 2) == 0)
            continue;
        UpdateChildRects(*child);
        SendDimensionsChange(*child);
    }
}

void RectTransform::UpdateRectAndNotify()
{
    if ((UpdateRect() & 2) == 0)
        return;
    UpdateChildRects(*this);
    SendDimensionsChange(*this);
}

void RectTransform::OnTransformChangedHandler(int mask)
{
    if (mask & kParentChanged)
    {
        UpdateRectAndNotify();
        return;
    }
    // A move that came from the rectangle itself is not fed back.
    if ((mask & kPositionChanged) == 0 || (mask & (kPositionFromRectUpdate | kSiblingOrderChanged)) != 0)
        return;
    const Rectf rect = CalculateRectInParentSpace();
    const Vector3f& local = GetLocalPosition();
    SetAnchoredPosition(Vector2f(local.x + m_AnchoredPosition.x - (rect.x + rect.width * m_Pivot.x),
                                 local.y + m_AnchoredPosition.y - (rect.y + rect.height * m_Pivot.y)));
}

void RectTransform::GetRectAndWorldPosition(Vector3f& position, Rectf& rect)
{
    position = GetPosition();
    rect = GetRect();
}

void RectTransform::RestoreRectAfterReparent(const Vector3f& position, const Rectf& rect)
{
    UpdateRect();
    m_SizeDelta.x += rect.width - m_Rect.width;
    m_SizeDelta.y += rect.height - m_Rect.height;
    UpdateRect();

    const Vector3f offset = position - GetPosition();
    Matrix4x4f worldToLocal;
    if (Transform* father = GetParent())
        father->GetWorldToLocalMatrix(worldToLocal);
    else
        GetWorldToLocalMatrix(worldToLocal);
    const Vector3f localOffset = worldToLocal.MultiplyVector3(offset);
    m_AnchoredPosition.x += localOffset.x;
    m_AnchoredPosition.y += localOffset.y;
    UpdateRectAndNotify();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (gReapplyDrivenProperties != nullptr && IsGlobalManagerSlotFilled(kQorvaxManager))
        gReapplyDrivenProperties(*this);
}

} // namespace UI

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_RectTransformSpriteQueryCensus("SetRectTransformSpriteQuery",
                                                   [] { return gSpriteQuery != nullptr; });
static SlotCensus s_ReapplyDrivenPropertiesFunctionCensus("SetReapplyDrivenPropertiesFunction",
                                                          [] { return gReapplyDrivenProperties != nullptr; });
