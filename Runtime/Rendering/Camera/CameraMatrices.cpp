// Camera matrices, pixel rectangle, frustum planes, screen conversions and shader globals.
#include <cmath>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const Transform* TransformOf(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
}

// The backward axis of the camera-to-world matrix, zero when degenerate.
Vector3f BackwardAxis(const Matrix4x4f& cameraToWorld)
{
    const Vector3f axis = cameraToWorld.GetAxisZ();
    const float length = Magnitude(axis);
    return length > 0.00001f ? axis / length : Vector3f::zero;
}

// The camera's built-ins, found by name once: every camera writes them every frame.
struct CameraBuiltins
{
    int worldSpaceCameraPos = BuiltinVectorIndex("_WorldSpaceCameraPos");
    int projectionParams = BuiltinVectorIndex("_ProjectionParams");
    int screenParams = BuiltinVectorIndex("_ScreenParams");
    int zBufferParams = BuiltinVectorIndex("_ZBufferParams");
    int orthoParams = BuiltinVectorIndex("tovra_OrthoParams");
    int worldToCamera = BuiltinMatrixIndex("_WorldToCamera");
    int cameraToWorld = BuiltinMatrixIndex("_CameraToWorld");
    int projection = BuiltinMatrixIndex("tovra_CameraProjection");
    int inverseProjection = BuiltinMatrixIndex("tovra_CameraInvProjection");
};

