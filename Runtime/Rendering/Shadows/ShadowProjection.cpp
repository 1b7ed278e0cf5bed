// The projection job of a shadow map: casters with their shadow-caster passes, the light-space
// projections (cascades of a directional light, the spot frustum, the six cube faces) and the
// world-to-shadow matrices receivers sample with.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Materials/Material.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/NodeLODFade.h"
#include "Runtime/Rendering/FrustumGeometry.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"
#include "Runtime/Rendering/Shadows/ShadowCullingPlanes.h"
#include "Runtime/Rendering/Shadows/ShadowMapJob.h"
#include "Runtime/Rendering/Shadows/ShadowProjection.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const float kProjectionInfinity = std::numeric_limits<float>::infinity();

void Grow(MinMaxAABB& box, const AABB& bounds)
{
    box.Encapsulate(bounds.m_Center - bounds.m_Extent);
    box.Encapsulate(bounds.m_Center + bounds.m_Extent);
}

Matrix4x4f ZeroMatrix()
{
    Matrix4x4f m;
    std::fill(m.GetPtr(), m.GetPtr() + 16, 0.0f);
    return m;
}

void GatherCasters(ShadowMapJobHeader& header)
{
    const LightShadowCasters* lists = header.light.shadowCasters;
    if (lists == nullptr)
        return;
    const SceneCullingParameters& parameters = lists->parameters;
    const ShadowCullData& shadow = header.shadowCullData;
    const bool directional = header.lightType == kLightDirectional;
    MinMaxAABB outOfView;
    RenderNodeQueue& queue = header.renderNodes;
    const int nodeCount = queue.GetNodeCount();
    header.casters.reserve(size_t(nodeCount));
    for (int n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        const int k = node.nodeDataA, j = node.nodeDataB;
        if (k < 0 || k >= kCullingNodeListCount || j < 0 || j >= parameters.nodeLists.lists[k].count)
            continue;
        const SceneNodeList& list = parameters.nodeLists.lists[k];
        const AABB& bounds = list.bounds[j];
        const bool inView = directional && AABBInsidePlanes(bounds, shadow.frustumPlanes, 6);
        const int firstPart = int(header.casterParts.size());
        const RenderNodeMaterial* materials = queue.GetMaterials(node);
        const int32_t* subsets = queue.GetSubsetIndices(node);
        for (int m = 0; m < node.materialCount; ++m)
        {
            SharedMaterialData* data = materials[m].sharedData;
            if (data == nullptr)
                continue;
            const int subShader = FindReplacementSubShader(data->shader, shadow.replacementShader,
                                                           shadow.replacementTag, -1);
            if (subShader < 0)
                continue;
            Shader* shader = shadow.replacementShader != nullptr ? shadow.replacementShader : data->shader;
            int passIndex = 0;
            if (shader == nullptr || shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                continue;
            header.casterParts.push_back(ShadowCasterPart{subsets[m], subShader, shader, data});
        }
        const int endPart = int(header.casterParts.size());
        if (endPart == firstPart)
            continue;
        header.casters.push_back(
            ShadowCasterRecord{&bounds, LODFadeOf(parameters, list.nodes[j]), n, 1u, firstPart, endPart});
        Grow(inView ? header.casterBounds : outOfView, bounds);
    }
    // Casters inside the view frame the map; without any, all of them do.
    if (header.casterBounds.IsEmpty())
    {
        header.casterBounds.Encapsulate(outOfView.m_Min);
        header.casterBounds.Encapsulate(outOfView.m_Max);
    }
}

void InvalidateCascade(ShadowCascadeInfo& cascade)
{
    cascade.lightToWorld = Matrix4x4f();
    cascade.projection = Matrix4x4f::MakeOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
    cascade.valid = 0;
}

void ComputeDirectionalCascade(ShadowMapJobHeader& header, const SharedLightData& light, int i)
{
    ShadowCascadeInfo& cascade = header.cascades[i];
    cascade.worldToShadow = Matrix4x4f();
    cascade.sphereCenter = Vector3f(0, 0, 0);
    cascade.sphereRadius = -1e9f;
    if (header.casterBounds.IsEmpty())
    {
        InvalidateCascade(cascade);
        return;
    }
    const ShadowCullData& shadow = header.shadowCullData;
    const Camera& camera = *shadow.camera;
    const QualitySetting& quality = CurrentShadowQuality();
    const float distance = shadow.shadowDistance, n = shadow.projectionNear, f = shadow.projectionFar;

    float k = 1.0f;
    bool cameraSpace = false;
    Matrix4x4f cornerSource = shadow.inverseCullingViewProjection;
    if (quality.shadowProjection == 1)
    {
        const Matrix4x4f projection = Matrix4x4f::MakePerspective(header.cameraFieldOfView, header.cameraAspect, n, f);
        Matrix4x4f inverse;
        InvertMatrixGeneral(projection, inverse);
        float q[4];
        for (int r = 0; r < 4; ++r)
            q[r] = inverse.Get(r, 0) + inverse.Get(r, 1) + inverse.Get(r, 2) + inverse.Get(r, 3);
        if (std::fabs(q[3]) > 1e-7f)
        {
            const float a = Magnitude(Vector3f(q[0], q[1], q[2]) / q[3]) / f;
            const float fraction = ShadowSphereOffsetFraction(camera);
            const float g = 1.0f - fraction;
            k = (fraction + std::sqrt(fraction * fraction + a * a * (g * g - fraction * fraction))) / (a * a);
            cornerSource = inverse;
            cameraSpace = true;
        }
    }
    const float t = (distance * k - n) / (f - n);
    if (!(t > 1e-5f))
    {
        cascade.valid = 0;
        return;
    }
    Vector3f corners[8], slice[8];
    ComputeFrustumCorners(cornerSource, corners);
    SliceFrustumCorners(corners, t * header.splitFractions[i], t * header.splitFractions[i + 1], slice);
    cascade.splitNear = n + (f - n) * t * header.splitFractions[i];
    cascade.splitFar = n + (f - n) * t * header.splitFractions[i + 1];
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Vector3f worldSlice[8];
    for (int c = 0; c < 8; ++c)
        worldSlice[c] = cameraSpace ? cameraToWorld.MultiplyPoint3(slice[c]) : slice[c];

    const Vector3f right = light.m_LocalToWorld.GetAxisX();
    const Vector3f up = light.m_LocalToWorld.GetAxisY();
    const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
    dynamic_array<Vector3f> focus(kMemTempJobAlloc);
    if (quality.shadowProjection == 0)
    {
        ComputeShadowFocusPoints(worldSlice, forward, header.receiverBounds, focus);
        if (focus.empty())
        {
            InvalidateCascade(cascade);
            return;
        }
    }

    const Vector3f casterCenter = (header.casterBounds.m_Min + header.casterBounds.m_Max) * 0.5f;
    const float casterRadius = Magnitude(header.casterBounds.m_Max - header.casterBounds.m_Min) * 0.5f;
    Vector3f eye = casterCenter - forward * (casterRadius * 1.2f);

    MinMaxAABB depthBox = header.casterBounds;
    depthBox.Encapsulate(header.receiverBounds.m_Min);
    depthBox.Encapsulate(header.receiverBounds.m_Max);
    Vector3f boxCorners[8];
    MinMaxAABBCorners(depthBox, boxCorners);
    float zMin = kProjectionInfinity, zMax = -kProjectionInfinity;
    for (const Vector3f& corner : boxCorners)
    {
        const float z = Dot(forward, corner - eye);
        zMin = std::min(zMin, z);
        zMax = std::max(zMax, z);
    }
    const float mid = (zMin + zMax) * 0.5f;
    const float halfDepth = (zMax - zMin) * 0.5f;

    float xMin = kProjectionInfinity, xMax = -kProjectionInfinity, yMin = kProjectionInfinity,
          yMax = -kProjectionInfinity;
    auto widen = [&](const Vector3f& p) {
        const float x = Dot(right, p - eye), y = Dot(up, p - eye);
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    if (quality.shadowProjection == 0)
    {
        for (const Vector3f& p : focus)
            widen(p);
    }
    else if (quality.shadowProjection == 1)
    {
        Vector3f center;
        float radius = 0.0f;
        FrustumSliceBoundingSphere(slice, center, radius);
        if (cameraSpace)
        {
            cascade.splitFar = std::min(std::fabs(center.z) + radius, distance);
            center = cameraToWorld.MultiplyPoint3(center);
        }
        cascade.sphereCenter = center;
        cascade.sphereRadius = radius;
        const float x = Dot(right, center - eye), y = Dot(up, center - eye);
        xMin = x - radius;
        xMax = x + radius;
        yMin = y - radius;
        yMax = y + radius;
    }
    else
    {
        for (const Vector3f& p : worldSlice)
            widen(p);
    }

    float width = xMax - xMin, height = yMax - yMin;
    if (header.cascadeCount > 1)
    {
        // Ten texels of margin so filtering near a cell's edge does not read the neighbour.
        width += width / float(header.cellWidth) * 10.0f;
        height += height / float(header.cellHeight) * 10.0f;
    }
    cascade.texelSizeX = width / float(header.cellWidth);
    cascade.texelSizeY = height / float(header.cellHeight);

    // Snapped to whole texels in double: world coordinates can be large beside a texel.
    const double cx = (double(xMin) + double(xMax)) * 0.5, cy = (double(yMin) + double(yMax)) * 0.5;
    double m[3], r[3] = {right.x, right.y, right.z}, u[3] = {up.x, up.y, up.z};
    const double e[3] = {eye.x, eye.y, eye.z}, fw[3] = {forward.x, forward.y, forward.z};
    for (int a = 0; a < 3; ++a)
        m[a] = e[a] + r[a] * cx + u[a] * cy + fw[a] * double(mid);
    const double alongRight = std::fmod(m[0] * r[0] + m[1] * r[1] + m[2] * r[2], double(cascade.texelSizeX));
    const double alongUp = std::fmod(m[0] * u[0] + m[1] * u[1] + m[2] * u[2], double(cascade.texelSizeY));
    for (int a = 0; a < 3; ++a)
        m[a] -= r[a] * alongRight + u[a] * alongUp;
    eye = Vector3f(float(m[0] - fw[0] * double(halfDepth) * 1.1), float(m[1] - fw[1] * double(halfDepth) * 1.1),
                   float(m[2] - fw[2] * double(halfDepth) * 1.1));
    cascade.lightToWorld = Matrix4x4f::MakeFromAxesAndPosition(eye, right, up, forward);

    cascade.nearPlane = 0.1f * halfDepth - std::max(0.0f, quality.shadowNearPlaneOffset);
    cascade.farPlane = 2.2f * halfDepth;
    cascade.projection = Matrix4x4f::MakeOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f,
                                               cascade.nearPlane, cascade.farPlane);
    Matrix4x4f view = Matrix4x4f::MakeFromAxesAndPosition(eye, right, up, -forward);
    InvertMatrixGeneral(view, cascade.worldToLight);
    cascade.viewProjection = cascade.projection * cascade.worldToLight;
    cascade.worldToShadow = ShadowBiasMatrix() * cascade.viewProjection;
    cascade.valid = 1;
}

void ComputeDirectional(ShadowMapJobHeader& header, const SharedLightData& light)
{
    header.atlasColumns = header.cascadeCount == 4 || header.cascadeCount == 2 ? 2 : 1;
    header.atlasRows = header.cascadeCount == 4 ? 2 : 1;
    header.cellWidth = header.width / header.atlasColumns;
    header.cellHeight = header.height / header.atlasRows;
    header.cascadeCounter = 0;
    for (int row = 0; row < header.atlasRows; ++row)
        for (int column = 0; column < header.atlasColumns; ++column)
        {
            const int i = header.cascadeCounter;
            ComputeDirectionalCascade(header, light, i);
            // Every cascade keeps its slot, valid or not, so per-cascade arrays stay aligned.
            const ShadowCascadeInfo& cascade = header.cascades[i];
            header.worldToShadow[i] = cascade.worldToShadow;
            header.splitSpheres[i] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                                              cascade.sphereRadius * cascade.sphereRadius);
            ++header.cascadeCounter;
        }

    CullShadowCastersPerCascade(header.casters.data(), int(header.casters.size()), header.cascades,
                                header.cascadeCounter, light.m_LocalToWorld, light.m_LocalToWorld.GetAxisZ(),
                                header.shadowCullData);

    for (int row = 0; row < header.atlasRows; ++row)
        for (int column = 0; column < header.atlasColumns; ++column)
        {
            const int i = row * header.atlasColumns + column;
            if (header.cascades[i].valid == 0)
            {
                header.worldToShadow[i] = ZeroMatrix();
                continue;
            }
            header.worldToShadow[i] = ShadowAtlasMatrix(row, column, header.atlasRows, header.atlasColumns) *
                                      header.cascades[i].worldToShadow;
        }
    int firstValid = kMaxShadowCascades - 1;
    for (int i = 0; i < kMaxShadowCascades; ++i)
        if (header.cascades[i].valid != 0)
        {
            firstValid = i;
            break;
        }
    for (int i = 0; i < kMaxShadowCascades; ++i)
        if (header.cascades[i].valid == 0)
            header.worldToShadow[i] = header.worldToShadow[firstValid];
}

