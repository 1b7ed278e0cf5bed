#include "Managed/TovraEngine/GUIElements.h"

namespace TovraEngine
{
Color GUITexture::get_color()
{
    static qorvax::InternalCall<void(GUITexture*, Color*)> s_Call(
        "TovraEngine.GUITexture::INTERNAL_get_color(TovraEngine.Color&)");
    Color value{};
    s_Call(this, &value);
    return value;
}

void GUITexture::set_color(Color value)
{
    static qorvax::InternalCall<void(GUITexture*, Color*)> s_Call(
        "TovraEngine.GUITexture::INTERNAL_set_color(TovraEngine.Color&)");
    s_Call(this, &value);
}

void GUITexture::set_texture(Texture* value)
{
    static qorvax::InternalCall<void(GUITexture*, Texture*)> s_Call(
        "TovraEngine.GUITexture::set_texture(TovraEngine.Texture)");
    s_Call(this, value);
}

GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    static qorvax::InternalCall<GUIElement*(GUILayer*, Vector3*)> s_Call(
        "TovraEngine.GUILayer::INTERNAL_CALL_HitTest(TovraEngine.GUILayer,TovraEngine.Vector3&)");
    return s_Call(this, &screenPosition);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUIElement);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUITexture);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUILayer);