Matrix4x4f FlipZ()
{
    return Matrix4x4f::MakeScale(Vector3f(1.0f, 1.0f, -1.0f));
}
} // namespace

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix)
    {
        Matrix4x4f worldToLocal;
        if (const Transform* transform = TransformOf(*this))
            transform->GetWorldToLocalMatrixNoScale(worldToLocal);
        m_WorldToCameraMatrix = FlipZ() * worldToLocal;
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::MakeOrthographicProjection(float nearPlane, float farPlane) const
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m.Get(0, 0) = 1.0f / (m_OrthographicSize * m_Aspect);
    m.Get(1, 1) = 1.0f / m_OrthographicSize;
    m.Get(2, 2) = -2.0f / (farPlane - nearPlane);
    m.Get(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m.Get(3, 3) = 1.0f;
    return m;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ImplicitProjectionMatrix && m_DirtyProjectionMatrix)
    {
        m_ProjectionMatrix = m_Orthographic ? MakeOrthographicProjection(m_NearClip, m_FarClip)
                                            : Matrix4x4f::MakePerspective(GetFieldOfView(), GetAspect(), m_NearClip,
                                                                          m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix || (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix) ||
        (m_ImplicitProjectionMatrix && m_DirtyProjectionMatrix))
    {
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    return m_CameraToWorld.Inverse(GetWorldToCameraMatrix());
}

bool Camera::GetClipToWorldMatrix(Matrix4x4f& out) const
{
    const Matrix4x4f* inverse = nullptr;
    const bool invertible = m_ClipToWorld.Invert(GetWorldToClipMatrix(), inverse);
    out = *inverse;
    return invertible;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // An oblique near plane tilts row 2; only a straight one may stand in for the skybox.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_ImplicitNonObliqueProjectionMatrix = false;
    }
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = m_ImplicitNonObliqueProjectionMatrix = true;
    m_DirtyProjectionMatrix = m_DirtyNonObliqueProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

Matrix4x4f Camera::CalculateProjectionMatrix(float nearPlane, float farPlane, float fieldOfView, float aspect) const
{
    if (m_Orthographic)
        return MakeOrthographicProjection(nearPlane, farPlane);
    return Matrix4x4f::MakePerspective(fieldOfView, aspect, nearPlane, farPlane);
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearPlane) const
{
    if (m_ImplicitNonObliqueProjectionMatrix)
    {
        if (m_DirtyNonObliqueProjectionMatrix)
        {
            m_NonObliqueProjectionMatrix = CalculateProjectionMatrix(m_NearClip, m_FarClip, GetFieldOfView(), GetAspect());
            m_DirtyNonObliqueProjectionMatrix = false;
        }
        return CalculateProjectionMatrix(nearPlane, m_FarClip, GetFieldOfView(), GetAspect());
    }

    // An explicit projection: keep its frustum shape and centre, move only the near plane.
    const Matrix4x4f& m = m_NonObliqueProjectionMatrix;
    const float n = m_NearClip;
    const float f = m_FarClip;
    const float scale = nearPlane / n;
    const float width = 2.0f * n / m.Get(0, 0) * scale;
    const float height = 2.0f * n / m.Get(1, 1) * scale;
    Matrix4x4f out;
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    out.Get(0, 0) = 2.0f * nearPlane / width;
    out.Get(1, 1) = 2.0f * nearPlane / height;
    out.Get(0, 2) = m.Get(0, 2);
    out.Get(1, 2) = m.Get(1, 2);
    out.Get(2, 2) = -(f + nearPlane) / (f - nearPlane);
    out.Get(2, 3) = -2.0f * f * nearPlane / (f - nearPlane);
    out.Get(3, 2) = -1.0f;
    return out;
}

float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f ||
        m[9] != 0.0f)
        return m_NearClip;
    const Vector3f normal(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f ||
        m[9] != 0.0f)
        return m_FarClip;
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

Camera::SavedMatrices Camera::SaveMatrices() const
{
    return {GetWorldToCameraMatrix(), GetProjectionMatrix(), m_NonObliqueProjectionMatrix,
            m_ImplicitWorldToCameraMatrix, m_ImplicitProjectionMatrix, m_ImplicitNonObliqueProjectionMatrix};
}

void Camera::RestoreMatrices(const SavedMatrices& saved)
{
    m_WorldToCameraMatrix = saved.view;
    m_ProjectionMatrix = saved.projection;
    m_NonObliqueProjectionMatrix = saved.nonObliqueProjection;
    m_ImplicitWorldToCameraMatrix = saved.implicitView;
    m_ImplicitProjectionMatrix = saved.implicitProjection;
    m_ImplicitNonObliqueProjectionMatrix = saved.implicitNonOblique;
    MarkMatricesDirty();
    m_DirtyNonObliqueProjectionMatrix = true;
}

Vector2f Camera::GetRenderTargetSize() const
{
    float width = 0.0f, height = 0.0f;
    const CameraTargetTextureServices& textures = GetCameraTargetTextureServices();
    if (HasTargetRenderTexture() && textures.getSize != nullptr)
    {
        int w = 0, h = 0;
        textures.getSize(m_TargetTexture.GetInstanceID(), w, h);
        width = float(w);
        height = float(h);
    }
    else if (m_TargetColorBuffers[0] != nullptr && !m_TargetColorBuffers[0]->backBuffer)
    {
        width = float(m_TargetColorBuffers[0]->width);
        height = float(m_TargetColorBuffers[0]->height);
    }
    else
    {
        const PlayerLoopServices& services = GetPlayerLoopServices();
        width = services.getScreenWidth != nullptr ? float(services.getScreenWidth()) : 0.0f;
        height = services.getScreenHeight != nullptr ? float(services.getScreenHeight()) : 0.0f;
    }
    return Vector2f(width, height);
}

Rectf Camera::GetPixelRectFloat() const
{
    const Vector2f size = GetRenderTargetSize();
    const float width = size.x, height = size.y;
    const Rectf& v = m_NormalizedViewPortRect;
    float x0 = v.x * width, y0 = v.y * height;
    float x1 = x0 + v.width * width, y1 = y0 + v.height * height;
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    return Rectf(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
}

RectT<int> Camera::GetPixelRect() const
{
    return RectfToPixelRect(GetPixelRectFloat());
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

void Camera::CalculateFrustumPlanes(Plane planes[kPlaneFrustumCount], const Matrix4x4f& worldToClip,
                                    float farDistance, float& baseFarDistance, bool forceExactPlanes) const
{
    ExtractFrustumPlanes(worldToClip, planes);
    if (m_ImplicitWorldToCameraMatrix || forceExactPlanes)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        const Vector3f backward = BackwardAxis(cameraToWorld);
        const Vector3f position = cameraToWorld.GetPosition();
        const float along = Dot(backward, position);
        planes[kPlaneFrustumNear] = Plane(-backward, along - m_NearClip);
        planes[kPlaneFrustumFar] = Plane(backward, -along + farDistance);
        baseFarDistance = -along;
    }
    else
    {
        baseFarDistance = planes[kPlaneFrustumFar].distance - farDistance;
    }
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* ok) const
{
    const Matrix4x4f& clip = GetWorldToClipMatrix();
    const float x = clip.Get(0, 0) * point.x + clip.Get(0, 1) * point.y + clip.Get(0, 2) * point.z + clip.Get(0, 3);
    const float y = clip.Get(1, 0) * point.x + clip.Get(1, 1) * point.y + clip.Get(1, 2) * point.z + clip.Get(1, 3);
    const float w = clip.Get(3, 0) * point.x + clip.Get(3, 1) * point.y + clip.Get(3, 2) * point.z + clip.Get(3, 3);
    if (std::fabs(w) <= 0.0000001f)
    {
        if (ok != nullptr)
            *ok = false;
        return Vector3f::zero;
    }
    const Rectf r = GetPixelRectFloat();
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f backward = BackwardAxis(cameraToWorld);
    if (ok != nullptr)
        *ok = true;
    return Vector3f(r.x + r.width * (x / w + 1.0f) * 0.5f, r.y + r.height * (y / w + 1.0f) * 0.5f,
                    -Dot(point - cameraToWorld.GetPosition(), backward));
}

bool Camera::IsAffineOrthographic() const
{
    const Matrix4x4f& m = GetWorldToClipMatrix();
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    const Rectf r = GetPixelRectFloat();
    Matrix4x4f clipToWorld;
    if (!GetClipToWorldMatrix(clipToWorld) || r.width == 0.0f || r.height == 0.0f)
        return Vector3f::zero;
    const Vector3f ndc(2.0f * (point.x - r.x) / r.width - 1.0f, 2.0f * (point.y - r.y) / r.height - 1.0f, 0.95f);
    const Vector4f q(clipToWorld.Get(0, 0) * ndc.x + clipToWorld.Get(0, 1) * ndc.y + clipToWorld.Get(0, 2) * ndc.z + clipToWorld.Get(0, 3),
                     clipToWorld.Get(1, 0) * ndc.x + clipToWorld.Get(1, 1) * ndc.y + clipToWorld.Get(1, 2) * ndc.z + clipToWorld.Get(1, 3),
                     clipToWorld.Get(2, 0) * ndc.x + clipToWorld.Get(2, 1) * ndc.y + clipToWorld.Get(2, 2) * ndc.z + clipToWorld.Get(2, 3),
                     clipToWorld.Get(3, 0) * ndc.x + clipToWorld.Get(3, 1) * ndc.y + clipToWorld.Get(3, 2) * ndc.z + clipToWorld.Get(3, 3));
    if (std::fabs(q.w) <= 0.0000001f)
        return Vector3f::zero;
    const Vector3f world = q.xyz() / q.w;
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f backward = BackwardAxis(cameraToWorld);
    const Vector3f d = world - cameraToWorld.GetPosition();
    const float t = -Dot(d, backward);
    if (std::fabs(t) < 0.000001f)
        return Vector3f::zero;
    const bool affine = clipToWorld[3] == 0.0f && clipToWorld[7] == 0.0f && clipToWorld[11] == 0.0f && clipToWorld[15] == 1.0f;
    if (affine)
        return world + backward * (t - point.z);
    return cameraToWorld.GetPosition() + d * (point.z / t);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = GetPixelRectFloat();
    return Vector3f((point.x - r.x) / r.width, (point.y - r.y) / r.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf r = GetPixelRectFloat();
    return Vector3f(r.x + r.width * point.x, r.y + r.height * point.y, point.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Ray Camera::ScreenPointToRay(const Vector2f& point) const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Ray fallback(cameraToWorld.GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f origin = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip));
    if (origin == Vector3f::zero)
        return fallback;
    if (m_Orthographic)
        return Ray(origin, NormalizeSafe(-BackwardAxis(cameraToWorld), Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f second = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip + 1000.0f));
    if (second == Vector3f::zero)
        return fallback;
    return Ray(origin, NormalizeSafe(second - origin, Vector3f(0.0f, 0.0f, 1.0f)));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f inverse;
    if (!InvertMatrixGeneral(GetProjectionMatrix(), inverse))
        return Vector3f::zero;
    const Vector3f ndc(2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f, 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f);
    float x = inverse.Get(0, 0) * ndc.x + inverse.Get(0, 1) * ndc.y + inverse.Get(0, 2) * ndc.z + inverse.Get(0, 3);
    float y = inverse.Get(1, 0) * ndc.x + inverse.Get(1, 1) * ndc.y + inverse.Get(1, 2) * ndc.z + inverse.Get(1, 3);
    const float w = inverse.Get(3, 0) * ndc.x + inverse.Get(3, 1) * ndc.y + inverse.Get(3, 2) * ndc.z + inverse.Get(3, 3);
    const float inverseW = std::fabs(w) <= 0.0000001f ? 0.0f : 1.0f / w;
    return Vector3f(x * inverseW, y * inverseW, point.z);
}

float Camera::GetFrustumWidthAtFarPlane() const
{
    const Rectf r = GetPixelRectFloat();
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

CameraRenderingParams Camera::GetRenderingParams() const
{
    return {GetWorldToCameraMatrix(), GetProjectionMatrix(), GetPosition()};
}

void Camera::SetupShaderGlobals(const CameraRenderingParams& params) const
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    static const CameraBuiltins builtins{};

    SetBuiltinVector(values, builtins.worldSpaceCameraPos,
                     {params.worldPosition.x, params.worldPosition.y, params.worldPosition.z, 0.0f});
    const Matrix4x4f worldToCamera = FlipZ() * params.worldToCamera;
    Matrix4x4f cameraToWorld;
    InvertAffineMatrix(worldToCamera, cameraToWorld);
    SetBuiltinMatrix(values, builtins.worldToCamera, worldToCamera);
    SetBuiltinMatrix(values, builtins.cameraToWorld, cameraToWorld);

    SetDeviceCameraClipPlanes(device);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    SetBuiltinVector(values, builtins.projectionParams,
                     {device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane,
                      farPlane != 0.0f ? 1.0f / farPlane : 1.0f});

    const Rectf pixels = GetPixelRectFloat();
    SetBuiltinVector(values, builtins.screenParams,
                     {pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height});

    const float farOverNear = farPlane * (nearPlane != 0.0f ? 1.0f / nearPlane : 1.0f);
    SetBuiltinVector(values, builtins.zBufferParams,
                     {1.0f - farOverNear, farOverNear, (1.0f - farOverNear) / farPlane, farOverNear / farPlane});

    const Matrix4x4f& projection = params.projection;
    const bool orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                              projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    SetBuiltinVector(values, builtins.orthoParams,
                     {m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f});

    SetBuiltinMatrix(values, builtins.projection, projection);
    SetBuiltinMatrix(values, builtins.inverseProjection, m_InverseProjection.Inverse(projection));
}
