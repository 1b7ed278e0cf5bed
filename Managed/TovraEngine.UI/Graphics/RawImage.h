#pragma once
// A maskable graphic that shows any texture over its rectangle through a UV rectangle: render
// textures, downloaded images, textures without a sprite.
#include "Managed/TovraEngine.UI/Graphics/MaskableGraphic.h"
#include "Managed/TovraEngine/EngineAttributes.h"

namespace TovraEngine::UI
{
class RawImage : public MaskableGraphic
{
public:
    Texture* m_Texture;
    Rect m_UVRect;

    void ctor();

    Texture* get_texture() { return m_Texture; }
    void set_texture(Texture* value);
    Rect get_uvRect() { return m_UVRect; }
    // Any bit of difference in a component is a change.
    void set_uvRect(Rect value);
    // The texture, else the material's main texture, else the white texture.
    Texture* get_mainTexture() override;
    // The texture's size times the UV rectangle's, rounded half to even; marks nothing dirty.
    void SnapToNativeSize() override;
    using MaskableGraphic::OnPopulateMesh;
    void OnPopulateMesh(VertexHelper* vh) override;

    QORVAX_CLASS(RawImage, MaskableGraphic, "TovraEngine.UI.dll", "TovraEngine.UI", "RawImage")
    {
        using Self = RawImage;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Raw Image"), int32_t(12));
        c.Field("m_Texture", &Self::m_Texture, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_Tex");
        c.Field("m_UVRect", &Self::m_UVRect, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Constructor(&Self::ctor);
        c.Property("texture", &Self::get_texture, &Self::set_texture);
        c.Property("uvRect", &Self::get_uvRect, &Self::set_uvRect);
        c.VirtualMethod("get_mainTexture", &Self::get_mainTexture);
        c.VirtualMethod("SnapToNativeSize", &Self::SnapToNativeSize);
        c.VirtualMethod("OnPopulateMesh", static_cast<void (Self::*)(VertexHelper*)>(&Self::OnPopulateMesh));
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::RawImage);