void ComputePoint(ShadowMapJobHeader& header, const SharedLightData& light)
{
    static const float kFaceRows[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    float nearPlane = 0.0f, farPlane = 0.0f;
    LocalShadowClipPlanes(light, nearPlane, farPlane);
    farPlane = 1.01f * light.m_Range;
    const Matrix4x4f projection = Matrix4x4f::MakePerspective(90.0f, 1.0f, nearPlane, farPlane);
    const Matrix4x4f toLight = Matrix4x4f::MakeTranslation(-header.lightPosition);
    for (int face = 0; face < 6; ++face)
    {
        const float(*rows)[3] = kFaceRows[face];
        const Matrix4x4f rotation = Matrix4x4f::MakeFromRows(Vector3f(rows[0][0], rows[0][1], rows[0][2]),
                                                             Vector3f(rows[1][0], rows[1][1], rows[1][2]),
                                                             Vector3f(rows[2][0], rows[2][1], rows[2][2]));
        header.cubeFaceViews[face] = rotation * toLight;
        header.cubeFaceDirections[face] = -Vector3f(rows[2][0], rows[2][1], rows[2][2]);
        header.cubeFaceProjections[face] = projection;
    }
}

void ComputeSpot(ShadowMapJobHeader& header, const SharedLightData& light)
{
    float nearPlane = 0.0f, farPlane = 0.0f;
    LocalShadowClipPlanes(light, nearPlane, farPlane);
    header.spotView = Matrix4x4f::MakeScale(Vector3f(1, 1, -1)) * light.m_WorldToLocal;
    header.spotProjection = Matrix4x4f::MakePerspectiveCotangent(light.m_SpotCotangent, nearPlane, farPlane);
    header.worldToShadow[0] = ShadowBiasMatrix() * header.spotProjection * header.spotView;
}
} // namespace

