#include "Kits/PhysicsKit/PxCooking.h"

#include <cstring>

#include "Kits/PhysicsKit/ConvexHull.h"
#include "Kits/PhysicsKit/CookedMeshFormat.h"
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxFoundation.h"
#include "Kits/PhysicsKit/PxMeshes.h"

namespace physkit
{
bool PxCookingParams::isValid() const
{
    return scale.isValid() && PxIsFinite(skinWidth) && skinWidth >= 0 && PxIsFinite(areaTestEpsilon) &&
           areaTestEpsilon >= 0 && PxIsFinite(meshWeldTolerance) && meshWeldTolerance >= 0 &&
           PxIsFinite(meshSizePerformanceTradeOff) && meshSizePerformanceTradeOff >= 0 &&
           meshSizePerformanceTradeOff <= 1;
}

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params)
{
    if (version != PX_PHYSICS_VERSION || !params.isValid())
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                         "PxCreateCooking: wrong version 0x%08x or invalid parameters", version);
        return nullptr;
    }
    void* block = detail::Allocate(sizeof(PxCooking), "PxCooking", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    ++detail::FoundationUsers();
    return new (block) PxCooking(params);
}

void PxCooking::release()
{
    --detail::FoundationUsers();
    detail::Delete(this);
}

void PxCooking::setParams(const PxCookingParams& params)
{
    if (!params.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCooking::setParams: invalid parameters");
    m_Params = params;
}

namespace
{
// The points of a description, copied out of their stride; false when they are missing, too many
// or not finite.
bool GatherPoints(const PxBoundedData& points, PxU32 limit, detail::Vector<PxVec3>& out)
{
    if (points.data == nullptr || points.count == 0 || points.count > limit || points.stride < sizeof(PxVec3))
        return false;
    out.resize(points.count);
    const unsigned char* at = static_cast<const unsigned char*>(points.data);
    for (PxU32 i = 0; i < points.count; ++i, at += points.stride)
        std::memcpy(&out[i], at, sizeof(PxVec3));
    return detail::AllFinite(out);
}
} // namespace

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    if (desc.vertexLimit < 4 || desc.vertexLimit > detail::kMaxHullVertices)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookConvexMesh: a vertex limit of %u is not 4 to 256",
                      unsigned(desc.vertexLimit));
        return false;
    }
    const bool computeHull = (desc.flags & PxConvexFlag::eCOMPUTE_CONVEX) != 0;
    detail::Vector<PxVec3> points;
    if (!GatherPoints(desc.points, computeHull ? detail::kMaxMeshVertices : desc.vertexLimit, points))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                      "PxCooking::cookConvexMesh: the points are missing, too many or not finite");
        return false;
    }
    detail::Vector<PxVec3> corners;
    if (computeHull)
    {
        if (!detail::ComputeHull(points, desc.vertexLimit, corners))
        {
            PHYSKIT_ERROR(PxErrorCode::eINTERNAL_ERROR, "PxCooking::cookConvexMesh: the points enclose no volume");
            return false;
        }
    }
    else
    {
        detail::Vector<PxHullPolygon> polygons;
        if (!detail::HullPolygons(points, polygons))
        {
            PHYSKIT_ERROR(PxErrorCode::eINTERNAL_ERROR, "PxCooking::cookConvexMesh: the points enclose no volume");
            return false;
        }
        corners.swap(points);
    }
    const PxU32 header[2] = {detail::kCookedConvexVersion, PxU32(corners.size())};
    return detail::WriteWords(stream, header, sizeof(header)) &&
           detail::WriteWords(stream, corners.data(), PxU32(corners.size() * sizeof(PxVec3)));
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    detail::Vector<PxVec3> points;
    if (!GatherPoints(desc.points, detail::kMaxMeshVertices, points))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                      "PxCooking::cookTriangleMesh: the points are missing, too many or not finite");
        return false;
    }
    const PxBoundedData& triangles = desc.triangles;
    if ((desc.flags & PxMeshFlag::e16_BIT_INDICES) == 0 || triangles.data == nullptr || triangles.count == 0 ||
        triangles.count > detail::kMaxMeshTriangles || triangles.stride < 3 * sizeof(PxU16))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                      "PxCooking::cookTriangleMesh: the triangles must be 16-bit index triples");
        return false;
    }
    const bool flip = (desc.flags & PxMeshFlag::eFLIPNORMALS) != 0;
    detail::Vector<PxU16> indices;
    detail::Vector<PxU32> remap;
    const unsigned char* at = static_cast<const unsigned char*>(triangles.data);
    for (PxU32 t = 0; t < triangles.count; ++t, at += triangles.stride)
    {
        PxU16 v[3];
        std::memcpy(v, at, sizeof(v));
        if (v[0] >= points.size() || v[1] >= points.size() || v[2] >= points.size())
        {
            PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                          "PxCooking::cookTriangleMesh: triangle %u names a vertex beyond the %u points", t,
                          unsigned(points.size()));
            return false;
        }
        // Triangles without area have no face to hit or stand on.
        if ((points[v[1]] - points[v[0]]).cross(points[v[2]] - points[v[0]]).magnitudeSquared() == 0)
            continue;
        indices.push_back(v[0]);
        indices.push_back(flip ? v[2] : v[1]);
        indices.push_back(flip ? v[1] : v[2]);
        remap.push_back(t);
    }
    if (indices.empty())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookTriangleMesh: every triangle is degenerate");
        return false;
    }
    if (m_Params.suppressTriangleMeshRemapTable)
        remap.clear();
    const PxU32 triangleCount = PxU32(indices.size() / 3);
    const PxU32 header[5] = {detail::kCookedTriangleVersion, PxU32(points.size()), triangleCount, triangles.count,
                             PxU32(remap.size())};
    if ((triangleCount * 3) % 2 != 0)
        indices.push_back(0);
    return detail::WriteWords(stream, header, sizeof(header)) &&
           detail::WriteWords(stream, points.data(), PxU32(points.size() * sizeof(PxVec3))) &&
           detail::WriteWords(stream, indices.data(), PxU32(indices.size() * sizeof(PxU16))) &&
           detail::WriteWords(stream, remap.data(), PxU32(remap.size() * sizeof(PxU32)));
}
} // namespace physkit
