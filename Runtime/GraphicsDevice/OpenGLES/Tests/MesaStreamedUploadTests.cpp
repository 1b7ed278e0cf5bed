#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Textures/AsyncUploadManager.h"

// A streamed texture on the real device: the bytes are read from a file by the read thread,
// pumped into the OpenGL ES device, and the texture is drawn texel for texel into an 8x8 target.
TEST(MesaGLESStreamedUpload, QueuedRGBA32CommandBecomesATextureThatSamplesItsBytes)
{
    GLESDeviceSurfaces mesa;
    GfxDeviceGLES* device = mesa.device;
    SKIP_WITHOUT_MESA_DEVICE(device);
    if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
    CreateAsyncReadManager();
    const bool hadManager = GetAsyncUploadManager() != nullptr;
    DestroyAsyncUploadManager();
    CreateAsyncUploadManager();

    const std::string path = ::testing::TempDir() + "tovra_streamed_rgba32.resS";
    std::vector<uint8_t> texels(8 * 8 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint8_t(i * 37 + 11);
    {
        std::ofstream out(path, std::ios::binary);
        out.write("header..", 8);
        out.write(reinterpret_cast<const char*>(texels.data()), std::streamsize(texels.size()));
    }

    AsyncUploadManager& manager = *GetAsyncUploadManager();
    AsyncUploadRequest* request = manager.AcquireRequest();
    request->path = path;
    request->offset = 8;
    request->width = request->height = 8;
    request->dataFormat = kTexFormatRGBA32;
    request->dataSize = uint32_t(texels.size());
    request->textureID = 4242;
    request->formatWord = 1 | (2u << kAsyncUploadDimensionShift) | (1u << kAsyncUploadWrapShift);
    const uint32_t fence = request->fence.load();
    manager.QueueRequest(request);
    for (int i = 0; i < 2000 && request->fence.load() == fence; ++i)
    {
        device->AsyncResourceUpload(100, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(request->fence.load(), fence) << "the upload never finished";
    const GLuint texture = GetGLTextureName(4242);
    ASSERT_NE(texture, 0u);

    RenderSurfaceGLES* target = mesa.NewSurface(8, 8, true);
    target->textureID = 4243;
    ASSERT_TRUE(device->CreateRenderColorSurfacePlatform(target, 0));
    RenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    BlitQuadGLES* quad = device->GetFramebuffer().GetBlitQuad();
    ASSERT_NE(quad, nullptr);
    ASSERT_TRUE(quad->Prepare(1, false));
    quad->Draw(int32_t(texture));
    Image image(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 8, 8, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(image.GetRowPtr(y)[x * 4 + c], texels[size_t((y * 8 + x) * 4 + c)])
                    << x << "," << y << " channel " << c;

    DestroyAsyncUploadManager();
    if (hadManager) CreateAsyncUploadManager();
    std::filesystem::remove(path);
}
