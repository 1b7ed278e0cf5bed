#pragma once
// The legacy screen-space GUI elements: textures drawn in screen space, and the camera's GUI layer
// that draws and hit-tests them.
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class GUIElement : public Behaviour
{
public:
    QORVAX_CLASS(GUIElement, Behaviour, "TovraEngine.dll", "TovraEngine", "GUIElement") {}
};

class GUITexture : public GUIElement
{
public:
    Color get_color();
    void set_color(Color value);
    void set_texture(Texture* value);

    QORVAX_CLASS(GUITexture, GUIElement, "TovraEngine.dll", "TovraEngine", "GUITexture")
    {
        c.Sealed();
        c.Property("color", &GUITexture::get_color, &GUITexture::set_color);
        c.Property("texture", nullptr, &GUITexture::set_texture);
    }
};

class GUILayer : public Behaviour
{
public:
    // The element under the screen position, or null.
    GUIElement* HitTest(Vector3 screenPosition);

    QORVAX_CLASS(GUILayer, Behaviour, "TovraEngine.dll", "TovraEngine", "GUILayer")
    {
        c.Sealed();
        c.Method("HitTest", &GUILayer::HitTest);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIElement);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUITexture);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUILayer);
