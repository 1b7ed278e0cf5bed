#pragma once
// The legacy screen-space GUI elements as far as mouse-event dispatch needs them: a camera's GUI
// layer hit-tests the elements it draws.
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class GUIElement : public Behaviour
{
public:
    QORVAX_CLASS(GUIElement, Behaviour, "TovraEngine.dll", "TovraEngine", "GUIElement") {}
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
