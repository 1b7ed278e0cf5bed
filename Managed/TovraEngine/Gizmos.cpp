#include "Managed/TovraEngine/Gizmos.h"

namespace TovraEngine
{
void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    static qorvax::InternalCall<void(Vector3*, Vector3*)> s_Call(
        "TovraEngine.Gizmos::INTERNAL_CALL_DrawLine(TovraEngine.Vector3&,TovraEngine.Vector3&)");
    s_Call(&from, &to);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    static qorvax::InternalCall<void(Vector3*, float)> s_Call(
        "TovraEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(TovraEngine.Vector3&,System.Single)");
    s_Call(&center, radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius)
{
    static qorvax::InternalCall<void(Vector3*, float)> s_Call(
        "TovraEngine.Gizmos::INTERNAL_CALL_DrawSphere(TovraEngine.Vector3&,System.Single)");
    s_Call(&center, radius);
}

void Gizmos::set_color(Color value)
{
    static qorvax::InternalCall<void(Color*)> s_Call(
        "TovraEngine.Gizmos::INTERNAL_set_color(TovraEngine.Color&)");
    s_Call(&value);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Gizmos);
