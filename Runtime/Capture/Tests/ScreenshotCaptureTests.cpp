#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Capture/ScreenshotServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Support/GLTextureSettings.h"

namespace
{
const int kScreenWidth = 4;
const int kScreenHeight = 3;

std::mutex s_LogMutex;
std::string s_Log;

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof(buffer), format, args);
    std::lock_guard<std::mutex> lock(s_LogMutex);
    s_Log += buffer;
    return 0;
}

std::string TakeLog()
{
    std::lock_guard<std::mutex> lock(s_LogMutex);
    std::string log;
    log.swap(s_Log);
    return log;
}

int ScreenWidth()
{
    return kScreenWidth;
}

int ScreenHeight()
{
    return kScreenHeight;
}

struct DecodedPNG
{
    int width = 0;
    int height = 0;
    bool hasAlpha = true;
    std::vector<uint8_t> rgb; // rows top first
};

bool DecodePNG(const std::string& path, DecodedPNG& out)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    out.width = int(image.width);
    out.height = int(image.height);
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Everything the capture touches: the recording device, the screen, cameras, textures and the
// frame hooks, with a record of what happened.
struct Scene
{
    RecordingGfxDevice device;
    std::map<int, ScreenshotCamera> cameras;
    std::map<int, ScreenshotTexture> textures;
    std::vector<std::string> events;
    int restoredCameras = 0;
    int destroyCameraOnRender = 0;
    int superSize = 1;
};
Scene* s_Scene = nullptr;

void GetCameras(std::vector<int>& ids)
{
    for (auto& camera : s_Scene->cameras)
        ids.push_back(camera.first);
}

bool GetCamera(int id, ScreenshotCamera& camera)
{
    auto it = s_Scene->cameras.find(id);
    if (it == s_Scene->cameras.end()) return false;
    camera = it->second;
    return true;
}

void SetCameraProjection(int id, const Matrix4x4f& projection)
{
    s_Scene->cameras[id].projection = projection;
}

void RestoreCamera(int id, const Rectf& viewport)
{
    s_Scene->cameras[id].viewport = viewport;
    s_Scene->cameras[id].projection = Matrix4x4f();
    ++s_Scene->restoredCameras;
}

void GetTextures(std::vector<int>& ids)
{
    for (auto& texture : s_Scene->textures)
        ids.push_back(texture.first);
}

bool GetTexture(int id, ScreenshotTexture& texture)
{
    auto it = s_Scene->textures.find(id);
    if (it == s_Scene->textures.end()) return false;
    texture = it->second;
    return true;
}

void SetTextureBias(int id, float bias)
{
    s_Scene->textures[id].mipMapBias = bias;
}

// Renders a back buffer whose pixel (c, r) holds (c, r, N, L) of the tile the camera 1 shift
// asks for: the tile is read back from the projection the capture set.
void RenderCameras(int display)
{
    Scene& scene = *s_Scene;
    int32_t minAniso = 0, maxAniso = 0;
    GetGlobalAnisoLimits(minAniso, maxAniso);
    scene.events.push_back("render " + std::to_string(display) + " aniso " + std::to_string(minAniso) + "-" +
                           std::to_string(maxAniso) + " bias " +
                           std::to_string(int(scene.textures.count(7) ? scene.textures[7].mipMapBias : 99)));
    int column = 0, row = 0;
    if (scene.cameras.count(1))
    {
        const ScreenshotCamera& camera = scene.cameras[1];
        const float xOffset = camera.projection.Get(0, 2);
        const float yOffset = camera.projection.Get(1, 2);
        column = int(std::lround((xOffset * (camera.targetWidth / 2.0f) + 0.5f) * scene.superSize));
        row = int(std::lround((yOffset * (camera.targetHeight / 2.0f) + 0.5f) * scene.superSize));
    }
    std::vector<uint8_t> pixels;
    for (int r = 0; r < kScreenHeight; ++r)
        for (int c = 0; c < kScreenWidth; ++c)
            pixels.insert(pixels.end(), {uint8_t(c), uint8_t(r), uint8_t(column), uint8_t(row)});
    scene.device.SetBackBuffer(kScreenWidth, kScreenHeight, pixels);
    if (scene.destroyCameraOnRender != 0) scene.cameras.erase(scene.destroyCameraOnRender);
}

