// Internal calls of the legacy screen-space GUI: TovraEngine.GUITexture's colour and texture and
// TovraEngine.GUILayer's hit test.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Effects/GUILayer.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Textures/Texture.h"

// internal call: TovraEngine.GUITexture::INTERNAL_get_color
void GUITexture_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    *value = ScriptingObjectToNativeOrRaise<GUITexture>(self)->GetColor();
}

// internal call: TovraEngine.GUITexture::INTERNAL_set_color
void GUITexture_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    ScriptingObjectToNativeOrRaise<GUITexture>(self)->SetColor(*value);
}

// internal call: TovraEngine.GUITexture::set_texture
void GUITexture_Set_Custom_PropTexture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    ScriptingObjectToNativeOrRaise<GUITexture>(self)->SetTexture(ScriptingObjectToNativeOrNull<Texture>(value));
}

// internal call: TovraEngine.GUILayer::INTERNAL_CALL_HitTest
ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUIElement* element =
        ScriptingObjectToNativeOrRaise<GUILayer>(self)->HitTest(Vector2f(screenPosition->x, screenPosition->y));
    return element != nullptr ? GetOrCreateScriptingWrapper(element) : nullptr;
}
