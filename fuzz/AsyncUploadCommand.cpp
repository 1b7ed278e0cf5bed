// Streamed texture uploads take their descriptor word, sizes and byte count from asset files and
// their bytes from a file read. Bytes: descriptor word (4, little-endian), texture format, width,
// height, byte count (2, little-endian), then the bytes read (exactly as large as given, so a
// read past them is caught). Uploads reach the GL layer on a table that reads every byte GL would.
#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "fuzz/FuzzGLTable.h"

namespace
{
// Records like the test device, but its texture uploads go through the GL layer.
class GLUploadDevice : public RecordingGfxDevice
{
public:
    explicit GLUploadDevice(GLApiGLES& api) : m_Api(api) {}
    void UploadTexture2D(int32_t, int dimension, const uint8_t* data, size_t dataSize, int width, int height,
                         int format, int mipCount, uint32_t, int, int colorSpace) override
    {
        UploadTexture(m_Api, 1, dimension, format, data, int64_t(dataSize), 0, width, height, 1, mipCount,
                      colorSpace == 1);
    }
    void UploadTextureCube(int32_t, const uint8_t* data, size_t dataSize, int faceSize, int format, int mipCount,
                           uint32_t, int colorSpace) override
    {
        const int64_t faceStride = ComputeMipChainSize(faceSize, faceSize, format, mipCount);
        UploadTexture(m_Api, 1, 4, format, data, int64_t(dataSize), faceStride, faceSize, faceSize, 1, mipCount,
                      colorSpace == 1);
    }

private:
    GLApiGLES& m_Api;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    GraphicsCaps caps;
    caps.hasTextureStorage = true;
    caps.maxTextureUnits = 8;
    GLApiGLES api(caps);
    fuzzgl::FillTable(api);
    api.translation->Fill(caps, kGLLevelES30);
    GLUploadDevice device(api);

    std::vector<uint8_t> bytes(data + 9, data + size);
    AsyncUploadRequest request;
    request.formatWord = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    request.dataFormat = data[4];
    request.width = data[5];
    request.height = data[6];
    request.dataSize = uint32_t(data[7]) | uint32_t(data[8]) << 8;
    request.textureID = 11;
    request.unscaledTextureID = 12;
    request.imageSize = int32_t(request.dataSize);
    request.imageCount = 1;
    request.staging = bytes.empty() ? nullptr : bytes.data();
    request.stagingSize = uint32_t(bytes.size());
    UploadAsyncRequest(device, request);
    return 0;
}
