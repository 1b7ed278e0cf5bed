// Texture data comes from asset files: format, sizes, mip count and byte count are the file's
// word. Bytes: format code, width, height, depth, mip count, dimension, caps selector, then the
// texel data, uploaded as a whole chain and as one region. The GL table's upload calls read every
// byte GL would read, so an upload that reaches past the data given is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "fuzz/FuzzGLTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const int format = data[0] % 62;
    const int width = data[1] % 64 + 1, height = data[2] % 64 + 1, depth = data[3] % 4 + 1;
    const int mipCount = data[4] % 8 + 1;
    const int dimension = 2 + data[5] % 3;
    const uint8_t selector = data[6];

    GraphicsCaps caps;
    caps.hasTextureStorage = (selector & 1) != 0;
    caps.textureSwizzleMode = (selector >> 1) % 3;
    caps.has3DTexture = true;
    caps.maxTextureUnits = 8;
    for (int f = 0; f < kTextureFormatCount; ++f)
        caps.supportsTextureFormat[f] = ((selector >> 3) & 1) != 0;
    const GLContextLevel level = (selector & 0x40) ? kGLLevelES2 : (selector & 0x80) ? kGLLevelCore41 : kGLLevelES30;
    caps.apiLevel = level;
    GLApiGLES api(caps);
    fuzzgl::FillTable(api);
    api.translation->Fill(caps, level);

    // The payload is copied so the allocation ends exactly where the caller's bytes end.
    std::vector<uint8_t> texels(data + 7, data + size);
    UploadTexture(api, 1, dimension, format, texels.data(), int64_t(texels.size()), 0, width, height, depth,
                  mipCount, (selector & 0x20) != 0);
    // The same bytes as one region of level 0 at an offset the input picks.
    UploadTextureSubRegion(api, 1, format, texels.data(), int64_t(texels.size()), 0, depth - 1, mipCount - 1, width,
                           height, (selector & 0x20) != 0);
    return 0;
}
