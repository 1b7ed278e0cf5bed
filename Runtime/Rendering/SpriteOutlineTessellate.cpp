#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>

#include "Runtime/Core/Log.h"
#include "Runtime/Rendering/SpriteOutline.h"

namespace
{
// What the tessellator callbacks fill: triangle corners as they come, three per triangle.
struct TessellationState
{
    std::deque<std::array<GLdouble, 3>> combined; // stable addresses for vertices the tessellator creates
    dynamic_array<Vector2f> corners = dynamic_array<Vector2f>(kMemDefault);
    bool failed = false;
};

void BeginCallback(GLenum, void*)
{
}

// Registering an edge-flag callback makes the tessellator emit separate triangles only.
void EdgeFlagCallback(GLboolean, void*)
{
}

void VertexCallback(void* vertex, void* data)
{
    const GLdouble* v = static_cast<const GLdouble*>(vertex);
    static_cast<TessellationState*>(data)->corners.push_back(Vector2f(float(v[0]), float(v[1])));
}

void CombineCallback(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    TessellationState* state = static_cast<TessellationState*>(data);
    state->combined.push_back({coords[0], coords[1], coords[2]});
    *out = state->combined.back().data();
}

void ErrorCallback(GLenum, void* data)
{
    static_cast<TessellationState*>(data)->failed = true;
}

uint32_t WeldVertex(dynamic_array<Vector2f>& vertices, const Vector2f& v)
{
    for (size_t i = 0; i < vertices.size(); ++i)
        if (std::fabs(vertices[i].x - v.x) <= 1e-5f && std::fabs(vertices[i].y - v.y) <= 1e-5f)
            return uint32_t(i);
    vertices.push_back(v);
    return uint32_t(vertices.size() - 1);
}
} // namespace

bool TessellateOutlines(dynamic_array<OutlinePath>& paths, dynamic_array<Vector2f>& vertices,
                        dynamic_array<uint16_t>& indices, bool snap)
{
    if (paths.empty())
        return true;
    vertices.clear();
    indices.clear();

    size_t pointCount = 0;
    for (OutlinePath& path : paths)
    {
        RemoveCollinearPoints(path.points);
        pointCount += path.points.size();
    }
    // The tessellator keeps pointers to the input coordinates until the polygon ends.
    dynamic_array<GLdouble> input(pointCount * 3, GLdouble(0), kMemDefault);

    GLUtesselator* tessellator = gluNewTess();
    if (tessellator == nullptr)
    {
        ErrorString("Sprite outline: the tessellator could not be created");
        return false;
    }
    TessellationState state;
    gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&BeginCallback));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&EdgeFlagCallback));
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&VertexCallback));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&CombineCallback));
    gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&ErrorCallback));
    gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tessellator, 0.0, 0.0, 1.0);

    gluTessBeginPolygon(tessellator, &state);
    size_t next = 0;
    for (const OutlinePath& path : paths)
    {
        if (path.points.empty())
            continue;
        gluTessBeginContour(tessellator);
        for (const OutlinePoint& p : path.points)
        {
            GLdouble* coords = &input[next];
            coords[0] = p.x;
            coords[1] = p.y;
            next += 3;
            gluTessVertex(tessellator, coords, coords);
        }
        gluTessEndContour(tessellator);
    }
    gluTessEndPolygon(tessellator);
    gluDeleteTess(tessellator);

    if (state.failed || state.corners.size() % 3 != 0)
    {
        ErrorString("Sprite outline: the outline could not be tessellated");
        return false;
    }
    // Snapping before welding: corners the tessellator made where outlines overlap could otherwise
    // round onto a neighbour and leave two vertices at one place.
    if (snap)
        for (Vector2f& v : state.corners)
            v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    for (size_t t = 0; t < state.corners.size(); t += 3)
    {
        const Vector2f& a = state.corners[t];
        const Vector2f& b = state.corners[t + 1];
        const Vector2f& c = state.corners[t + 2];
        const float twiceArea = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (twiceArea == 0.0f)
            continue;
        uint32_t corner[3] = {WeldVertex(vertices, a), WeldVertex(vertices, b), WeldVertex(vertices, c)};
        if (vertices.size() > 65536)
        {
            ErrorString("Sprite outline: the mesh needs more vertices than 16-bit indices reach");
            vertices.clear();
            indices.clear();
            return false;
        }
        // Counter-clockwise with y up whatever order the tessellator chose.
        if (twiceArea < 0.0f)
            std::swap(corner[1], corner[2]);
        for (uint32_t index : corner)
            indices.push_back(uint16_t(index));
    }
    return true;
}
