#include "Managed/TovraEngine/GUIElements.h"

namespace TovraEngine
{
GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    static qorvax::InternalCall<GUIElement*(GUILayer*, Vector3*)> s_Call(
        "TovraEngine.GUILayer::INTERNAL_CALL_HitTest(TovraEngine.GUILayer,TovraEngine.Vector3&)");
    return s_Call(this, &screenPosition);
}
} // namespace TovraEngine
