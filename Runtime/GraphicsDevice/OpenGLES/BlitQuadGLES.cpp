#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

namespace
{
// x, y, u, v of one triangle covering the whole target.
const float kTriangle[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kIndices[3] = {0, 1, 2};
} // namespace

BlitQuadGLES::BlitQuadGLES(GLApiGLES& api, GfxDevice& device) : m_Api(api), m_Device(device) {}

bool BlitQuadGLES::Prepare(int alphaMode, bool srgb)
{
    if (m_Attempted) return m_Program != 0;
    m_Attempted = true;

    const BlitShaderSources sources = MakeBlitShaderSources(m_Api.GetLevel(), alphaMode, srgb);
    int32_t vertex = CompileGLShader(m_Api, 0, sources.vertex.c_str());
    int32_t fragment = CompileGLShader(m_Api, 4, sources.fragment.c_str());
    // Both checked, so a failure of each stage is logged.
    const bool vertexCompiled = CheckShaderCompiled(m_Api, vertex);
    const bool fragmentCompiled = CheckShaderCompiled(m_Api, fragment);
    if (vertexCompiled && fragmentCompiled)
    {
        int32_t program = CreateGLProgram(m_Api, vertex, 0, 0, 0, fragment);
        m_Api.glBindAttribLocation(GLuint(program), 0, "vertex");
        LinkGLProgram(m_Api, program);
        if (CheckProgramLinked(m_Api, program))
        {
            m_Program = program;
            m_TextureLocation = m_Api.glGetUniformLocation(GLuint(program), "tex");
            m_UVOffsetAndScaleLocation = m_Api.glGetUniformLocation(GLuint(program), "uvOffsetAndScale");
        }
    }
    DeleteGLShader(m_Api, vertex);
    DeleteGLShader(m_Api, fragment);

    if (m_Program != 0)
    {
        m_VertexBuffer = CreateBuffer(m_Api, kGLBufferArray, sizeof kTriangle, kTriangle, GL_STATIC_DRAW);
        m_IndexBuffer = CreateBuffer(m_Api, kGLBufferElement, sizeof kIndices, kIndices, GL_STATIC_DRAW);
    }

    GfxRasterState raster;
    raster.cullMode = 0;
    GfxStencilState stencil;
    GfxBlendState blend;
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = 0;
    m_Raster = m_Device.CreateRasterState(raster);
    m_Stencil = m_Device.CreateStencilState(stencil);
    m_Blend = m_Device.CreateBlendState(blend);
    m_Depth = m_Device.CreateDepthState(depth);
    return m_Program != 0;
}

void BlitQuadGLES::Draw(int32_t texture)
{
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Draw(texture, whole);
}

void BlitQuadGLES::Draw(int32_t texture, const float uvOffsetAndScale[4])
{
    if (m_Program == 0) return;
    UseGLProgram(m_Api, m_Program, false);
    SetVertexAttribute(m_Api, 0, m_VertexBuffer, 0, 4, 0, 4 * sizeof(float), 0);
    BindElementBuffer(m_Api, m_IndexBuffer);
    BindTextureToUnit(m_Api, 0, texture, 2);
    if (m_Api.GetCaps().hasSamplerObjects && m_Api.glBindSampler != nullptr &&
        (!m_Api.cacheValid || m_Api.cache.samplers[0] != 0))
    {
        m_Api.glBindSampler(0, 0);
        m_Api.cache.samplers[0] = 0;
    }
    m_Api.glUniform1i(m_TextureLocation, 0);
    m_Api.glUniform4fv(m_UVOffsetAndScaleLocation, 1, uvOffsetAndScale);
    m_Device.SetBlendState(m_Blend);
    m_Device.SetDepthState(m_Depth);
    m_Device.SetStencilState(m_Stencil, 0);
    m_Device.SetRasterState(m_Raster);
    DrawElements(m_Api, 0, 0, 3, 0, 1);
    BindElementBuffer(m_Api, 0);
}

void BlitQuadGLES::DrawRect(int sourceWidth, int sourceHeight, int32_t texture, int x, int y, int width,
                            int height, const RectT<int>& targetRect)
{
    if (sourceWidth <= 0 || sourceHeight <= 0) return;
    const RectT<int> viewport = m_Device.GetViewport();
    const RectT<int> scissor = m_Device.GetScissorRect();
    const bool scissorOn = m_Device.IsScissorEnabled();
    m_Device.SetViewport(targetRect);
    m_Device.DisableScissor();
    const float uv[4] = {float(x) / float(sourceWidth), float(y) / float(sourceHeight),
                         float(width) / float(sourceWidth), float(height) / float(sourceHeight)};
    Draw(texture, uv);
    m_Device.SetViewport(viewport);
    if (scissorOn) m_Device.SetScissorRect(scissor);
}

void BlitQuadGLES::Release()
{
    DeleteGLProgram(m_Api, m_Program);
    DeleteBuffer(m_Api, m_VertexBuffer);
    DeleteBuffer(m_Api, m_IndexBuffer);
    m_Program = 0;
    m_VertexBuffer = 0;
    m_IndexBuffer = 0;
    m_TextureLocation = -1;
    m_UVOffsetAndScaleLocation = -1;
    m_Attempted = false;
}
