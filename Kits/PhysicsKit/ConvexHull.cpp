#include "Kits/PhysicsKit/ConvexHull.h"

#include <LinearMath/btConvexHullComputer.h>

namespace physkit::detail
{
namespace
{
// Faces closer than this to the centre mean a flat hull.
const PxReal kMinHullThickness = 1e-6f;

bool RunHullComputer(const Vector<PxVec3>& points, btConvexHullComputer& hull)
{
    hull.compute(&points[0].x, int(sizeof(PxVec3)), int(points.size()), 0, 0);
    return hull.vertices.size() >= 4 && hull.faces.size() >= 4;
}

PxVec3 Centre(const Vector<PxVec3>& points)
{
    PxVec3 sum;
    for (const PxVec3& p : points)
        sum += p;
    return sum * (1.0f / PxReal(points.size()));
}

// Farthest-point sampling: spreads the kept corners over the hull.
void ThinCorners(const Vector<PxVec3>& corners, PxU32 limit, Vector<PxVec3>& kept)
{
    const PxVec3 centre = Centre(corners);
    Vector<PxReal> nearest(corners.size(), 1e30f);
    size_t next = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        if ((corners[i] - centre).magnitudeSquared() > (corners[next] - centre).magnitudeSquared())
            next = i;
    kept.clear();
    while (kept.size() < limit)
    {
        kept.push_back(corners[next]);
        size_t farthest = 0;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            const PxReal d = (corners[i] - corners[next]).magnitudeSquared();
            if (d < nearest[i])
                nearest[i] = d;
            if (nearest[i] > nearest[farthest])
                farthest = i;
        }
        next = farthest;
    }
}
} // namespace

bool HullPolygons(const Vector<PxVec3>& corners, Vector<PxHullPolygon>& polygons)
{
    polygons.clear();
    if (corners.size() < 4)
        return false;
    btConvexHullComputer hull;
    if (!RunHullComputer(corners, hull))
        return false;
    const PxVec3 centre = Centre(corners);
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        // Newell's normal over the face's loop, then turned away from the centre.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        PxVec3 normal, onFace;
        int count = 0;
        do
        {
            const btVector3& a = hull.vertices[edge->getSourceVertex()];
            const btVector3& b = hull.vertices[edge->getTargetVertex()];
            normal += PxVec3(PxReal((a.y() - b.y()) * (a.z() + b.z())), PxReal((a.z() - b.z()) * (a.x() + b.x())),
                             PxReal((a.x() - b.x()) * (a.y() + b.y())));
            onFace += PxVec3(PxReal(a.x()), PxReal(a.y()), PxReal(a.z()));
            ++count;
            edge = edge->getNextEdgeOfFace();
        } while (edge != first);
        const PxReal length = normal.magnitude();
        if (!(length > 0))
            continue;
        normal = normal * (1.0f / length);
        onFace = onFace * (1.0f / PxReal(count));
        if (normal.dot(onFace - centre) < 0)
            normal = -normal;
        if (normal.dot(onFace - centre) < kMinHullThickness)
            return false;
        PxHullPolygon polygon;
        polygon.normal = normal;
        polygon.d = normal.dot(onFace);
        polygons.push_back(polygon);
    }
    return polygons.size() >= 4;
}

bool ComputeHull(const Vector<PxVec3>& points, PxU32 limit, Vector<PxVec3>& corners)
{
    corners.clear();
    if (points.size() < 4 || limit < 4)
        return false;
    btConvexHullComputer hull;
    if (!RunHullComputer(points, hull))
        return false;
    Vector<PxVec3> all;
    for (int i = 0; i < hull.vertices.size(); ++i)
        all.push_back(PxVec3(PxReal(hull.vertices[i].x()), PxReal(hull.vertices[i].y()), PxReal(hull.vertices[i].z())));
    if (all.size() <= limit)
    {
        corners.swap(all);
        Vector<PxHullPolygon> polygons;
        return HullPolygons(corners, polygons);
    }
    Vector<PxVec3> kept;
    ThinCorners(all, limit, kept);
    Vector<PxHullPolygon> polygons;
    if (!HullPolygons(kept, polygons))
        return false;
    // Scaling about the centre moves each plane out in proportion to its distance from it.
    const PxVec3 centre = Centre(kept);
    PxReal grow = 1;
    for (const PxHullPolygon& polygon : polygons)
    {
        const PxReal reach = polygon.d - polygon.normal.dot(centre);
        for (const PxVec3& p : all)
        {
            const PxReal needed = polygon.normal.dot(p - centre) / reach;
            if (needed > grow)
                grow = needed;
        }
    }
    // A hair more, so that the grown hull holds the points after rounding too.
    grow *= 1.0f + 1e-5f;
    for (const PxVec3& p : kept)
        corners.push_back(centre + (p - centre) * grow);
    return true;
}
} // namespace physkit::detail
