#pragma once
// A maskable graphic that draws a sprite: stretched (simple), nine-sliced, with its centre tiled,
// or partly, grown by a fill amount along a line or around a pivot. It reports layout sizes from
// the sprite and can refuse raycasts over transparent texels.
#include "Managed/TovraEngine.UI/Graphics/MaskableGraphic.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/Sprite.h"

namespace TovraEngine::UI
{
enum class ImageType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};
QORVAX_ENUM(ImageType, "TovraEngine.UI.dll", "TovraEngine.UI", "ImageType")
{
    c.Value("Simple", ImageType::Simple);
    c.Value("Sliced", ImageType::Sliced);
    c.Value("Tiled", ImageType::Tiled);
    c.Value("Filled", ImageType::Filled);
}

// Origins by method: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; Radial90 the pivot's
// corner (0 lower left, then clockwise); Radial180 the pivot's edge (0 bottom, 1 left, 2 top,
// 3 right); Radial360 the start direction (0 bottom, 1 right, 2 top, 3 left).
enum class FillMethod : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};
QORVAX_ENUM(FillMethod, "TovraEngine.UI.dll", "TovraEngine.UI", "FillMethod")
{
    c.Value("Horizontal", FillMethod::Horizontal);
    c.Value("Vertical", FillMethod::Vertical);
    c.Value("Radial90", FillMethod::Radial90);
    c.Value("Radial180", FillMethod::Radial180);
    c.Value("Radial360", FillMethod::Radial360);
}

class Image : public MaskableGraphic,
              public ILayoutSizeSource,
              public IRaycastLocationFilter,
              public ISerializationCallbackReceiver
{
public:
    Sprite* m_Sprite;
    Sprite* m_OverrideSprite;
    ImageType m_Type;
    bool m_PreserveAspect;
    bool m_FillCenter;
    FillMethod m_FillMethod;
    float m_FillAmount;
    bool m_FillClockwise;
    int32_t m_FillOrigin;
    float m_EventAlphaThreshold;

    void ctor();

    Sprite* get_sprite() { return m_Sprite; }
    void set_sprite(Sprite* value);
    // The sprite in use: the override while set, else the sprite.
    Sprite* get_overrideSprite();
    void set_overrideSprite(Sprite* value);
    ImageType get_type() { return m_Type; }
    void set_type(ImageType value);
    bool get_preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() { return m_FillMethod; }
    // A different method resets the origin, whose meaning depends on the method.
    void set_fillMethod(FillMethod value);
    float get_fillAmount() { return m_FillAmount; }
    void set_fillAmount(float value);
    bool get_fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_alphaHitTestMinimumThreshold() { return m_EventAlphaThreshold; }
    void set_alphaHitTestMinimumThreshold(float value) { m_EventAlphaThreshold = value; }

    Texture* get_mainTexture() override;
    bool get_hasBorder();
    // The sprite's pixels per unit over the canvas's reference (100 each when absent).
    float get_pixelsPerUnit();
    void SnapToNativeSize() override;

    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    float MinWidth() override { return 0; }
    float PreferredWidth() override { return PreferredSize(0); }
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return 0; }
    float PreferredHeight() override { return PreferredSize(1); }
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return 0; }

    void OnBeforeSerialize() override {}
    // Stored origins out of the method's range and amounts outside [0, 1] are repaired.
    void OnAfterDeserialize() override;

    using MaskableGraphic::OnPopulateMesh;
    void OnPopulateMesh(VertexHelper* vh) override;
    // The alpha test: accepts a point whose texel alpha reaches the threshold; an unreadable
    // texture logs its error and accepts.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

    // Cuts one quarter piece of a radial fill (positions and UVs alike); false when nothing of it
    // is drawn.
    static bool RadialCut(Vector3 (&positions)[4], Vector3 (&uvs)[4], float fill, bool invert, int32_t corner);

    QORVAX_CLASS(Image, MaskableGraphic, "TovraEngine.UI.dll", "TovraEngine.UI", "Image")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    float PreferredSize(int32_t axis);
    // The rectangle the sprite is drawn into (x0, y0, x1, y1), padding removed.
    Vector4 DrawingDimensions(bool preserveAspect);
    void GenerateSimpleSprite(VertexHelper* vh, bool preserveAspect);
    void GenerateSlicedSprite(VertexHelper* vh);
    void GenerateTiledSprite(VertexHelper* vh);
    void GenerateFilledSprite(VertexHelper* vh, bool preserveAspect);
    // The point of the rectangle (lower left at 0) mapped into the sprite's pixel rectangle.
    Vector2 MapCoordinate(Vector2 local, Rect rect);
};

template <class Builder> void Image::Describe(Builder& c)
{
    using Self = Image;
    using TovraEngine::Serialization::FormerlySerializedAsAttribute;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Image"), int32_t(11));
    c.Implements(qorvax::type<ILayoutSizeSource>);
    c.Implements(qorvax::type<IRaycastLocationFilter>);
    c.Implements(qorvax::type<ISerializationCallbackReceiver>);
    c.Field("m_Sprite", &Self::m_Sprite, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_Frame");
    c.Field("m_OverrideSprite", &Self::m_OverrideSprite, qorvax::kFieldPrivate);
    c.Field("m_Type", &Self::m_Type, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_PreserveAspect", &Self::m_PreserveAspect, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_FillCenter", &Self::m_FillCenter, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_FillMethod", &Self::m_FillMethod, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_FillAmount", &Self::m_FillAmount, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_FillClockwise", &Self::m_FillClockwise, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_FillOrigin", &Self::m_FillOrigin, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_EventAlphaThreshold", &Self::m_EventAlphaThreshold, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("sprite", &Self::get_sprite, &Self::set_sprite);
    c.Property("overrideSprite", &Self::get_overrideSprite, &Self::set_overrideSprite);
    c.Property("type", &Self::get_type, &Self::set_type);
    c.Property("preserveAspect", &Self::get_preserveAspect, &Self::set_preserveAspect);
    c.Property("fillCenter", &Self::get_fillCenter, &Self::set_fillCenter);
    c.Property("fillMethod", &Self::get_fillMethod, &Self::set_fillMethod);
    c.Property("fillAmount", &Self::get_fillAmount, &Self::set_fillAmount);
    c.Property("fillClockwise", &Self::get_fillClockwise, &Self::set_fillClockwise);
    c.Property("fillOrigin", &Self::get_fillOrigin, &Self::set_fillOrigin);
    c.Property("alphaHitTestMinimumThreshold", &Self::get_alphaHitTestMinimumThreshold,
               &Self::set_alphaHitTestMinimumThreshold);
    c.Property("hasBorder", &Self::get_hasBorder);
    c.Property("pixelsPerUnit", &Self::get_pixelsPerUnit);
    c.VirtualMethod("get_mainTexture", &Self::get_mainTexture);
    c.VirtualMethod("SnapToNativeSize", &Self::SnapToNativeSize);
    c.VirtualMethod("OnPopulateMesh", static_cast<void (Self::*)(VertexHelper*)>(&Self::OnPopulateMesh));
    DescribeLayoutSizeMethods<Self>(c);
    c.VirtualMethod("OnBeforeSerialize", &Self::OnBeforeSerialize);
    c.VirtualMethod("OnAfterDeserialize", &Self::OnAfterDeserialize);
    c.VirtualMethod("IsRaycastLocationValid", &Self::IsRaycastLocationValid);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Image);
