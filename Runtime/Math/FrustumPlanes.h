#pragma once
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"

enum FrustumPlaneIndex
{
    kPlaneFrustumLeft = 0,
    kPlaneFrustumRight,
    kPlaneFrustumBottom,
    kPlaneFrustumTop,
    kPlaneFrustumNear,
    kPlaneFrustumFar,
    kPlaneFrustumCount,
};

// The six clip planes of a view-projection matrix (left, right, bottom, top, near, far), normals
// pointing inwards and normalized. A degenerate plane keeps its unnormalized values.
void ExtractFrustumPlanes(const Matrix4x4f& viewProjection, Plane planes[kPlaneFrustumCount]);
