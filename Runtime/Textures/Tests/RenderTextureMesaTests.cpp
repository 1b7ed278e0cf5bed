// Render textures on Mesa's OpenGL ES, headless: the engine's render-texture code creates, binds,
// clears, switches away from (resolving) and releases real GL storage through a small test device
// that gives each surface a GL texture or renderbuffer and each binding a framebuffer. The GL work
// runs in a child process, as the driver keeps allocations until exit that the leak checker would
// report. Expected pixels come from the drawn geometry.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Textures/Tests/RenderTextureTestSupport.h"
#include "Runtime/Textures/Tests/SurfacelessGLContext.h"

namespace
{
const int kSize = 32;

struct MesaSurface : RenderSurfaceBase
{
    GLuint texture;
    GLuint renderbuffer;
    GLuint framebuffer; // back buffer only
};

// Surfaces as GL storage (single-sample colour: a texture; anti-aliased colour and depth:
// renderbuffers), bindings as framebuffers, resolves as blits, clears and viewports in GL.
class MesaRenderTextureDevice : public RecordingGfxDevice
{
public:
    MesaRenderTextureDevice() : RecordingGfxDevice(kGfxRendererOpenGLES3x)
    {
        MesaSurface back = {};
        back.width = back.height = kSize;
        back.samples = 1;
        back.colorSurface = true;
        glGenRenderbuffers(1, &back.renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, back.renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glGenFramebuffers(1, &back.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, back.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, back.renderbuffer);
        MesaSurface backDepth = back;
        backDepth.colorSurface = false;
        SetBackBufferColorDepthSurface(&back, &backDepth);
        m_BackFramebuffer = back.framebuffer;
    }

    size_t GetRenderSurfaceStructSize(bool) const override { return sizeof(MesaSurface); }
    bool CreateRenderColorSurfacePlatform(RenderSurfaceBase* base, uint32_t createFlags) override
    {
        RecordingGfxDevice::CreateRenderColorSurfacePlatform(base, createFlags);
        MesaSurface* surface = static_cast<MesaSurface*>(base);
        if ((surface->flags & kSurfaceNoStorage) != 0) return true;
        if (surface->samples > 1)
        {
            glGenRenderbuffers(1, &surface->renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->samples, GL_RGBA8, surface->width,
                                             surface->height);
        }
        else
        {
            glGenTextures(1, &surface->texture);
            glBindTexture(GL_TEXTURE_2D, surface->texture);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, surface->width, surface->height);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        return glGetError() == GL_NO_ERROR;
    }
    bool CreateRenderDepthSurfacePlatform(RenderSurfaceBase* base, uint32_t createFlags) override
    {
        RecordingGfxDevice::CreateRenderDepthSurfacePlatform(base, createFlags);
        MesaSurface* surface = static_cast<MesaSurface*>(base);
        if ((surface->flags & kSurfaceNoStorage) != 0) return true;
        glGenRenderbuffers(1, &surface->renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, surface->width, surface->height);
        return glGetError() == GL_NO_ERROR;
    }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* base) override
    {
        RecordingGfxDevice::DestroyRenderSurfacePlatform(base);
        MesaSurface* surface = static_cast<MesaSurface*>(base);
        glDeleteTextures(1, &surface->texture);
        glDeleteRenderbuffers(1, &surface->renderbuffer);
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        RecordingGfxDevice::SetRenderTargets(setup);
        const MesaSurface* color = static_cast<const MesaSurface*>(setup.color[0]);
        if (color == nullptr || color->backBuffer)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, m_BackFramebuffer);
            return;
        }
        glDeleteFramebuffers(1, &m_Framebuffer);
        m_Framebuffer = AttachColor(*color, GL_FRAMEBUFFER);
        const MesaSurface* depth = static_cast<const MesaSurface*>(setup.depth);
        if (depth != nullptr && depth->renderbuffer != 0)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depth->renderbuffer);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override
    {
        RecordingGfxDevice::ResolveColorSurface(source, destination);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        GLuint read = AttachColor(*static_cast<MesaSurface*>(source), GL_READ_FRAMEBUFFER);
        GLuint draw = AttachColor(*static_cast<MesaSurface*>(destination), GL_DRAW_FRAMEBUFFER);
        glBlitFramebuffer(0, 0, source->width, source->height, 0, 0, source->width, source->height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        glDeleteFramebuffers(1, &read);
        glDeleteFramebuffers(1, &draw);
    }
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        RecordingGfxDevice::Clear(clearFlags, color, depth, stencil);
        glClearColor(color.r, color.g, color.b, color.a);
        glClearDepthf(depth);
        glClear(((clearFlags & kClearColor) ? GL_COLOR_BUFFER_BIT : 0) |
                ((clearFlags & kClearDepth) ? GL_DEPTH_BUFFER_BIT : 0));
    }
    void SetViewport(const RectT<int>& rect) override
    {
        RecordingGfxDevice::SetViewport(rect);
        glViewport(rect.x, rect.y, rect.width, rect.height);
    }

    bool complete = true;

