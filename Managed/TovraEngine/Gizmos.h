#pragma once
// Scene-view drawing helpers; their natives draw nothing in the player.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Gizmos : public qorvax::Object
{
public:
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void set_color(Color value);

    QORVAX_CLASS(Gizmos, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Gizmos")
    {
        c.Sealed();
        c.Method("DrawLine", &Gizmos::DrawLine);
        c.Method("DrawWireSphere", &Gizmos::DrawWireSphere);
        c.Method("DrawSphere", &Gizmos::DrawSphere);
        c.Property("color", nullptr, &Gizmos::set_color);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Gizmos);
