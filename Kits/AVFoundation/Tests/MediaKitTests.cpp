#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>

#include "Kits/AVFoundation/CVTextureCache.h"
#include "Kits/AVFoundation/CoreMedia.h"

TEST(CMTime, ComparesAcrossTimescalesWithInvalidTimesFirst)
{
    struct Case
    {
        avf::CMTime a, b;
        int order;
    };
    const Case cases[] = {
        {avf::CMTimeMake(1, 2), avf::CMTimeMake(500, 1000), 0},
        {avf::CMTimeMake(1, 3), avf::CMTimeMake(1, 2), -1},
        {avf::CMTimeMake(INT64_MAX, 1), avf::CMTimeMake(INT64_MAX - 1, 1), 1},
        {avf::CMTimeMake(INT64_MAX, 7), avf::CMTimeMake(INT64_MAX, 8), 1},
        {avf::CMTime{}, avf::CMTimeMake(0, 1), -1},
        {avf::CMTime{}, avf::CMTime{}, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(avf::CMTimeCompare(c.a, c.b), c.order) << c.a.value << "/" << c.a.timescale;
        EXPECT_EQ(avf::CMTimeCompare(c.b, c.a), -c.order) << c.a.value << "/" << c.a.timescale;
    }
    EXPECT_EQ(avf::CMTimeGetSeconds(avf::CMTime{}), 0.0);
    EXPECT_EQ(avf::CMTimeGetSeconds(avf::CMTimeMake(3, 2)), 1.5);
}

// Requests the cache cannot serve are refused before anything reaches the GL.
TEST(CVOpenGLESTextureCache, RefusesWhatItCannotMake)
{
    avf::CVOpenGLESTextureCacheRef cache;
    EXPECT_EQ(avf::CVOpenGLESTextureCache::Create(nullptr, cache), avf::kCVReturnInvalidArgument);
    EXPECT_EQ(cache, nullptr);

    // A cache needs a context only to be made; its refusals come first.
    cache = std::make_shared<avf::CVOpenGLESTextureCache>();
    auto image = std::make_shared<avf::CVPixelBuffer>(4, 2);
    struct Case
    {
        avf::CVImageBufferRef image;
        GLenum target;
        int width, height;
        GLenum format;
        size_t plane;
        avf::CVReturn expected;
    };
    const Case cases[] = {
        {nullptr, GL_TEXTURE_2D, 4, 2, GL_BGRA_EXT, 0, avf::kCVReturnInvalidArgument},
        {image, GL_TEXTURE_CUBE_MAP, 4, 2, GL_BGRA_EXT, 0, avf::kCVReturnInvalidArgument},
        {image, GL_TEXTURE_2D, 4, 2, GL_BGRA_EXT, 1, avf::kCVReturnInvalidArgument},
        {image, GL_TEXTURE_2D, 4, 2, GL_RGBA, 0, avf::kCVReturnInvalidPixelFormat},
        {image, GL_TEXTURE_2D, 8, 2, GL_BGRA_EXT, 0, avf::kCVReturnInvalidSize},
        {image, GL_TEXTURE_2D, 4, 3, GL_BGRA_EXT, 0, avf::kCVReturnInvalidSize},
    };
    for (const Case& c : cases)
    {
        avf::CVOpenGLESTextureRef texture;
        EXPECT_EQ(cache->CreateTextureFromImage(c.image, c.target, GL_RGBA, c.width, c.height, c.format,
                                                GL_UNSIGNED_BYTE, c.plane, texture),
                  c.expected);
        EXPECT_EQ(texture, nullptr);
    }
}
