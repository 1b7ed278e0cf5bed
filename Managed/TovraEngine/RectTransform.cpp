#include "Managed/TovraEngine/RectTransform.h"

#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine
{
ReapplyDrivenProperties* RectTransform::s_ReapplyDrivenProperties;

namespace
{
ReapplyDrivenProperties* AsReapplyEvent(qorvax::MulticastDelegate* combined)
{
    return qorvax::DownCast<ReapplyDrivenProperties>(combined);
}
} // namespace

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    s_ReapplyDrivenProperties = AsReapplyEvent(qorvax::DelegateCombine(s_ReapplyDrivenProperties, value));
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    s_ReapplyDrivenProperties = AsReapplyEvent(qorvax::DelegateRemove(s_ReapplyDrivenProperties, value));
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    if (s_ReapplyDrivenProperties == nullptr) return;
    void* args[] = {driven};
    qorvax::DelegateInvoke(s_ReapplyDrivenProperties, args);
}
} // namespace TovraEngine

namespace TovraEngine
{
namespace
{
Vector2 ReadRectValue(qorvax::InternalCall<void(RectTransform*, Vector2*)>& call, RectTransform* rect)
{
    Vector2 value{};
    call(rect, &value);
    return value;
}

bool HoldsFourCorners(qorvax::Array<Vector3>* corners)
{
    return corners != nullptr && corners->GetLength() >= 4;
}
} // namespace

Rect RectTransform::get_rect()
{
    static qorvax::InternalCall<void(RectTransform*, Rect*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_get_rect(TovraEngine.Rect&)");
    Rect value{};
    s_Call(this, &value);
    return value;
}

Vector2 RectTransform::get_anchorMin()
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_get_anchorMin(TovraEngine.Vector2&)");
    return ReadRectValue(s_Call, this);
}

void RectTransform::set_anchorMin(Vector2 value)
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_set_anchorMin(TovraEngine.Vector2&)");
    s_Call(this, &value);
}

Vector2 RectTransform::get_anchorMax()
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_get_anchorMax(TovraEngine.Vector2&)");
    return ReadRectValue(s_Call, this);
}

void RectTransform::set_anchorMax(Vector2 value)
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_set_anchorMax(TovraEngine.Vector2&)");
    s_Call(this, &value);
}

Vector2 RectTransform::get_anchoredPosition()
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_get_anchoredPosition(TovraEngine.Vector2&)");
    return ReadRectValue(s_Call, this);
}

void RectTransform::set_anchoredPosition(Vector2 value)
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_set_anchoredPosition(TovraEngine.Vector2&)");
    s_Call(this, &value);
}

Vector2 RectTransform::get_sizeDelta()
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_get_sizeDelta(TovraEngine.Vector2&)");
    return ReadRectValue(s_Call, this);
}

void RectTransform::set_sizeDelta(Vector2 value)
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_set_sizeDelta(TovraEngine.Vector2&)");
    s_Call(this, &value);
}

Vector2 RectTransform::get_pivot()
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_get_pivot(TovraEngine.Vector2&)");
    return ReadRectValue(s_Call, this);
}

void RectTransform::set_pivot(Vector2 value)
{
    static qorvax::InternalCall<void(RectTransform*, Vector2*)> s_Call(
        "TovraEngine.RectTransform::INTERNAL_set_pivot(TovraEngine.Vector2&)");
    s_Call(this, &value);
}

Vector2 RectTransform::get_offsetMin()
{
    return get_anchoredPosition() - Vector2::Scale(get_sizeDelta(), get_pivot());
}

void RectTransform::set_offsetMin(Vector2 value)
{
    const Vector2 offset = value - (get_anchoredPosition() - Vector2::Scale(get_sizeDelta(), get_pivot()));
    set_sizeDelta(get_sizeDelta() - offset);
    set_anchoredPosition(get_anchoredPosition() + Vector2::Scale(offset, Vector2::get_one() - get_pivot()));
}

Vector2 RectTransform::get_offsetMax()
{
    return get_anchoredPosition() + Vector2::Scale(get_sizeDelta(), Vector2::get_one() - get_pivot());
}

void RectTransform::set_offsetMax(Vector2 value)
{
    const Vector2 offset =
        value - (get_anchoredPosition() + Vector2::Scale(get_sizeDelta(), Vector2::get_one() - get_pivot()));
    set_sizeDelta(get_sizeDelta() + offset);
    set_anchoredPosition(get_anchoredPosition() + Vector2::Scale(offset, get_pivot()));
}

void RectTransform::GetLocalCorners(qorvax::Array<Vector3>* fourCornersArray)
{
    if (!HoldsFourCorners(fourCornersArray))
    {
        Debug::LogError(qorvax::StringNew("GetLocalCorners needs an array of at least four elements."));
        return;
    }
    const Rect r = get_rect();
    Vector3* corners = fourCornersArray->Data();
    corners[0] = {r.get_x(), r.get_y(), 0.0f};
    corners[1] = {r.get_x(), r.get_yMax(), 0.0f};
    corners[2] = {r.get_xMax(), r.get_yMax(), 0.0f};
    corners[3] = {r.get_xMax(), r.get_y(), 0.0f};
}

void RectTransform::GetWorldCorners(qorvax::Array<Vector3>* fourCornersArray)
{
    if (!HoldsFourCorners(fourCornersArray))
    {
        Debug::LogError(qorvax::StringNew("GetWorldCorners needs an array of at least four elements."));
        return;
    }
    GetLocalCorners(fourCornersArray);
    Vector3* corners = fourCornersArray->Data();
    for (int i = 0; i < 4; ++i)
        corners[i] = TransformPoint(corners[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size)
{
    const int32_t axis = edge == 2 || edge == 3 ? 1 : 0;
    const bool fromEnd = edge == 1 || edge == 2;
    const float anchor = fromEnd ? 1.0f : 0.0f;

    Vector2 anchorMin = get_anchorMin();
    anchorMin.set_Item(axis, anchor);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.set_Item(axis, anchor);
    set_anchorMax(anchorMax);
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);
    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    position.set_Item(axis, fromEnd ? -inset - size * (1.0f - pivot) : inset + size * pivot);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(int32_t axis, float size)
{
    const Vector2 parentSize = GetParentSize();
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size - parentSize.get_Item(axis) *
                                        (get_anchorMax().get_Item(axis) - get_anchorMin().get_Item(axis)));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Transform* parent = get_parent();
    if (!Object::op_Implicit(parent) || parent->GetClass() != qorvax::ClassOf<RectTransform>())
        return Vector2::get_zero();
    return static_cast<RectTransform*>(parent)->get_rect().get_size();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::ReapplyDrivenProperties);
QORVAX_DESCRIBE_CLASS(TovraEngine::RectTransform);
QORVAX_DESCRIBE_CLASS(TovraEngine::DrivenRectTransformTracker);