void GUIRepaint(int display)
{
    s_Scene->events.push_back("gui " + std::to_string(display) +
                              (GetGfxDevice().GetSRGBWrite() ? " srgb" : ""));
}

void CanvasOverlays(int display)
{
    s_Scene->events.push_back("overlays " + std::to_string(display) +
                              (GetGfxDevice().GetSRGBWrite() ? " srgb" : ""));
}

class ScreenshotCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-shot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        s_Scene = &m_Scene;
        SetGfxDevice(&m_Scene.device);
        m_SavedLoop = GetPlayerLoopServices();
        m_SavedHooks = GetPlayerLoopCallbacks();
        PlayerLoopServices& loop = GetPlayerLoopServices();
        loop.getScreenWidth = ScreenWidth;
        loop.getScreenHeight = ScreenHeight;
        loop.renderCameras = RenderCameras;
        PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
        hooks.CanvasUpdateCameraSpaceTransforms = [] { s_Scene->events.push_back("camera space"); };
        hooks.CanvasWillRenderAndBatch = [] { s_Scene->events.push_back("batch"); };
        hooks.CanvasScheduleCameraSpace = [] { s_Scene->events.push_back("schedule"); };
        hooks.GUIRepaint = GUIRepaint;
        hooks.CanvasRenderOverlays = CanvasOverlays;
        ScreenshotServices& services = GetScreenshotServices();
        services.getOnScreenCameras = GetCameras;
        services.getCamera = GetCamera;
        services.setCameraProjection = SetCameraProjection;
        services.restoreCamera = RestoreCamera;
        services.getLoadedTextures = GetTextures;
        services.getTexture = GetTexture;
        services.setTextureMipMapBias = SetTextureBias;
        SetConsoleCallback(CaptureConsole);
        TakeLog();
    }
    void TearDown() override
    {
        WaitForScreenshotWriter();
        SetConsoleCallback(nullptr);
        GetScreenshotServices() = ScreenshotServices();
        GetPlayerLoopServices() = m_SavedLoop;
        GetPlayerLoopCallbacks() = m_SavedHooks;
        SetGfxDevice(nullptr);
        s_Scene = nullptr;
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // A back buffer whose pixel (c, r) is (10c, 20r + 1, 7, 128), rows bottom first.
    void FillBackBuffer()
    {
        std::vector<uint8_t> pixels;
        for (int r = 0; r < kScreenHeight; ++r)
            for (int c = 0; c < kScreenWidth; ++c)
                pixels.insert(pixels.end(), {uint8_t(10 * c), uint8_t(20 * r + 1), 7, 128});
        m_Scene.device.SetBackBuffer(kScreenWidth, kScreenHeight, pixels);
    }

    std::string Capture(int superSize)
    {
        const std::string path = m_Folder + "/shot" + std::to_string(superSize) + ".png";
        m_Scene.superSize = superSize;
        RequestScreenshot(path, superSize);
        EXPECT_TRUE(IsScreenshotPending());
        CapturePendingScreenshot();
        EXPECT_FALSE(IsScreenshotPending());
        WaitForScreenshotWriter();
        return path;
    }

    Scene m_Scene;
    std::string m_Folder;
    PlayerLoopServices m_SavedLoop;
    PlayerLoopCallbacks m_SavedHooks;
};

TEST_F(ScreenshotCaptureTest, FactorsBelowTwoReadTheBackBufferOnceIntoAnRGBFile)
{
    for (int factor : {0, 1})
    {
        SCOPED_TRACE(factor);
        FillBackBuffer();
        m_Scene.device.ClearCalls();
        DecodedPNG png;
        ASSERT_TRUE(DecodePNG(Capture(factor), png));
        EXPECT_EQ(1u, m_Scene.device.CountCalls("CaptureScreenshot 0 0 4 3"));
        EXPECT_TRUE(m_Scene.events.empty());
        EXPECT_EQ(kScreenWidth, png.width);
        EXPECT_EQ(kScreenHeight, png.height);
        EXPECT_FALSE(png.hasAlpha);
        // The file's first row is the back buffer's top row.
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
            {
                const uint8_t* pixel = &png.rgb[(size_t(y) * kScreenWidth + x) * 3];
                const int r = kScreenHeight - 1 - y;
                EXPECT_EQ(10 * x, pixel[0]);
                EXPECT_EQ(20 * r + 1, pixel[1]);
                EXPECT_EQ(7, pixel[2]);
            }
        EXPECT_EQ("", TakeLog());
    }
}

