#pragma once
// One canvas vertex, laid out as the vertex-stream natives read and write it (60 bytes).
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    QORVAX_STRUCT(UIVertex, "TovraEngine.dll", "TovraEngine", "UIVertex")
    {
        c.Field("position", &UIVertex::position);
        c.Field("normal", &UIVertex::normal);
        c.Field("color", &UIVertex::color);
        c.Field("uv0", &UIVertex::uv0);
        c.Field("uv1", &UIVertex::uv1);
        c.Field("tangent", &UIVertex::tangent);
    }
};
static_assert(sizeof(UIVertex) == 60);
} // namespace TovraEngine