Matrix4x4f ShadowBiasMatrix()
{
    Matrix4x4f bias;
    for (int a = 0; a < 3; ++a)
    {
        bias.Get(a, a) = 0.5f;
        bias.Get(a, 3) = 0.5f;
    }
    return bias;
}

Matrix4x4f ShadowAtlasMatrix(int row, int column, int rows, int columns)
{
    Matrix4x4f atlas;
    atlas.Get(0, 0) = 1.0f / float(columns);
    atlas.Get(1, 1) = 1.0f / float(rows);
    atlas.Get(0, 3) = float(column) / float(columns);
    atlas.Get(1, 3) = float(row) / float(rows);
    return atlas;
}

void LocalShadowClipPlanes(const SharedLightData& light, float& nearPlane, float& farPlane)
{
    nearPlane = std::max(light.m_Shadows.m_NearPlane, std::min(0.01f * light.m_Range, 0.1f));
    farPlane = light.m_Range;
}

void ComputeShadowProjection(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light.light;
    header.lightPosition = light.m_LocalToWorld.GetPosition();
    header.lightForward = light.m_LocalToWorld.GetAxisZ();
    header.lightRange = light.m_Range;
    header.shadowType = light.m_Shadows.m_Type;
    header.shadowBias = light.m_Shadows.m_Bias;
    header.shadowNormalBias = light.m_Shadows.m_NormalBias;
    header.lightType = light.m_Type;

    GatherCasters(header);
    if (header.casters.empty())
        return;
    ComputeShadowProjectionOfCasters(header);
}

void ComputeShadowProjectionOfCasters(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light.light;
    if (header.lightType == kLightDirectional)
    {
        if (header.shadowCullData.camera != nullptr)
            ComputeDirectional(header, light);
    }
    else if (header.lightType == kLightPoint)
        ComputePoint(header, light);
    else
        ComputeSpot(header, light);
}
