#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Rendering/PixelLattice.h"

// Polygons hugging the opaque pixels of a sprite's rectangle, and their triangle mesh. Coordinates
// are pixels of the rectangle, x to the right and y growing with the pixel row.

struct OutlinePoint
{
    float x, y;
    float normalX, normalY;
    int32_t turnSign;
    float accumulatedCost;
    // -1 when the point cannot be removed.
    float removalCost;
    // How far removing the point moves its neighbours along their normals.
    float offset;
};

struct OutlinePath
{
    OutlinePath();

    dynamic_array<OutlinePoint> points;
    int width, height;
    // '+' outer contour, '-' hole.
    char kind;
    float area;
    float minX, minY, maxX, maxY;
    // The corner points before simplification.
    dynamic_array<OutlinePoint> cornerPoints;
    dynamic_array<int32_t> recompute;
};

struct SpriteOutlineBuilder
{
    SpriteOutlineBuilder();

    dynamic_array<OutlinePath> paths;
    PixelLattice reference;
    PixelLattice working;
};

// Fills the builder's paths from w by h pixels of 4 bytes with alpha last. Detail -1 chooses the
// detail from the outline set. A rectangle that is empty or too large gives no paths (logged).
void GenerateSpriteOutlines(SpriteOutlineBuilder& builder, const uint8_t* pixels, int width, int height, float detail,
                            uint8_t alphaThreshold, bool keepHoles, int extrusion, float offset, int mode);

// The union of the paths' rectangles as (x, y, width, height); false without paths.
bool OutlineSetBounds(const dynamic_array<OutlinePath>& paths, float& x, float& y, float& width, float& height);

// Triangles covering the paths (non-zero winding), counter-clockwise with y up, over welded
// vertices. Fails, with empty outputs, when the mesh would need more vertices than 16-bit indices
// reach or the tessellator gives up.
bool TessellateOutlines(dynamic_array<OutlinePath>& paths, dynamic_array<Vector2f>& vertices,
                        dynamic_array<uint16_t>& indices, bool snap);

// Steps of the generator, exposed for tests.
void ComputeVertexNormal(const dynamic_array<OutlinePoint>& points, size_t i, float& nx, float& ny);
int32_t ComputeTurnSign(const dynamic_array<OutlinePoint>& points, size_t i);
void RemoveCollinearPoints(dynamic_array<OutlinePoint>& points);
void SimplifyOutlinePath(OutlinePath& path, float detail);
float AutomaticOutlineDetail(const dynamic_array<OutlinePath>& paths);
