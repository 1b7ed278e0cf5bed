#pragma once
// The lit scene the forward and the deferred device tests draw: a ground, three upright quads (the
// right one turned 30 degrees about y), a sun shining down, forward and to the right, and a point
// light before the quads, all seen by a camera before them.
#include <vector>

#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Camera/Tests/ExpectedShading.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"

struct LitQuadsScene
{
    // A flat surface of the scene and the points of it (world space) whose pixels are looked at.
    struct Surface
    {
        const char* name;
        ShadedColor albedo;
        Vector3f planePoint;
        Vector3f normal;
        std::vector<Vector3f> probes;
    };

    static constexpr float kPointRange = 5.0f;
    static inline const Vector3f kPointPosition{-1.0f, 1.6f, -1.6f};
    static inline const Vector3f kCameraPosition{0.0f, 1.5f, -8.0f};
    static inline const ColorRGBAf kSunColor{0.9f, 0.85f, 0.7f, 1.0f};
    static inline const ColorRGBAf kPointColor{0.5f, 0.4f, 0.3f, 1.0f};

    // The upright quads' mesh, for more of them.
    Mesh* quad = nullptr;
    Light* sun = nullptr;
    Light* point = nullptr;
    Vector3f toSun;
    // Ground, red, green and blue quads, in that order.
    std::vector<Surface> surfaces;
};

// The scene's objects in `lambert`, the green quad on `greenLayer`; with `oneQuadMaterial` the three
// quads share the red quad's material (and albedo), so that their draws follow one another.
inline LitQuadsScene MakeLitQuadsScene(CameraSceneFixture& scene, Shader* lambert, int greenLayer = 0,
                                       bool oneQuadMaterial = false)
{
    LitQuadsScene made;
    const Vector3f groundCorners[4] = {Vector3f(-12, 0, -10), Vector3f(-12, 0, 25), Vector3f(12, 0, 25),
                                       Vector3f(12, 0, -10)};
    Mesh* ground = scene.MakeQuadMesh(groundCorners, Vector3f(0, 1, 0));
    made.quad = scene.MakeFacingQuad(1.6f, 1.6f);
    const ShadedColor groundAlbedo{0.6, 0.6, 0.6}, redAlbedo{0.8, 0.3, 0.3};
    const ShadedColor greenAlbedo = oneQuadMaterial ? redAlbedo : ShadedColor{0.3, 0.8, 0.35};
    const ShadedColor blueAlbedo = oneQuadMaterial ? redAlbedo : ShadedColor{0.3, 0.4, 0.9};
    auto material = [&](const ShadedColor& c) {
        return scene.MakeColorMaterial(lambert, ColorRGBAf(float(c.r), float(c.g), float(c.b), 1.0f));
    };
    scene.MakeMeshObject(ground, material(groundAlbedo), Vector3f(0, 0, 0));
    Material* red = material(redAlbedo);
    scene.MakeMeshObject(made.quad, red, Vector3f(-2.4f, 1.4f, 0.0f));
    scene.MakeMeshObject(made.quad, oneQuadMaterial ? red : material(greenAlbedo), Vector3f(0.0f, 1.4f, 1.0f),
                         Quaternionf(), greenLayer);
    const Quaternionf turned = SceneAxisAngle(Vector3f(0, 1, 0), 30.0f);
    scene.MakeMeshObject(made.quad, oneQuadMaterial ? red : material(blueAlbedo), Vector3f(2.4f, 1.4f, 0.0f), turned);

    const Quaternionf down = SceneAxisAngle(Vector3f(1, 0, 0), 50.0f) * SceneAxisAngle(Vector3f(0, 1, 0), -20.0f);
    made.sun = scene.MakeSceneLight(kLightDirectional, Vector3f(0, 5, 0), down, LitQuadsScene::kSunColor);
    made.point = scene.MakeSceneLight(kLightPoint, LitQuadsScene::kPointPosition, Quaternionf(),
                                      LitQuadsScene::kPointColor, LitQuadsScene::kPointRange);
    made.toSun = -made.sun->GetLightData().m_LocalToWorld.GetAxisZ();

    made.surfaces = {
        {"ground", groundAlbedo, Vector3f(0, 0, 0), Vector3f(0, 1, 0),
         {Vector3f(-3, 0, -2), Vector3f(0, 0, -3.5f), Vector3f(3, 0, -2)}},
        {"red", redAlbedo, Vector3f(-2.4f, 1.4f, 0), Vector3f(0, 0, -1),
         {Vector3f(-2.4f, 1.4f, 0), Vector3f(-2.9f, 1.0f, 0), Vector3f(-1.9f, 1.9f, 0)}},
        {"green", greenAlbedo, Vector3f(0, 1.4f, 1.0f), Vector3f(0, 0, -1),
         {Vector3f(0.5f, 1.6f, 1.0f), Vector3f(-0.5f, 0.9f, 1.0f)}},
        {"blue", blueAlbedo, Vector3f(2.4f, 1.4f, 0), RotateVectorByQuat(turned, Vector3f(0, 0, -1)),
         {Vector3f(2.4f, 1.4f, 0), Vector3f(2.4f, 1.0f, 0) + RotateVectorByQuat(turned, Vector3f(0.4f, 0, 0))}},
    };
    return made;
}
