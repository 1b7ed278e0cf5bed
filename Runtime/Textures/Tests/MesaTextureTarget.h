#pragma once
// Textures through the real OpenGL ES library on Mesa, headless: a device that hands the engine's
// texture uploads and read-backs to the GL layer (ApiGLES, TexturesGLES) stands in for the GL
// device, and an RGBA8 target that draws a texture through a fragment shader and reads it back.
#include <gtest/gtest.h>

#include <cstdarg>
#include <map>
#include <memory>
#include <vector>

#include "Kits/EAGL/EAGLContext.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Textures/TextureDimension.h"

// Uploads and sampler settings go to GL textures made on first use; read-backs read the bound
// framebuffer. Everything else is only recorded.
class MesaTextureDevice : public RecordingGfxDevice
{
public:
    explicit MesaTextureDevice(GLApiGLES& api) : m_Api(api) {}
    ~MesaTextureDevice() override
    {
        for (auto& [id, name] : m_Names)
            ::DeleteTexture(m_Api, name);
    }

    int32_t GLName(int32_t textureID)
    {
        auto found = m_Names.find(textureID);
        if (found == m_Names.end()) found = m_Names.emplace(textureID, GenTexture(m_Api)).first;
        return found->second;
    }
    void UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, int format, int mipCount, uint32_t uploadFlags, int usageMode,
                         int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, usageMode, colorSpace);
        UploadTexture(m_Api, GLName(textureID), kTexDim2D, format, data, int64_t(dataSize), 0, width, height,
                      1, mipCount, false);
    }
    void UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize, int format,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override
    {
        RecordingGfxDevice::UploadTextureCube(textureID, data, dataSize, faceSize, format, mipCount,
                                              uploadFlags, colorSpace);
        UploadTexture(m_Api, GLName(textureID), kTexDimCUBE, format, data, int64_t(dataSize),
                      int64_t(dataSize / 6), faceSize, faceSize, 1, mipCount, false);
    }
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                          int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                          int32_t compareMode) override
    {
        RecordingGfxDevice::SetTextureParams(textureID, dimension, filterMode, wrapMode, anisoLevel, mipBias,
                                             hasMipMap, colorSpace, compareMode);
        const GLenum target = dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        BindTextureToUnit(m_Api, 0, GLName(textureID), dimension);
        const GLint wrap = wrapMode == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        const GLint filter = filterMode == 0 ? GL_NEAREST : GL_LINEAR;
        m_Api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, hasMipMap ? GL_NEAREST_MIPMAP_NEAREST : filter);
        m_Api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    }
    void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override
    {
        RecordingGfxDevice::UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, format,
                                                   colorSpace);
        UploadTextureSubRegion(m_Api, GLName(textureID), format, data, int64_t(dataSize), mipLevel, x, y, width,
                               height, false);
    }
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override
    {
        RecordingGfxDevice::ReadbackImage(image, x, y, width, height, destX, destY);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const ImageReference read(width, height, width * 4, kTexFormatRGBA32, pixels.data());
        BlitImageAt(image, destX, destY, read);
        return true;
    }

private:
    GLApiGLES& m_Api;
    std::map<int32_t, int32_t> m_Names;
};

// An ES 3 context over Mesa, an RGBA8 framebuffer of the given size bound for drawing and reading.
struct MesaTarget
{
    std::unique_ptr<eagl::EAGLContext> context;
    GraphicsCaps caps;
    std::unique_ptr<GLApiGLES> api;
    GLuint framebuffer = 0, renderbuffer = 0;
    int width = 0, height = 0;

    MesaTarget(int w, int h) : width(w), height(h)
    {
        context = eagl::EAGLContext::initWithAPI(eagl::kEAGLRenderingAPIOpenGLES3);
        if (context == nullptr || !eagl::EAGLContext::setCurrentContext(context.get())) return;
        // The API's start-up report (renderer, extensions) is not wanted in test output.
        SetConsoleCallback([](int, const char*, va_list) { return 0; });
        api = std::make_unique<GLApiGLES>(caps);
        GLContextLevel level = kGLLevelES30;
        api->InitGLApi(level);
        SetConsoleCallback(nullptr);
        api->glGenRenderbuffers(1, &renderbuffer);
        api->glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        api->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        api->glGenFramebuffers(1, &framebuffer);
        api->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        api->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        api->glViewport(0, 0, w, h);
        if (api->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) api.reset();
    }
    ~MesaTarget()
    {
        if (api != nullptr)
        {
            api->glDeleteFramebuffers(1, &framebuffer);
            api->glDeleteRenderbuffers(1, &renderbuffer);
        }
        api.reset();
        eagl::EAGLContext::setCurrentContext(nullptr);
    }

    // Draws one triangle over the target with the fragment shader, texture unit 0 bound to "tex".
    void Draw(const char* fragment, int32_t texture, int dimension)
    {
        const char* vertex =
            "#version 300 es\n"
            "void main() {\n"
            "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
            "  gl_Position = vec4(p, 0.0, 1.0);\n"
            "}\n";
        int32_t vs = CompileGLShader(*api, 0, vertex);
        int32_t fs = CompileGLShader(*api, 4, fragment);
        ASSERT_TRUE(CheckShaderCompiled(*api, vs));
        ASSERT_TRUE(CheckShaderCompiled(*api, fs));
        int32_t program = CreateGLProgram(*api, vs, 0, 0, 0, fs);
        LinkGLProgram(*api, program);
        ASSERT_TRUE(CheckProgramLinked(*api, program));
        api->glUseProgram(GLuint(program));
        BindTextureToUnit(*api, 0, texture, dimension);
        api->glUniform1i(api->glGetUniformLocation(GLuint(program), "tex"), 0);
        GLuint vertexArray = 0;
        api->glGenVertexArrays(1, &vertexArray);
        api->glBindVertexArray(vertexArray);
        api->glDrawArrays(GL_TRIANGLES, 0, 3);
        api->glBindVertexArray(0);
        api->glDeleteVertexArrays(1, &vertexArray);
        api->glUseProgram(0);
        DeleteGLShader(*api, vs);
        DeleteGLShader(*api, fs);
        DeleteGLProgram(*api, program);
    }
    std::vector<uint8_t> Read()
    {
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        api->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};
