// Internal calls of TovraEngine.Light: its colour.
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Lights/Light.h"

// internal call: TovraEngine.Light::INTERNAL_get_color
void Light_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    *value = ScriptingObjectToNativeOrRaise<Light>(self)->GetColor();
}

// internal call: TovraEngine.Light::INTERNAL_set_color
void Light_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    ScriptingObjectToNativeOrRaise<Light>(self)->SetColor(*value);
}
