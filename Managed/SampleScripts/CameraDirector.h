#pragma once
// A sample script on the lit scene's main camera. In Start it renders the on-screen (overview)
// camera once into a temporary render texture cleared to `clearColor` and prints a pixel of it
// read back, leaves that clear colour on the overview camera, turns the light named "Sun" to
// `sunColor` and starts counting Camera.onPreRender calls; each Update prints the count so far and
// where Camera.main puts `watchedPoint` on its screen.
#include <cmath>
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Light.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"

namespace SampleScripts
{
class CameraDirector : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kProbeSide = 16;

    TovraEngine::Color clearColor;
    TovraEngine::Color sunColor;
    TovraEngine::Vector3 watchedPoint;
    int32_t updates;
    static inline int32_t s_PreRenderCalls = 0;

    static void CountPreRender(TovraEngine::Camera*) { ++s_PreRenderCalls; }

    void Start()
    {
        using namespace TovraEngine;
        Camera* overview = nullptr;
        auto* cameras = qorvax::NewArray<Camera*>(Camera::get_allCamerasCount());
        const int32_t count = Camera::GetAllCameras(cameras);
        for (int32_t i = 0; i < count && overview == nullptr; ++i)
            if (!Object::op_Implicit((*cameras)[i]->get_targetTexture())) overview = (*cameras)[i];
        if (overview == nullptr)
        {
            std::printf("CameraDirector: no on-screen camera among %d\n", count);
            std::fflush(stdout);
            return;
        }
        overview->set_backgroundColor(clearColor);
        overview->set_clearFlags(CameraClearFlags::SolidColor);
        PrintRenderedPixel(*overview);

        for (Light* light : *Object::FindObjectsOfType<Light>())
            if (qorvax::StringToUTF8(light->get_name()) == "Sun") light->set_color(sunColor);

        auto* counter = static_cast<CameraCallback*>(
            qorvax::DelegateCreate(qorvax::ClassOf<CameraCallback>(), nullptr,
                                   qorvax::ClassOf<CameraDirector>()->GetMethod("CountPreRender")));
        Camera::s_OnPreRender =
            static_cast<CameraCallback*>(qorvax::DelegateCombine(Camera::s_OnPreRender, counter));
    }

    void Update()
    {
        ++updates;
        TovraEngine::Camera* main = TovraEngine::Camera::get_main();
        if (!TovraEngine::Object::op_Implicit(main)) return;
        const TovraEngine::Vector3 screen = main->WorldToScreenPoint(watchedPoint);
        std::printf(
            "CameraDirector: frame %d onPreRender calls %d, watched point on screen (%.4f, %.4f, %.4f)\n",
            updates, s_PreRenderCalls, screen.x, screen.y, screen.z);
        std::fflush(stdout);
    }

    QORVAX_CLASS(CameraDirector, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "CameraDirector")
    {
        c.Field("clearColor", &CameraDirector::clearColor);
        c.Field("sunColor", &CameraDirector::sunColor);
        c.Field("watchedPoint", &CameraDirector::watchedPoint);
        c.Field("updates", &CameraDirector::updates, qorvax::kFieldPrivate);
        c.StaticField("s_PreRenderCalls", &CameraDirector::s_PreRenderCalls);
        c.Method("CountPreRender", &CameraDirector::CountPreRender);
        c.Method("Start", &CameraDirector::Start);
        c.Method("Update", &CameraDirector::Update);
    }

private:
    // The camera rendered on request into a small temporary target; the pixel at the top centre
    // sees nothing of the scene, only the clear colour.
    static void PrintRenderedPixel(TovraEngine::Camera& camera)
    {
        using namespace TovraEngine;
        RenderTexture* probe =
            RenderTexture::GetTemporary(kProbeSide, kProbeSide, 16, RenderTextureFormat::ARGB32);
        camera.set_targetTexture(probe);
        camera.Render();
        camera.set_targetTexture(nullptr);
        RenderTexture* previous = RenderTexture::get_active();
        RenderTexture::set_active(probe);
        auto* readBack = qorvax::New<Texture2D>(kProbeSide, kProbeSide, TextureFormat::ARGB32, false);
        readBack->ReadPixels(Rect{0.0f, 0.0f, float(kProbeSide), float(kProbeSide)}, 0, 0);
        RenderTexture::set_active(previous);
        RenderTexture::ReleaseTemporary(probe);
        const Color c = readBack->GetPixel(kProbeSide / 2, kProbeSide - 1);
        std::printf("CameraDirector: rendered (%d, %d) = %ld %ld %ld\n", kProbeSide / 2, kProbeSide - 1,
                    std::lround(c.r * 255.0f), std::lround(c.g * 255.0f), std::lround(c.b * 255.0f));
        std::fflush(stdout);
    }
};
} // namespace SampleScripts
