#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Kits/PhysicsKit/PxCloth.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

// The lit scene's skinned strip carries a stored cloth with its top row fixed and its bottom row
// free: after 60 frames of the player loop the camera's target shows the strip where the kit's
// particles are.
namespace
{
using namespace pixel_check;

const int kClothFrames = 60;
Cloth* gCloth = nullptr;

template <class T>
T* FirstOfClass(int classID, const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(classID, objects, 0);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name) return static_cast<T*>(object);
    return nullptr;
}

// Where a point of the strip's plane falls on the camera's target (x right, y up, in pixels).
struct TargetCamera
{
    V position = FromLayout(lit_scene::kCameraPosition);
    double tanHalf = std::tan(lit_scene::kFieldOfView * kPi / 360.0);
    double aspect = double(lit_scene::kTargetWidth) / lit_scene::kTargetHeight;

    void PixelOf(V world, int& x, int& y) const
    {
        const V v = world - position;
        x = int(std::floor((v.x / v.z / (tanHalf * aspect) + 1.0) * 0.5 * lit_scene::kTargetWidth));
        y = int(std::floor((v.y / v.z / tanHalf + 1.0) * 0.5 * lit_scene::kTargetHeight));
    }
    // The point of the plane z = depth seen through the pixel's centre.
    V PointOnPlane(int x, int y, double depth) const
    {
        const double nx = 2.0 * (x + 0.5) / lit_scene::kTargetWidth - 1.0;
        const double ny = 2.0 * (y + 0.5) / lit_scene::kTargetHeight - 1.0;
        const V ray{nx * tanHalf * aspect, ny * tanHalf, 1.0};
        return position + ray * ((depth - position.z) / ray.z);
    }
};

// Frame 1: the strip's stored cloth has built its kit cloth. The last frame: the particles, the
// renderer's bounds and the target's pixels.
bool ClothAfterFrame(int frame)
{
    if (frame == 1)
    {
        dynamic_array<Object*> cloths(kMemTempAlloc);
        Object::CollectObjectsOfClass(Cloth::kClassID, cloths, 0);
        gCloth = cloths.size() == 1 ? static_cast<Cloth*>(cloths[0]) : nullptr;
        CheckLine("cloth %s", gCloth != nullptr && gCloth->GetKitCloth() != nullptr ? "built" : "missing");
        return gCloth == nullptr || gCloth->GetKitCloth() == nullptr;
    }
    if (frame < 1 + kClothFrames) return false;

    auto* renderer = static_cast<SkinnedMeshRenderer*>(
        gCloth->GetGameObject().QueryComponentExactClassID(SkinnedMeshRenderer::kClassID));
    physkit::PxCloth& kit = *gCloth->GetKitCloth();
    const physkit::PxTransform pose = kit.getGlobalPose();
    V world[4];
    const AABB bounds = renderer->GetStoredAABB();
    physkit::PxClothParticleData* data = kit.lockParticleData();
    for (int i = 0; i < 4; ++i)
    {
        const physkit::PxVec3 local = data->particles[i].pos;
        const physkit::PxVec3 w = pose.transform(local);
        world[i] = {w.x, w.y, w.z};
        const Vector3f p(local.x, local.y, local.z);
        const Vector3f lo = bounds.GetMin() - Vector3f(1e-4f, 1e-4f, 1e-4f);
        const Vector3f hi = bounds.GetMax() + Vector3f(1e-4f, 1e-4f, 1e-4f);
        if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z)
            CheckLine("particle %d outside the renderer's bounds", i);
    }
    data->unlock();
    using namespace lit_scene;
    const double top = kStripCorner.y + kStripLift + kStripHeight;
    CheckLine("top row %s", std::fabs(world[2].y - top) < 1e-5 && std::fabs(world[3].y - top) < 1e-5 ? "fixed" : "moved");
    // The free row hangs straight under the fixed one by the strip's own height.
    for (int i = 0; i < 2; ++i)
        CheckLine("particle %d hangs %.3f below, %.3f across", i, world[3 - i].y - world[i].y,
                  std::fabs(world[3 - i].x - world[i].x));

    RenderTexture* target = FirstOfClass<RenderTexture>(RenderTexture::kClassID, kTargetName);
    Image image(kTargetWidth, kTargetHeight, kTexFormatRGBA32);
    RenderTexture* previous = RenderTexture::GetActive();
    const bool read = target != nullptr && RenderTexture::SetActive(target) &&
                      GetGfxDevice().ReadbackImage(image, 0, 0, kTargetWidth, kTargetHeight, 0, 0);
    RenderTexture::SetActive(previous);
    if (!read)
    {
        CheckLine("target not read");
        return true;
    }
    auto pixel = [&image](int x, int y) {
        const uint8_t* p = image.GetRowPtr(y) + x * 4;
        return C{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    };
    const LambertLights lights{FromLayout(kAmbient), SunDirection(kSunPitch, kSunYaw), FromLayout(kSunColor),
                               FromLayout(kLampPosition), FromLayout(kLampColor), kLampRange};
    const TargetCamera camera;
    int matched = 0, probed = 0;
    // Inside the simulated strip, away from its edges: the strip lit at the point seen.
    for (double s : {0.25, 0.5, 0.75})
        for (double t : {0.25, 0.5, 0.75})
        {
            const V bottom = world[0] + (world[1] - world[0]) * s, upper = world[3] + (world[2] - world[3]) * s;
            int x = 0, y = 0;
            camera.PixelOf(bottom + (upper - bottom) * t, x, y);
            const C expected = lights.Shade(FromLayout(kStripColor), camera.PointOnPlane(x, y, kStripCorner.z), {0, 0, -1});
            const C actual = pixel(x, y);
            ++probed;
            if (std::fabs(actual.r - expected.r) <= 3 / 255.0 && std::fabs(actual.g - expected.g) <= 3 / 255.0 &&
                std::fabs(actual.b - expected.b) <= 3 / 255.0)
                ++matched;
            else
                CheckLine("pixel %d,%d is %.0f %.0f %.0f, expected %.0f %.0f %.0f", x, y, actual.r * 255, actual.g * 255,
                          actual.b * 255, expected.r * 255, expected.g * 255, expected.b * 255);
        }
    CheckLine("strip pixels %d of %d", matched, probed);
    // Where the skinned strip's lower half would be drawn, the cloth has left: no strip colour.
    int x = 0, y = 0;
    camera.PixelOf(FromLayout(kStripCorner) + V{kStripWidth * 0.5, 0.2, 0}, x, y);
    const C left = pixel(x, y);
    const C strip = lights.Shade(FromLayout(kStripColor), camera.PointOnPlane(x, y, kStripCorner.z), {0, 0, -1});
    CheckLine("skinned place %s", std::fabs(left.r - strip.r) + std::fabs(left.g - strip.g) + std::fabs(left.b - strip.b) > 0.1
                                      ? "left"
                                      : "still drawn");
    return true;
}
const PlayerCheckRegistrar gClothCheck({"cloth-strip", nullptr, &ClothAfterFrame});
} // namespace

TEST(ClothRunTest, StripHangsFromItsFixedRowWhereItsParticlesAre)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.litScene = options.clothStrip = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("cloth-strip");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    char hang[96];
    std::snprintf(hang, sizeof(hang), "hangs %.3f below, %.3f across", double(lit_scene::kStripHeight), 0.0);
    EXPECT_EQ(run.checks, (std::vector<std::string>{"cloth built", "top row fixed", std::string("particle 0 ") + hang,
                                                    std::string("particle 1 ") + hang, "strip pixels 9 of 9",
                                                    "skinned place left"}))
        << run.output;
}
