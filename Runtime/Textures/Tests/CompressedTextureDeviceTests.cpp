// The same compressed blocks sampled natively by the GL device on Mesa (headless, through a
// surfaceless EGL context made here) and decoded on the CPU must give the same texels. The GL work
// runs in a child process: the driver keeps allocations until exit that the leak checker of this
// program would report.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"
#include "Runtime/Textures/Tests/SurfacelessGLContext.h"
#include "Runtime/Textures/Tests/TextureFixtures.h"

namespace
{
const GLenum kETC1 = 0x8D64;      // ETC1_RGB8_OES
const GLenum kETC2RGB = 0x9274;   // COMPRESSED_RGB8_ETC2
const GLenum kETC2RGBA1 = 0x9276; // COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2
const GLenum kETC2RGBA8 = 0x9278; // COMPRESSED_RGBA8_ETC2_EAC
const GLenum kASTC5x5 = 0x93B2;   // COMPRESSED_RGBA_ASTC_5x5_KHR

bool HasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && strstr(extensions, name) != nullptr;
}

GLuint CompileProgram()
{
    const char* vertex =
        "#version 300 es\n"
        "void main() {\n"
        "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
        "  gl_Position = vec4(p, 0.0, 1.0);\n"
        "}\n";
    const char* fragment = "#version 300 es\n"
                           "precision highp float;\n"
                           "uniform highp sampler2D level;\n"
                           "out vec4 color;\n"
                           "void main() { color = texelFetch(level, ivec2(gl_FragCoord.xy), 0); }\n";
    GLuint program = glCreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
    {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

// Uploads the blocks as they are, draws every texel into an RGBA8 target and reads it back.
std::vector<uint8_t> SampleOnDevice(GLenum glFormat, int width, int height,
                                    const std::vector<uint8_t>& blocks)
{
    GLuint texture = 0, target = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, GLsizei(blocks.size()),
                           blocks.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    std::vector<uint8_t> pixels;
    if (glGetError() != GL_NO_ERROR) return pixels;

    glGenRenderbuffers(1, &target);
    glBindRenderbuffer(GL_RENDERBUFFER, target);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
    const GLuint program = CompileProgram();
    if (program != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        glViewport(0, 0, width, height);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "level"), 0);
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        pixels.resize(size_t(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glDeleteVertexArrays(1, &vertexArray);
    }
    if (program) glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &target);
    glDeleteTextures(1, &texture);
    return pixels;
}

std::vector<uint8_t> DecodeHere(int format, int width, int height, const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    EXPECT_TRUE(DecompressNativeTextureFormat(format, width, height, blocks.data(), blocks.size(), width,
                                              height, pixels.data()));
    return pixels;
}

std::vector<uint8_t> RandomBlocks(size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> blocks(bytes);
    for (uint8_t& b : blocks)
        b = uint8_t(random());
    return blocks;
}

std::vector<uint8_t> ReadFixture(const char* name, size_t skip)
{
    std::ifstream file(TextureFixturePath(name),
                       std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    return bytes.size() > skip ? std::vector<uint8_t>(bytes.begin() + skip, bytes.end())
                               : std::vector<uint8_t>();
}

struct DeviceCase
{
    const char* name;
    int format;
    GLenum glFormat;
    const char* extension; // needed besides OpenGL ES 3, or null
    int width, height;
    std::vector<uint8_t> blocks;
    int tolerance; // largest difference per channel
};

bool WriteAll(int fd, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size)
{
    uint8_t* p = static_cast<uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// In the child: for every case a byte count (0 when the device cannot sample it) and the texels.
// A count of all ones first means there is no context.
[[noreturn]] void SampleInChild(const std::vector<DeviceCase>& cases, int fd)
{
    SurfacelessGLContext context;
    if (!context.IsCurrent())
    {
        const uint32_t none = 0xFFFFFFFF;
        WriteAll(fd, &none, 4);
        _exit(0);
    }
    for (const DeviceCase& c : cases)
    {
        std::vector<uint8_t> pixels;
        if (c.extension == nullptr || HasExtension(c.extension))
            pixels = SampleOnDevice(c.glFormat, c.width, c.height, c.blocks);
        const uint32_t size = uint32_t(pixels.size());
        WriteAll(fd, &size, 4);
        WriteAll(fd, pixels.data(), pixels.size());
    }
    _exit(0);
}
} // namespace

TEST(CompressedTextureDevice, MesaSamplesTheBlocksAsTheyDecodeHere)
{
    // The codec's 8-bit ASTC output rounds the 16-bit LDR result while Mesa truncates it: the format
    // allows either, so the two may differ by one step.
    const std::vector<DeviceCase> cases = {
        {"ETC2 RGB", kTexFormatETC2_RGB, kETC2RGB, nullptr, 64, 32, RandomBlocks(64 * 32 / 2, 1), 0},
        {"ETC2 punch-through", kTexFormatETC2_RGBA1, kETC2RGBA1, nullptr, 64, 32,
         RandomBlocks(64 * 32 / 2, 2), 0},
        {"ETC2 RGBA8", kTexFormatETC2_RGBA8, kETC2RGBA8, nullptr, 64, 32, RandomBlocks(64 * 32, 3), 0},
        {"ETC1", kTexFormatETC_RGB4, kETC1, "GL_OES_compressed_ETC1_RGB8_texture", 16, 16,
         ReadFixture("gradient16.pkm", 16), 0},
        {"ETC1 as ETC2", kTexFormatETC_RGB4, kETC2RGB, nullptr, 16, 16, ReadFixture("gradient16.pkm", 16), 0},
        {"ASTC 5x5", kTexFormatASTC_RGBA_5x5, kASTC5x5, "GL_KHR_texture_compression_astc_ldr", 12, 12,
         ReadFixture("gradient12_5x5.astc", 16), 1},
    };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(fds[0]);
        SampleInChild(cases, fds[1]);
    }
    close(fds[1]);
    std::vector<std::vector<uint8_t>> device;
    bool noContext = false;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        uint32_t size = 0;
        if (!ReadAll(fds[0], &size, 4)) break;
        if (size == 0xFFFFFFFF)
        {
            noContext = true;
            break;
        }
        std::vector<uint8_t> pixels(size);
        if (!ReadAll(fds[0], pixels.data(), size)) break;
        device.push_back(std::move(pixels));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (noContext) SKIP_WITHOUT_GL_CONTEXT() << "no surfaceless OpenGL ES 3 context";
    ASSERT_EQ(device.size(), cases.size()) << "the device process stopped early";

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const DeviceCase& c = cases[i];
        ASSERT_FALSE(device[i].empty()) << c.name << ": the device cannot sample it";
        const std::vector<uint8_t> here = DecodeHere(c.format, c.width, c.height, c.blocks);
        ASSERT_EQ(device[i].size(), here.size());
        size_t differing = 0, first = 0;
        for (size_t j = 0; j < here.size(); ++j)
            if (std::abs(int(here[j]) - int(device[i][j])) > c.tolerance && differing++ == 0) first = j;
        EXPECT_EQ(differing, 0u) << c.name << ": first difference at texel " << first / 4 << " channel "
                                 << first % 4 << " (here " << int(here[first]) << ", device "
                                 << int(device[i][first]) << ")";
    }
}
