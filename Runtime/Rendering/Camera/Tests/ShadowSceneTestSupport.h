#pragma once
// The shadow scene the forward and the deferred device tests draw: a ground that only receives, one
// light with full-strength shadows, a camera looking down at the ground, and where on the ground
// and how brightly that light falls, worked out from the geometry.
#include <algorithm>
#include <cmath>

#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Camera/Tests/ExpectedShading.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Settings/QualitySettings.h"

inline constexpr ShadedColor kShadowGroundAlbedo{0.7, 0.7, 0.7};
inline const ColorRGBAf kShadowLightColor(0.8f, 0.75f, 0.6f, 1.0f);

// Quality settings back to their defaults but for hard and soft shadows out to `distance` in
// `cascades`, four pixel lights and the highest map resolution.
inline void ResetToShadowQuality(QualitySettings& quality, int projection, float distance, int cascades)
{
    quality.Reset();
    QualitySetting& level = const_cast<QualitySetting&>(quality.GetCurrent());
    level.shadows = 2;
    level.shadowProjection = projection;
    level.shadowDistance = distance;
    level.shadowCascades = cascades;
    level.pixelLightCount = 4;
    level.shadowResolution = 3;
}

// A 30 by 40 ground in the y = 0 plane, from z = -10 to 30. It only receives: its own depth in the
// map would ask for a slope bias the tests have no need of.
inline MeshRenderer* MakeShadowReceivingGround(CameraSceneFixture& scene, Shader* lambert)
{
    const Vector3f corners[4] = {Vector3f(-15, 0, -10), Vector3f(-15, 0, 30), Vector3f(15, 0, 30),
                                 Vector3f(15, 0, -10)};
    const ColorRGBAf albedo(float(kShadowGroundAlbedo.r), float(kShadowGroundAlbedo.g), float(kShadowGroundAlbedo.b),
                            1.0f);
    MeshRenderer* ground = scene.MakeMeshObject(scene.MakeQuadMesh(corners, Vector3f(0, 1, 0)),
                                                scene.MakeColorMaterial(lambert, albedo), Vector3f(0, 0, 0));
    ground->m_CastShadows = 0;
    return ground;
}

// Whether a point of the y = 0 plane lies on that ground at least `margin` from its edges.
inline bool OnShadowReceivingGround(const Vector3f& p, float margin)
{
    return std::fabs(p.x) <= 15.0f - margin && p.z >= -10.0f + margin && p.z <= 30.0f - margin;
}

// A light of kShadowLightColor with full-strength shadows of `shadowType` (1 hard, 2 soft); a spot
// opens 100 degrees.
inline Light* MakeShadowedSceneLight(CameraSceneFixture& scene, int type, const Vector3f& position,
                                     const Quaternionf& rotation, float range, int shadowType = 1)
{
    Light* light = scene.MakeSceneLight(type, position, rotation, kShadowLightColor, range);
    SharedLightData& data = light->GetWritableLightData();
    data.m_Shadows.m_Type = shadowType;
    data.m_Shadows.m_Strength = 1.0f;
    data.m_SpotAngle = 100.0f;
    light->RefreshLight();
    return light;
}

// Above and before the ground, looking 30 degrees down along +z, clearing `target` to black.
inline Camera* MakeShadowSceneCamera(CameraSceneFixture& scene, RenderTexture* target)
{
    Camera* camera = scene.MakeSceneCamera(Vector3f(0, 4.5f, -3.0f), SceneAxisAngle(Vector3f(1, 0, 0), 30.0f));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    return camera;
}

// Where the light throws the shadow of a point above the ground: along its direction, or away from
// its position.
inline Vector3f ShadowOnGround(const Light& light, const Vector3f& p)
{
    const SharedLightData& data = light.GetLightData();
    if (data.m_Type == kLightDirectional)
    {
        const Vector3f forward = data.m_LocalToWorld.GetAxisZ();
        return p + forward * (-p.y / forward.y);
    }
    const Vector3f position = data.m_LocalToWorld.GetPosition();
    return position + (p - position) * (position.y / (position.y - p.y));
}

// The Lambert factor of the light at a ground point: the cosine to the light, for a point or spot
// light times the falloff over `range`.
inline double GroundLightTerm(const Light& light, float range, const Vector3f& p)
{
    const SharedLightData& data = light.GetLightData();
    if (data.m_Type == kLightDirectional)
        return std::max(0.0f, -data.m_LocalToWorld.GetAxisZ().y);
    const Vector3f toLight = data.m_LocalToWorld.GetPosition() - p;
    return std::max(0.0f, Normalize(toLight).y) * ExpectedPointAttenuation(SqrMagnitude(toLight), range);
}