private:
    static GLuint AttachColor(const MesaSurface& surface, GLenum target)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(target, framebuffer);
        if (surface.texture != 0)
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.texture, 0);
        else
            glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.renderbuffer);
        return framebuffer;
    }

    GLuint m_BackFramebuffer = 0;
    GLuint m_Framebuffer = 0;
};

GLuint Program(const char* fragment)
{
    const char* vertex = "#version 300 es\n"
                         "in vec2 position;\n"
                         "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
    GLuint program = glCreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
    {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    return program;
}

// Triangles given in clip space, drawn with the program.
void Draw(GLuint program, const std::vector<float>& positions)
{
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size() / 2));
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
}

// Draws the texture mirrored left to right over the whole back buffer and reads the buffer.
std::vector<uint8_t> SampleMirroredIntoBackBuffer(GLuint texture)
{
    const GLuint program = Program("#version 300 es\n"
                                   "precision highp float;\n"
                                   "uniform highp sampler2D source;\n"
                                   "out vec4 color;\n"
                                   "void main() {\n"
                                   "  ivec2 p = ivec2(gl_FragCoord.xy);\n"
                                   "  color = texelFetch(source, ivec2(31 - p.x, p.y), 0);\n"
                                   "}\n");
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    Draw(program, {-1, -1, 3, -1, -1, 3});
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glDeleteProgram(program);
    return pixels;
}

struct ChildResult
{
    uint8_t hasContext;
    uint8_t created[2];
    uint8_t complete;
    uint32_t resolves;
    uint8_t single[kSize * kSize * 4];
    uint8_t multi[kSize * kSize * 4];
};

