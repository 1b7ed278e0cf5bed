#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "Kits/EAGL/EAGLContext.h"
#include "Kits/EAGL/Tests/RequireGLContext.h"

using namespace eagl;

namespace
{
struct Pixel
{
    int r, g, b, a;
};

Pixel At(const uikit::LayerImage& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A colour channel as the rasteriser stores it: round(c * 255).
int Unorm8(float c)
{
    return int(c * 255.0f + 0.5f);
}

void ExpectPixel(const uikit::LayerImage& image, int x, int y, float r, float g, float b, float a)
{
    Pixel p = At(image, x, y);
    EXPECT_NEAR(p.r, Unorm8(r), 1) << x << "," << y;
    EXPECT_NEAR(p.g, Unorm8(g), 1) << x << "," << y;
    EXPECT_NEAR(p.b, Unorm8(b), 1) << x << "," << y;
    EXPECT_NEAR(p.a, Unorm8(a), 1) << x << "," << y;
}

// A framebuffer over a layer-backed renderbuffer in the current context.
GLuint FramebufferFor(GLuint renderbuffer)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    return framebuffer;
}
} // namespace

TEST(EAGLContext, ES3AndES2ContextsOfOneShareGroupClearALayerAndReadItBack)
{
    auto es3 = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(es3, nullptr);
    auto es2 = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES2, es3->sharegroup());
    ASSERT_NE(es2, nullptr);
    EXPECT_EQ(es2->sharegroup(), es3->sharegroup());

    uikit::CALayer layer;
    layer.bounds = uikit::CGRectMake(0, 0, 8, 6);
    layer.contentsScale = 2; // 16 x 12 pixels

    ASSERT_TRUE(EAGLContext::setCurrentContext(es3.get()));
    EXPECT_EQ(EAGLContext::currentContext(), es3.get());
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(es3->renderbufferStorage(GL_RENDERBUFFER, &layer));
    GLuint framebuffer3 = FramebufferFor(renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 16, 12);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A present nobody asked to see reads nothing back.
    ASSERT_TRUE(es3->presentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer.presentCount, 1u);
    EXPECT_EQ(layer.presented.width, 0);
    EXPECT_TRUE(layer.presented.rgba.empty());
    layer.captureNextPresent = true;
    ASSERT_TRUE(es3->presentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_FALSE(layer.captureNextPresent) << "the request holds for one present";
    ASSERT_EQ(layer.presented.width, 16);
    ASSERT_EQ(layer.presented.height, 12);
    ExpectPixel(layer.presented, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f);
    ExpectPixel(layer.presented, 15, 11, 0.25f, 0.5f, 0.75f, 1.0f);
    glFinish();

    // The second context sees the renderbuffer through the share group and clears a scissored
    // box of the lower-left quarter: GL rows count from the bottom, the layer's from the top.
    ASSERT_TRUE(EAGLContext::setCurrentContext(es2.get()));
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GLuint framebuffer2 = FramebufferFor(renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 6);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    layer.captureNextPresent = true;
    ASSERT_TRUE(es2->presentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer.presentCount, 3u);
    ExpectPixel(layer.presented, 0, 11, 1, 0, 0, 1);  // bottom-left: cleared
    ExpectPixel(layer.presented, 7, 6, 1, 0, 0, 1);   // the box's top-right pixel
    ExpectPixel(layer.presented, 8, 6, 0.25f, 0.5f, 0.75f, 1.0f);
    ExpectPixel(layer.presented, 7, 5, 0.25f, 0.5f, 0.75f, 1.0f);
    ExpectPixel(layer.presented, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f);

    // Presenting keeps the caller's framebuffer binding.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), framebuffer2);

    // Like the device it stands for, no APPLE multisample extension is offered.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    EXPECT_EQ(strstr(extensions, "GL_APPLE_framebuffer_multisample"), nullptr);

    glDeleteFramebuffers(1, &framebuffer2);
    ASSERT_TRUE(EAGLContext::setCurrentContext(es3.get()));
    glDeleteFramebuffers(1, &framebuffer3);
    glDeleteRenderbuffers(1, &renderbuffer);
    ASSERT_TRUE(EAGLContext::setCurrentContext(nullptr));
    EXPECT_EQ(EAGLContext::currentContext(), nullptr);
}

TEST(EAGLContext, StorageNeedsACurrentContextABoundRenderbufferAndAPresentableLayer)
{
    auto context = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES2);
    ASSERT_NE(context, nullptr);
    uikit::CALayer layer;
    layer.bounds = uikit::CGRectMake(0, 0, 4, 4);
    EXPECT_FALSE(context->renderbufferStorage(GL_RENDERBUFFER, &layer)); // not current
    ASSERT_TRUE(EAGLContext::setCurrentContext(context.get()));
    EXPECT_FALSE(context->renderbufferStorage(GL_RENDERBUFFER, &layer)); // nothing bound
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER)); // no layer behind it
    uikit::CALayer empty;
    EXPECT_FALSE(context->renderbufferStorage(GL_RENDERBUFFER, &empty));
    EXPECT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER, &layer));
    EXPECT_EQ(EAGLContext::initWithAPI(EAGLRenderingAPI(4)), nullptr);
    glDeleteRenderbuffers(1, &renderbuffer);
    EAGLContext::setCurrentContext(nullptr);
}

TEST(EAGLContextConcurrency, TheCurrentContextIsPerThread)
{
    auto main = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES2);
    ASSERT_NE(main, nullptr);
    auto worker = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES2, main->sharegroup());
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(EAGLContext::setCurrentContext(main.get()));
    EAGLContext* seenOnWorker = main.get();
    std::thread thread([&] {
        seenOnWorker = EAGLContext::currentContext();
        EAGLContext::setCurrentContext(worker.get());
        EAGLContext::setCurrentContext(nullptr);
    });
    thread.join();
    EXPECT_EQ(seenOnWorker, nullptr);
    EXPECT_EQ(EAGLContext::currentContext(), main.get());
    EAGLContext::setCurrentContext(nullptr);
}

TEST(EAGLContext, PresentedImagesSaveAsPNG)
{
    uikit::LayerImage image;
    image.width = 2;
    image.height = 1;
    image.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
    std::string path = (std::filesystem::temp_directory_path() / "eagl-present-test.png").string();
    ASSERT_TRUE(SaveLayerImagePNG(image, path));
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, image.rgba);
    std::filesystem::remove(path);
    image.rgba.pop_back();
    EXPECT_FALSE(SaveLayerImagePNG(image, path));
}

TEST(EAGLContext, DesktopCoreContextAlternatesWithES)
{
    auto desktop = EAGLContext::initWithAPI(kEAGLRenderingAPIDesktopGLCore);
    if (desktop == nullptr)
        SKIP_WITHOUT_GL_CONTEXT() << "no desktop core context on this machine";
    auto es = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(es, nullptr);
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(EAGLContext::setCurrentContext(desktop.get()));
        EXPECT_EQ(EAGLContext::currentContext(), desktop.get());
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(std::string(version).rfind("4.5", 0), 0u) << version;
        ASSERT_TRUE(EAGLContext::setCurrentContext(es.get()));
        version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(std::string(version).rfind("OpenGL ES", 0), 0u) << version;
    }
    EXPECT_TRUE(EAGLContext::setCurrentContext(nullptr));
    EXPECT_EQ(EAGLContext::currentContext(), nullptr);
}
