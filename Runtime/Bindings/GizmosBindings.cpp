// Internal calls of TovraEngine.Gizmos: the player has no scene view to draw them in.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"

// internal call: TovraEngine.Gizmos::INTERNAL_CALL_DrawLine
void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(Vector3f*, Vector3f*)
{
}

// internal call: TovraEngine.Gizmos::INTERNAL_CALL_DrawWireSphere
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(Vector3f*, float)
{
}

// internal call: TovraEngine.Gizmos::INTERNAL_CALL_DrawSphere
void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(Vector3f*, float)
{
}

// internal call: TovraEngine.Gizmos::INTERNAL_set_color
void Gizmos_CUSTOM_INTERNAL_set_color(ColorRGBAf*)
{
}