TEST_F(ScreenshotCaptureTest, FactorTwoInterleavesFourShiftedRendersAndPutsEverythingBack)
{
    const Rectf viewport(0.1f, 0.2f, 0.5f, 0.6f);
    ScreenshotCamera perspective;
    perspective.viewport = viewport;
    perspective.targetWidth = kScreenWidth;
    perspective.targetHeight = kScreenHeight;
    m_Scene.cameras[1] = perspective;
    ScreenshotCamera orthographic = perspective;
    orthographic.orthographic = true;
    m_Scene.cameras[2] = orthographic;
    m_Scene.textures[7] = {0.5f, true, 2};   // sharpened
    m_Scene.textures[8] = {0.25f, false, 2}; // no mip maps: kept
    m_Scene.textures[9] = {0.75f, true, 3};  // not 2D: kept
    SetGlobalAnisoLimits(1, 9);
    m_Scene.device.SetSRGBWrite(true);

    DecodedPNG png;
    ASSERT_TRUE(DecodePNG(Capture(2), png));
    ASSERT_EQ(2 * kScreenWidth, png.width);
    ASSERT_EQ(2 * kScreenHeight, png.height);
    EXPECT_FALSE(png.hasAlpha);
    // Result pixel (X, Y), Y from the bottom, comes from tile (N, L) = (X % 2, Y % 2) at (X / 2, Y / 2).
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
        {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const uint8_t* pixel = &png.rgb[(size_t(y) * png.width + x) * 3];
            const int fromBottom = png.height - 1 - y;
            EXPECT_EQ(x / 2, pixel[0]);
            EXPECT_EQ(fromBottom / 2, pixel[1]);
            EXPECT_EQ(x % 2, pixel[2]);
        }

    // Each of the four renders: the canvas hooks, the cameras at anisotropy 16 with the
    // sharpened bias (0.5 - 1 - log2 2), the GUI without sRGB writes, then the overlays with them.
    const std::vector<std::string> frame = {
        "camera space", "batch", "schedule", "render 0 aniso 16-16 bias -1", "gui 0", "overlays 0 srgb"};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(expected, m_Scene.events);
    EXPECT_EQ(4u, m_Scene.device.CountCalls("CaptureScreenshot 0 0 4 3"));

    int32_t minAniso = 0, maxAniso = 0;
    GetGlobalAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(1, minAniso);
    EXPECT_EQ(9, maxAniso);
    EXPECT_FLOAT_EQ(0.5f, m_Scene.textures[7].mipMapBias);
    EXPECT_FLOAT_EQ(0.25f, m_Scene.textures[8].mipMapBias);
    EXPECT_FLOAT_EQ(0.75f, m_Scene.textures[9].mipMapBias);
    EXPECT_EQ(2, m_Scene.restoredCameras);
    EXPECT_TRUE(m_Scene.cameras[2].viewport == viewport);
    EXPECT_TRUE(m_Scene.device.GetSRGBWrite());
    EXPECT_EQ("", TakeLog());
}

TEST_F(ScreenshotCaptureTest, OrthographicCamerasShiftTheirTranslation)
{
    ScreenshotCamera camera;
    camera.orthographic = true;
    camera.targetWidth = 4;
    camera.targetHeight = 2;
    m_Scene.cameras[2] = camera;
    GetPlayerLoopServices().renderCameras = [](int)
    {
        s_Scene->events.push_back(std::to_string(s_Scene->cameras[2].projection.Get(0, 3)) + " " +
                                  std::to_string(s_Scene->cameras[2].projection.Get(1, 3)));
        RenderCameras(0);
    };
    Capture(2);
    // xo = (N/2 - 0.5) / 2, yo = (L/2 - 0.5) / 1, subtracted from the translation column.
    std::vector<std::string> shifts;
    for (const std::string& event : m_Scene.events)
        if (event[0] == '0' || event[0] == '-') shifts.push_back(event);
    EXPECT_EQ((std::vector<std::string>{"0.250000 0.500000", "0.000000 0.500000", "0.250000 0.000000",
                                        "0.000000 0.000000"}),
              shifts);
}

