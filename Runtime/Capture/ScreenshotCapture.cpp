#include "Runtime/Capture/ScreenshotCapture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/Capture/ScreenshotServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Support/GLTextureSettings.h"
#include "Runtime/Threads/MainThread.h"
#include "Runtime/Threads/ScreenshotWriterThread.h"

namespace
{
// The largest texture side a device takes; also bounds a super-size capture's memory.
const int kMaxScreenshotSide = 16384;

struct ScreenshotRequest
{
    std::string path; // empty: none pending
    int superSize = 0;
};

// Handed to the writer thread, which owns and frees it.
struct ScreenshotJob
{
    std::string path;
    std::unique_ptr<Image> image;
};

ScreenshotRequest s_Pending;

struct SavedCamera
{
    int instanceID;
    ScreenshotCamera camera;
};

struct SavedTexture
{
    int instanceID;
    float mipMapBias;
};

void* ScreenshotWriterMain(void* record)
{
    std::unique_ptr<ScreenshotJob> job(static_cast<ScreenshotJob*>(record));
    Image& image = *job->image;
    image.ReformatImageIfChanged(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
    if (!WriteImageToPNGFile(image, job->path.c_str())) ErrorString("Failed to store screen shot");
    return nullptr;
}

bool ReadBackBuffer(const RectT<int>& rect, Image& image)
{
    // The present captures on the thread executing the device (a render worker's): it reads there.
    return GetGfxDeviceOfThisThread().CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, image.GetImageData());
}

// One frame's rendering of the display, as the player loop does it, without the present.
void RenderDisplayZero()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.CanvasUpdateCameraSpaceTransforms) hooks.CanvasUpdateCameraSpaceTransforms();
    if (hooks.CanvasWillRenderAndBatch) hooks.CanvasWillRenderAndBatch();
    if (hooks.CanvasScheduleCameraSpace) hooks.CanvasScheduleCameraSpace();
    if (PlayerLoopServices& services = GetPlayerLoopServices(); services.renderCameras)
        services.renderCameras(0);
    GfxDevice& device = GetGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    if (hooks.GUIRepaint) hooks.GUIRepaint(0);
    device.SetSRGBWrite(sRGBWrite);
    if (hooks.CanvasRenderOverlays) hooks.CanvasRenderOverlays(0);
}

