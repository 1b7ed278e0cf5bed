#pragma once
// The transform of a canvas element as scripts see it: anchors, anchored position, size delta and
// pivot are internal calls; the edge offsets, the sizing operations and the corners are managed.
// A class-wide event, raised by the engine by name, announces that properties a layout drives must
// be applied again.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Transform.h"

namespace TovraEngine
{
class RectTransform;

// RectTransform.ReapplyDrivenProperties: takes the driven rect transform.
class ReapplyDrivenProperties : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(ReapplyDrivenProperties, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "ReapplyDrivenProperties")
    {
        c.DeclaringType(qorvax::type<RectTransform>);
    }
};

class RectTransform : public Transform
{
public:
    static ReapplyDrivenProperties* s_ReapplyDrivenProperties;

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);
    Vector2 get_offsetMin();
    void set_offsetMin(Vector2 value);
    Vector2 get_offsetMax();
    void set_offsetMax(Vector2 value);

    // A missing or short array is reported and left untouched.
    void GetLocalCorners(qorvax::Array<Vector3>* fourCornersArray);
    void GetWorldCorners(qorvax::Array<Vector3>* fourCornersArray);
    // Edges 0 left, 1 right, 2 top, 3 bottom.
    void SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size);
    // Axis 0 is x, 1 is y.
    void SetSizeWithCurrentAnchors(int32_t axis, float size);
    Vector2 GetParentSize();

    // Subscribers join and leave by delegate combination; another delegate class raises the
    // invalid-cast error.
    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void SendReapplyDrivenProperties(RectTransform* driven);

    QORVAX_CLASS(RectTransform, Transform, "TovraEngine.dll", "TovraEngine", "RectTransform")
    {
        c.Sealed();
        c.StaticField("reapplyDrivenProperties", &RectTransform::s_ReapplyDrivenProperties, qorvax::kFieldPrivate);
        c.Method("add_reapplyDrivenProperties", &RectTransform::add_reapplyDrivenProperties);
        c.Method("remove_reapplyDrivenProperties", &RectTransform::remove_reapplyDrivenProperties);
        c.Method("SendReapplyDrivenProperties", &RectTransform::SendReapplyDrivenProperties);
        c.Property("rect", &RectTransform::get_rect);
        c.Property("anchorMin", &RectTransform::get_anchorMin, &RectTransform::set_anchorMin);
        c.Property("anchorMax", &RectTransform::get_anchorMax, &RectTransform::set_anchorMax);
        c.Property("anchoredPosition", &RectTransform::get_anchoredPosition, &RectTransform::set_anchoredPosition);
        c.Property("sizeDelta", &RectTransform::get_sizeDelta, &RectTransform::set_sizeDelta);
        c.Property("pivot", &RectTransform::get_pivot, &RectTransform::set_pivot);
        c.Property("offsetMin", &RectTransform::get_offsetMin, &RectTransform::set_offsetMin);
        c.Property("offsetMax", &RectTransform::get_offsetMax, &RectTransform::set_offsetMax);
        c.Method("GetLocalCorners", &RectTransform::GetLocalCorners);
        c.Method("GetWorldCorners", &RectTransform::GetWorldCorners);
        c.Method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge);
        c.Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors);
        c.Method("GetParentSize", &RectTransform::GetParentSize);
    }
};

// The property masks DrivenRectTransformTracker::Add takes.
namespace DrivenProperties
{
inline constexpr int32_t kAnchoredPositionX = 2;
inline constexpr int32_t kAnchoredPositionY = 4;
inline constexpr int32_t kAnchorMinX = 256;
inline constexpr int32_t kAnchorMinY = 512;
inline constexpr int32_t kAnchorMaxX = 1024;
inline constexpr int32_t kAnchorMaxY = 2048;
inline constexpr int32_t kSizeDeltaX = 4096;
inline constexpr int32_t kSizeDeltaY = 8192;
// Anchors, anchored position and size delta: what a layout that places a rectangle drives.
inline constexpr int32_t kPlacement = kAnchoredPositionX | kAnchoredPositionY | kAnchorMinX | kAnchorMinY |
                                      kAnchorMaxX | kAnchorMaxY | kSizeDeltaX | kSizeDeltaY;
static_assert(kPlacement == 16134);
} // namespace DrivenProperties

// Marks properties of rect transforms as driven by a component; nothing here records them.
struct DrivenRectTransformTracker
{
    void Add(Object*, RectTransform*, int32_t) {}
    void Clear() {}

    QORVAX_STRUCT(DrivenRectTransformTracker, "TovraEngine.dll", "TovraEngine", "DrivenRectTransformTracker")
    {
        c.Method("Add", &DrivenRectTransformTracker::Add);
        c.Method("Clear", &DrivenRectTransformTracker::Clear);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ReapplyDrivenProperties);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RectTransform);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::DrivenRectTransformTracker);