TEST_F(ScreenshotCaptureTest, ACameraDestroyedDuringTheCaptureIsNotRestored)
{
    m_Scene.cameras[1].targetWidth = kScreenWidth;
    m_Scene.cameras[1].targetHeight = kScreenHeight;
    m_Scene.cameras[3] = m_Scene.cameras[1];
    m_Scene.destroyCameraOnRender = 3;
    DecodedPNG png;
    ASSERT_TRUE(DecodePNG(Capture(2), png));
    EXPECT_EQ(1, m_Scene.restoredCameras);
    EXPECT_EQ(0u, m_Scene.cameras.count(3));
}

TEST_F(ScreenshotCaptureTest, FailuresAreLoggedAndConsumeTheRequest)
{
    // No back buffer to read.
    const std::string unread = Capture(1);
    EXPECT_FALSE(std::filesystem::exists(unread));
    EXPECT_NE(std::string::npos, TakeLog().find("Failed to capture screen shot"));

    // A tile that cannot be read drops the whole image but still puts the state back.
    m_Scene.textures[7] = {0.5f, true, 2};
    GetPlayerLoopServices().renderCameras = nullptr;
    EXPECT_FALSE(std::filesystem::exists(Capture(3)));
    EXPECT_NE(std::string::npos, TakeLog().find("Failed to capture screen shot"));
    EXPECT_FLOAT_EQ(0.5f, m_Scene.textures[7].mipMapBias);

    // A folder that does not exist: the writer reports it.
    FillBackBuffer();
    RequestScreenshot(m_Folder + "/missing/shot.png", 1);
    CapturePendingScreenshot();
    WaitForScreenshotWriter();
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_NE(std::string::npos, TakeLog().find("Failed to store screen shot"));

    // A factor that would make an image too large to hold.
    RequestScreenshot(m_Folder + "/huge.png", 100000);
    CapturePendingScreenshot();
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_NE(std::string::npos, TakeLog().find("too large"));

    // Without a graphics device nothing can be read.
    SetGfxDevice(nullptr);
    RequestScreenshot(m_Folder + "/nodevice.png", 1);
    CapturePendingScreenshot();
    EXPECT_NE(std::string::npos, TakeLog().find("Failed to capture screen shot"));
    SetGfxDevice(&m_Scene.device);
}

TEST_F(ScreenshotCaptureTest, ALaterRequestReplacesAPendingOne)
{
    FillBackBuffer();
    RequestScreenshot(m_Folder + "/first.png", 1);
    RequestScreenshot(m_Folder + "/second.png", 1);
    CapturePendingScreenshot();
    WaitForScreenshotWriter();
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/first.png"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/second.png"));
    CapturePendingScreenshot(); // nothing pending: nothing happens
    EXPECT_EQ("", TakeLog());
}
} // namespace

namespace
{
using ScreenshotCaptureConcurrency = ScreenshotCaptureTest;

// Captures follow each other faster than the writer encodes: each waits for the previous write,
// and every file comes out whole with its own frame.
TEST_F(ScreenshotCaptureConcurrency, BackToBackCapturesEachGetTheirFrame)
{
    const int kCaptures = 6;
    for (int i = 0; i < kCaptures; ++i)
    {
        std::vector<uint8_t> pixels(size_t(kScreenWidth) * kScreenHeight * 4, uint8_t(40 * i));
        m_Scene.device.SetBackBuffer(kScreenWidth, kScreenHeight, pixels);
        RequestScreenshot(m_Folder + "/frame" + std::to_string(i) + ".png", 1);
        CapturePendingScreenshot();
    }
    WaitForScreenshotWriter();
    for (int i = 0; i < kCaptures; ++i)
    {
        DecodedPNG png;
        ASSERT_TRUE(DecodePNG(m_Folder + "/frame" + std::to_string(i) + ".png", png)) << i;
        EXPECT_EQ(std::vector<uint8_t>(png.rgb.size(), uint8_t(40 * i)), png.rgb) << i;
    }
    EXPECT_EQ("", TakeLog());
}
} // namespace