[[noreturn]] void RunInChild(int fd)
{
    ChildResult result = {};
    SurfacelessGLContext context;
    if (context.IsCurrent())
    {
        result.hasContext = 1;
        EnsureTextureClassesRegistered();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasMultiSample = true;
        caps.hasMultiSampleAutoResolve = false;
        caps.msaaColorSamplesLinear[kRTFormatARGB32] = 1u << 4;
        caps.msaaDepthSamples[kDepthFormatNone] = 1u << 4;
        MesaRenderTextureDevice device;
        SetGfxDevice(&device);
        FixedSizeScreenManager screen(kSize, kSize);
        SetScreenManager(&screen);
        const GLuint red = Program("#version 300 es\nprecision highp float;\nout vec4 color;\n"
                                   "void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n");

        // Cleared blue through the engine, its left half drawn red, then sampled mirrored.
        RenderTexture* single = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(single);
        single->SetWidth(kSize);
        single->SetHeight(kSize);
        single->AwakeAfterLoad(4);
        RenderTexture::SetActive(single);
        result.created[0] = single->IsCreated();
        ClearTargetArea(kClearColor | kClearDepth, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        Draw(red, {-1, -1, 0, -1, 0, 1, -1, -1, 0, 1, -1, 1});
        RenderTexture::SetActive(nullptr);
        std::vector<uint8_t> pixels =
            SampleMirroredIntoBackBuffer(static_cast<MesaSurface*>(single->GetColorSurface())->texture);
        std::copy(pixels.begin(), pixels.end(), result.single);

        // Four samples without a depth buffer: cleared green, the lower-left triangle red; switching
        // to the back buffer resolves it, and the resolved surface is what is sampled.
        RenderTexture* multi = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(multi);
        multi->SetWidth(kSize);
        multi->SetHeight(kSize);
        multi->SetDepthFormat(kDepthFormatNone);
        multi->SetAntiAliasing(4);
        multi->AwakeAfterLoad(4);
        RenderTexture::SetActive(multi);
        result.created[1] = multi->IsCreated() && multi->GetColorSurface()->samples == 4 &&
                            multi->GetResolvedColorSurface() != nullptr;
        ClearTargetArea(kClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        Draw(red, {-1, -1, 1, -1, -1, 1});
        RenderTexture::SetActive(nullptr);
        result.resolves = uint32_t(device.CountCalls("ResolveColorSurface"));
        if (multi->GetResolvedColorSurface() != nullptr)
        {
            pixels = SampleMirroredIntoBackBuffer(
                static_cast<MesaSurface*>(multi->GetResolvedColorSurface())->texture);
            std::copy(pixels.begin(), pixels.end(), result.multi);
        }
        result.complete = device.complete && glGetError() == GL_NO_ERROR;
        Object::DeleteObjectNow(single);
        Object::DeleteObjectNow(multi);
        glDeleteProgram(red);
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&result);
    size_t left = sizeof result;
    while (left > 0)
    {
        const ssize_t n = write(fd, bytes, left);
        if (n <= 0) break;
        bytes += n;
        left -= size_t(n);
    }
    _exit(0);
}

const uint8_t* Pixel(const uint8_t* pixels, int x, int y)
{
    return pixels + (y * kSize + x) * 4;
}
} // namespace

TEST(RenderTextureMesa, DrawnIntoSampledAndResolvedOnTheRealDriver)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(fds[0]);
        RunInChild(fds[1]);
    }
    close(fds[1]);
    ChildResult result = {};
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&result);
    size_t got = 0;
    while (got < sizeof result)
    {
        const ssize_t n = read(fds[0], bytes + got, sizeof result - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, sizeof result);
    if (!result.hasContext) SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine";
    EXPECT_TRUE(result.created[0]);
    EXPECT_TRUE(result.created[1]);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.resolves, 1u);

    // Mirrored: the red left half of the texture shows on the right.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = Pixel(result.single, x, y);
            const bool red = x >= kSize / 2;
            ASSERT_EQ(p[0], red ? 255 : 0) << x << "," << y;
            ASSERT_EQ(p[1], 0) << x << "," << y;
            ASSERT_EQ(p[2], red ? 0 : 255) << x << "," << y;
        }

    // The triangle x + y < 32 (in texture pixels) is red, the rest green; on the edge the standard
    // four-sample pattern puts two samples inside, so the resolve averages to half red, half green.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const int tx = kSize - 1 - x;
            const uint8_t* p = Pixel(result.multi, x, y);
            if (tx + y < kSize - 1)
            {
                ASSERT_EQ(p[0], 255) << tx << "," << y;
                ASSERT_EQ(p[1], 0) << tx << "," << y;
            }
            else if (tx + y > kSize - 1)
            {
                ASSERT_EQ(p[0], 0) << tx << "," << y;
                ASSERT_EQ(p[1], 255) << tx << "," << y;
            }
            else
            {
                EXPECT_NEAR(p[0], 127.5, 1.0) << tx << "," << y;
                EXPECT_NEAR(p[1], 127.5, 1.0) << tx << "," << y;
            }
        }
}