// Renders the screen superSize² times, each time with the cameras shifted by a fraction of a
// pixel, and interleaves the tiles into one image superSize times the screen's size. Textures
// are sharpened to match the finer sampling and anisotropy is raised meanwhile; everything is
// put back afterwards, skipping cameras and textures that went away.
std::unique_ptr<Image> CaptureSuperSized(const RectT<int>& rect, int superSize)
{
    ScreenshotServices& services = GetScreenshotServices();
    GfxDevice& device = GetGfxDevice();
    std::unique_ptr<Image> result(
        new Image(rect.width * superSize, rect.height * superSize, kTexFormatRGBA32));
    Image tile(rect.width, rect.height, kTexFormatRGBA32);
    const bool sRGBWrite = device.GetSRGBWrite();

    std::vector<int> ids;
    std::vector<SavedCamera> cameras;
    if (services.getOnScreenCameras && services.getCamera) services.getOnScreenCameras(ids);
    for (int id : ids)
    {
        SavedCamera saved{id, {}};
        if (services.getCamera(id, saved.camera)) cameras.push_back(saved);
    }

    ids.clear();
    std::vector<SavedTexture> textures;
    if (services.getLoadedTextures && services.getTexture && services.setTextureMipMapBias)
        services.getLoadedTextures(ids);
    const float biasShift = -1.0f - std::log2(float(superSize));
    for (int id : ids)
    {
        ScreenshotTexture texture;
        if (!services.getTexture(id, texture)) continue;
        textures.push_back({id, texture.mipMapBias});
        const bool sharpen = texture.hasMipMaps && texture.dimension == 2;
        services.setTextureMipMapBias(id, sharpen ? texture.mipMapBias + biasShift : texture.mipMapBias);
    }

    int32_t minAniso = 0, maxAniso = 0;
    GetGlobalAnisoLimits(minAniso, maxAniso);
    SetGlobalAnisoLimits(16, 16);

    bool ok = true;
    const int bytesPerPixel = GetBytesFromTextureFormat(kTexFormatRGBA32);
    for (int row = 0; ok && row < superSize; ++row)
    {
        for (int column = 0; ok && column < superSize; ++column)
        {
            for (const SavedCamera& saved : cameras)
            {
                ScreenshotCamera camera;
                if (!services.getCamera(saved.instanceID, camera)) continue;
                // Each tile shifts the projection the camera had at the start, so the shifts
                // never add up from one tile to the next.
                Matrix4x4f projection = saved.camera.projection;
                const float xOffset = (float(column) / superSize - 0.5f) / (camera.targetWidth / 2.0f);
                const float yOffset = (float(row) / superSize - 0.5f) / (camera.targetHeight / 2.0f);
                if (camera.orthographic)
                {
                    projection.Get(0, 3) -= xOffset;
                    projection.Get(1, 3) -= yOffset;
                }
                else
                {
                    projection.Get(0, 2) += xOffset;
                    projection.Get(1, 2) += yOffset;
                }
                if (services.setCameraProjection) services.setCameraProjection(saved.instanceID, projection);
            }

            RenderDisplayZero();
            if (!ReadBackBuffer(rect, tile))
            {
                ok = false;
                break;
            }
            for (int r = 0; r < rect.height; ++r)
            {
                const uint8_t* source = tile.GetImageData() + size_t(r) * tile.GetRowBytes();
                uint8_t* destination = result->GetImageData() +
                                       size_t(r * superSize + row) * result->GetRowBytes() +
                                       size_t(column) * bytesPerPixel;
                for (int c = 0; c < rect.width; ++c)
                {
                    memcpy(destination, source, bytesPerPixel);
                    source += bytesPerPixel;
                    destination += size_t(superSize) * bytesPerPixel;
                }
            }
        }
    }

    SetGlobalAnisoLimits(minAniso, maxAniso);
    for (const SavedTexture& saved : textures)
    {
        ScreenshotTexture texture;
        if (services.getTexture(saved.instanceID, texture))
            services.setTextureMipMapBias(saved.instanceID, saved.mipMapBias);
    }
    for (const SavedCamera& saved : cameras)
    {
        ScreenshotCamera camera;
        if (services.getCamera(saved.instanceID, camera) && services.restoreCamera)
            services.restoreCamera(saved.instanceID, saved.camera.viewport);
    }
    device.SetSRGBWrite(sRGBWrite);
    if (!ok) result.reset();
    return result;
}

std::unique_ptr<Image> CaptureScreen(int superSize)
{
    PlayerLoopServices& loop = GetPlayerLoopServices();
    if (!HasGfxDevice() || !loop.getScreenWidth || !loop.getScreenHeight) return nullptr;
    RectT<int> rect(0, 0, loop.getScreenWidth(), loop.getScreenHeight());
    if (ScreenshotServices& services = GetScreenshotServices(); services.adjustRectForDevice)
        rect = services.adjustRectForDevice(rect);

    const int factor = superSize < 2 ? 1 : superSize;
    if (rect.width < 1 || rect.height < 1 || rect.width > kMaxScreenshotSide / factor ||
        rect.height > kMaxScreenshotSide / factor)
    {
        ErrorString(FormatString("A screen shot of %dx%d pixels at super-size %d is too large", rect.width,
                                 rect.height, superSize));
        return nullptr;
    }
    // Only the main thread renders the tiles; behind a render thread the present captures on the
    // worker.
    if (factor >= 2 && !CurrentThreadIsMainThread())
        WarningString("A super-size screen shot is taken at the screen's size while a render thread draws");
    else if (factor >= 2)
        return CaptureSuperSized(rect, factor);

    std::unique_ptr<Image> image(new Image(rect.width, rect.height, kTexFormatRGBA32));
    if (!ReadBackBuffer(rect, *image)) image.reset();
    return image;
}
} // namespace

void RequestScreenshot(const std::string& path, int superSize)
{
    s_Pending.path = path;
    s_Pending.superSize = superSize;
}

bool IsScreenshotPending()
{
    return !s_Pending.path.empty();
}

void CapturePendingScreenshot()
{
    if (!IsScreenshotPending()) return;
    ScreenshotRequest request;
    std::swap(request, s_Pending);

    std::unique_ptr<Image> image = CaptureScreen(request.superSize);
    if (!image)
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    ScreenshotJob* job = new ScreenshotJob{request.path, std::move(image)};
    StartScreenshotWrite(ScreenshotWriterMain, job);
}

void WaitForScreenshotWriter()
{
    JoinScreenshotWriterThread();
}
