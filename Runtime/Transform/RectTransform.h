#pragma once
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Transform/Transform.h"

namespace UI
{

// The Transform of the canvas user interface: a rectangle placed in the parent's rectangle by
// anchors, an anchored position, a size delta and a pivot; its local x and y follow from it.
class RectTransform : public Transform
{
    DECLARE_OBJECT_CLASS(RectTransform, Transform, 224, "RectTransform")
    DECLARE_OBJECT_SERIALIZE()

    explicit RectTransform(MemoryLabel label);

    static void InitializeClass();

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void FullReset() override;
    void OnMessageMaskChanged(uint32_t mask) override;
    void Deactivate(int mode) override;

    const Rectf& GetRect();
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }

    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    Rectf CalculateRectInParentSpace();
    Vector3f CalculatePivotPosition();
    int UpdateRect();
    void UpdateRectAndNotify();
    void OnTransformChangedHandler(int mask);
    void SendReapplyDrivenProperties();

    // A canvas fitting its root: anchors at the lower left corner, pivot in the centre, the size
    // delta and (when given) the anchored position. The local position follows as a pending change
    // for the caller's one notification; a new rectangle is still announced to the subtree.
    void SetDrivenRootValues(const Vector2f& sizeDelta, const Vector2f* anchoredPosition);

    // The canvas drives its root RectTransform through these; nothing is recorded.
    void SetDrivingObject(Object*) {}
    void SetDrivenPropertyMask(uint32_t) {}
    Object* GetDrivingObject() const { return nullptr; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AnchorMin, "m_AnchorMin", kRectMetaFlags);
        transfer.Transfer(m_AnchorMax, "m_AnchorMax", kRectMetaFlags);
        transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kRectMetaFlags);
        transfer.Transfer(m_SizeDelta, "m_SizeDelta", kRectMetaFlags);
        transfer.Transfer(m_Pivot, "m_Pivot", kRectMetaFlags);
    }

    enum { kRectMetaFlags = 0x200000 };

protected:
    bool IsRectTransform() const override { return GetClassID() == kClassID; }
    void GetRectAndWorldPosition(Vector3f& position, Rectf& rect) override;
    void RestoreRectAfterReparent(const Vector3f& position, const Rectf& rect) override;

private:
    void SetDefaults();
    bool UpdateValue(Vector2f& stored, const Vector2f& value);
    static void UpdateChildRects(Transform& parent);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

// Each component of a and b differs by less than max(0.000001 x the larger magnitude, 0.00008).
bool CompareApproximately(const Vector2f& a, const Vector2f& b);

} // namespace UI

// What a RectTransform needs of neighbours that live elsewhere. The sprite query answers false
// when the renderer has no sprite; otherwise it gives the sprite's rectangle in pixels, its pixels
// per unit and the lower corner of its bounds. The reapply function asks the scripts to reapply
// the values they drive; it is called only while the scripting manager exists.
typedef bool (*RectTransformSpriteQuery)(Component& spriteRenderer, Rectf& spriteRect, float& pixelsPerUnit,
                                         Vector2f& boundsMin);
typedef void (*ReapplyDrivenPropertiesFunction)(UI::RectTransform& rectTransform);
void SetRectTransformSpriteQuery(RectTransformSpriteQuery query);
void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function);
