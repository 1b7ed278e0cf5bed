#include "Runtime/Rendering/Shadows/ShadowCullingPlanes.h"

#include <cmath>

#include "Runtime/Math/Vector4f.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Shadows/ShadowMapJob.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"

namespace
{
enum
{
    kLeft = 0,
    kRight = 1,
    kBottom = 2,
    kTop = 3,
    kNear = 4,
    kFar = 5,
    kDirectional = 1
};

struct ClipFaceCenters
{
    Vector3f centers[6];
    ClipFaceCenters()
    {
        centers[kLeft] = Vector3f(-1, 0, 0);
        centers[kRight] = Vector3f(1, 0, 0);
        centers[kBottom] = Vector3f(0, -1, 0);
        centers[kTop] = Vector3f(0, 1, 0);
        centers[kNear] = Vector3f(0, 0, -1);
        centers[kFar] = Vector3f(0, 0, 1);
    }
};

const Vector3f& FaceCenter(int plane)
{
    static const ClipFaceCenters table;
    return table.centers[plane];
}

// Side planes walked around the frustum so each is followed by a neighbour it shares an edge with.
const int kSideRing[4] = {kLeft, kBottom, kRight, kTop};

Vector3f ClipToWorld(const Matrix4x4f& inverse, const Vector3f& clip)
{
    float v[4];
    for (int r = 0; r < 4; ++r)
        v[r] = inverse.Get(r, 0) * clip.x + inverse.Get(r, 1) * clip.y + inverse.Get(r, 2) * clip.z + inverse.Get(r, 3);
    if (std::fabs(v[3]) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return Vector3f(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
}

bool Append(ShadowCullingPlanes& out, const Plane& plane)
{
    out.planes[out.count++] = plane;
    return out.count >= ShadowCullingPlanes::kMaxPlanes;
}
} // namespace

bool MakeSilhouettePlane(bool orthographic, const Plane frustum[6], const Matrix4x4f& inverseViewProjection,
                         const Vector3f& eye, float nearScale, float farScale, int a, int b, int c, int lightType,
                         const Vector3f& lightVector, Plane& out)
{
    const Vector3f q1 = FaceCenter(a) + FaceCenter(b) - FaceCenter(c);
    const Vector3f q2 = FaceCenter(a) + FaceCenter(b) + FaceCenter(c);
    Vector3f p1 = ClipToWorld(inverseViewProjection, q1);
    Vector3f p2 = ClipToWorld(inverseViewProjection, q2);
    if (!orthographic)
    {
        p1 = eye + (p1 - eye) * (q1.z < 0.0f ? nearScale : farScale);
        p2 = eye + (p2 - eye) * (q2.z < 0.0f ? nearScale : farScale);
    }
    Vector3f edge = p2 - p1;
    Vector3f normal;
    if (lightType == kDirectional)
    {
        const float length = Magnitude(edge);
        if (length <= 1e-5f)
            return false;
        edge = edge / length;
        normal = Cross(edge, lightVector);
        const float n = Magnitude(normal);
        if (n < 0.001f)
            return false;
        normal = normal / n;
    }
    else
    {
        normal = Cross(edge, lightVector - p1);
        const float n = Magnitude(normal);
        if (n <= 0.0f)
            return false;
        normal = normal / n;
    }
    if (Dot(normal, frustum[a].normal + frustum[b].normal) < 0.0f)
        normal = -normal;
    out = Plane(normal, -Dot(normal, p1));
    return true;
}

void CalculateShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& inverseViewProjection,
                                        const Vector3f& eye, float nearScale, float farScale, int lightType,
                                        const Vector3f& lightVector, ShadowCullingPlanes& out, const uint8_t excluded[6])
{
    out.count = 0;
    bool faces[6] = {};
    bool usable[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        usable[i] = true;
        if (lightType == kDirectional)
        {
            const float t = Dot(plane.normal, lightVector);
            faces[i] = t < 0.0f;
            if (!faces[i] || excluded[i] != 0)
                continue;
        }
        else
        {
            const float t = plane.GetDistanceToPoint(lightVector);
            if (t <= -0.01f)
                continue;
            faces[i] = true;
            if (t < 0.01f)
                usable[i] = false;
            // A light just behind the plane: move the plane through it so casters at the light count.
            if (t < 0.0f)
                plane.distance -= t;
            if (excluded[i] != 0)
                continue;
        }
        if (Append(out, plane))
            return;
    }

    Plane plane;
    for (int s = 0; s < 4; ++s)
    {
        const int a = kSideRing[s];
        const int b = kSideRing[(s + 1) & 3];
        if (excluded[a] != 0 || faces[a] == faces[b] || !usable[a] || !usable[b])
            continue;
        if (MakeSilhouettePlane(orthographic, frustum, inverseViewProjection, eye, nearScale, farScale, a, b, kFar,
                                lightType, lightVector, plane) &&
            Append(out, plane))
            return;
    }
    for (int end = kNear; end <= kFar; ++end)
    {
        if (excluded[end] != 0)
            continue;
        for (int s = 0; s < 4; ++s)
        {
            const int a = kSideRing[s];
            const int c = kSideRing[(s + 1) & 3];
            if (faces[end] == faces[a] || !usable[end] || !usable[a])
                continue;
            if (MakeSilhouettePlane(orthographic, frustum, inverseViewProjection, eye, nearScale, farScale, end, a, c,
                                    lightType, lightVector, plane) &&
                Append(out, plane))
                return;
        }
    }
}

void CullShadowCastersPerCascade(ShadowCasterRecord* casters, int casterCount, const ShadowCascadeInfo* cascades,
                                 int cascadeCount, const Matrix4x4f& lightLocalToWorld, const Vector3f& lightForward,
                                 const ShadowCullData& shadow)
{
    const int projection = CurrentShadowQuality().shadowProjection;
    if (cascadeCount == 1 && projection == 0)
        return;
    const bool stableFit = projection == 1;
    const Vector3f right = lightLocalToWorld.GetAxisX();
    const Vector3f up = lightLocalToWorld.GetAxisY();
    float sphereX[kMaxShadowCascades] = {}, sphereY[kMaxShadowCascades] = {}, radius[kMaxShadowCascades] = {};
    ShadowCullingPlanes planes[kMaxShadowCascades];
    const bool orthographic = shadow.camera != nullptr && shadow.camera->GetOrthographic();
    const float cameraNear = shadow.camera != nullptr ? shadow.camera->GetNear() : shadow.projectionNear;
    for (int k = 0; k < cascadeCount; ++k)
    {
        const ShadowCascadeInfo& cascade = cascades[k];
        if (cascade.valid == 0)
            continue;
        sphereX[k] = Dot(cascade.sphereCenter, right);
        sphereY[k] = Dot(cascade.sphereCenter, up);
        radius[k] = cascade.sphereRadius;
        if (cascadeCount < 2)
            continue;
        Plane frustum[6];
        for (int p = 0; p < 6; ++p)
            frustum[p] = shadow.shadowCullPlanes[p];
        frustum[kNear].distance -= cascade.splitNear - cameraNear;
        frustum[kFar].distance += cascade.splitFar - shadow.shadowDistance;
        const uint8_t excluded[6] = {1, 1, 1, 1, uint8_t(k == 0), uint8_t(k == cascadeCount - 1)};
        const float nearScale = shadow.projectionNear != 0.0f ? cascade.splitNear / shadow.projectionNear : 1.0f;
        const float farScale = shadow.projectionFar != 0.0f ? cascade.splitFar / shadow.projectionFar : 1.0f;
        CalculateShadowCasterCullingPlanes(orthographic, frustum, shadow.inverseCullingViewProjection,
                                           shadow.cameraPosition, nearScale, farScale, kDirectional, lightForward,
                                           planes[k], excluded);
    }
    const uint32_t all = (1u << cascadeCount) - 1u;
    for (int i = 0; i < casterCount; ++i)
    {
        ShadowCasterRecord& caster = casters[i];
        caster.cascadeMask = all;
        const AABB& bounds = *caster.bounds;
        const float cx = Dot(bounds.m_Center, right);
        const float cy = Dot(bounds.m_Center, up);
        const float r = Magnitude(bounds.m_Extent);
        for (int k = 0; k < cascadeCount; ++k)
        {
            if (cascades[k].valid == 0)
                continue;
            const uint32_t bit = 1u << k;
            if (stableFit && (caster.cascadeMask & bit) != 0)
            {
                const float dx = cx - sphereX[k], dy = cy - sphereY[k];
                if (dx * dx + dy * dy > (r + radius[k]) * (r + radius[k]))
                    caster.cascadeMask &= ~bit;
            }
            if (cascadeCount > 1 && (caster.cascadeMask & bit) != 0 &&
                !AABBInsidePlanes(bounds, planes[k].planes, planes[k].count))
                caster.cascadeMask &= ~bit;
        }
    }
}
