#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"

#include <algorithm>
#include <cstring>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"

void ForgetRememberedArrayBuffer();

namespace
{
template <size_t N>
GLenum Lookup(const GLenum (&table)[N], int code)
{
    return code >= 0 && size_t(code) < N ? table[code] : 0;
}

const GLenum kCompare[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactors[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR,
                            GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR,
                            GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR,
                            GL_HSL_LUMINOSITY_KHR};
const GLenum kTopologies[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
const GLenum kBlitMasks[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
const GLenum kReadBuffers[] = {GL_NONE, GL_NONE, GL_BACK, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                               GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5,
                               GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7};
const GLenum kBarriers[] = {GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT,
                            GL_TEXTURE_FETCH_BARRIER_BIT, GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
                            GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT, GL_BUFFER_UPDATE_BARRIER_BIT,
                            GL_FRAMEBUFFER_BARRIER_BIT, GL_TRANSFORM_FEEDBACK_BARRIER_BIT,
                            GL_ATOMIC_COUNTER_BARRIER_BIT, GL_SHADER_STORAGE_BARRIER_BIT};

enum
{
    kBufferTargetArray = 1,
};

bool IsAdvancedBlendOp(int op)
{
    return op >= 21 && op <= 35;
}
} // namespace

GLenum TranslateCompareFunction(int code) { return Lookup(kCompare, code); }
GLenum TranslateStencilOp(int code) { return Lookup(kStencilOps, code); }
GLenum TranslateBlendFactor(int code) { return Lookup(kBlendFactors, code); }
GLenum TranslateBlendOp(int code) { return Lookup(kBlendOps, code); }
GLenum TranslateTopology(int code) { return Lookup(kTopologies, code); }
GLbitfield TranslateBlitMask(int code) { return Lookup(kBlitMasks, code); }
GLenum TranslateReadBuffer(int code) { return Lookup(kReadBuffers, code); }
GLbitfield TranslateMemoryBarrier(int index) { return Lookup(kBarriers, index); }

uint8_t VertexAttributeFormatKey(int kind, int components, int componentType)
{
    return uint8_t(kind + (components - 1) * 4 + componentType);
}

GLBlendState TranslateBlendState(const GfxBlendState& state)
{
    GLBlendState gl = {};
    static_assert(sizeof(GfxBlendState) >= 12);
    memcpy(gl.source, &state, sizeof gl.source);
    gl.srcColor = uint16_t(TranslateBlendFactor(state.srcBlend));
    gl.dstColor = uint16_t(TranslateBlendFactor(state.dstBlend));
    gl.srcAlpha = uint16_t(TranslateBlendFactor(state.srcBlendAlpha));
    gl.dstAlpha = uint16_t(TranslateBlendFactor(state.dstBlendAlpha));
    gl.colorOp = TranslateBlendOp(state.blendOp);
    gl.alphaOp = TranslateBlendOp(state.blendOpAlpha);
    auto minMax = [](int op) { return op == 3 || op == 4; };
    const bool usesMinMax = minMax(state.blendOp) || minMax(state.blendOpAlpha);
    const bool usesAdvanced = IsAdvancedBlendOp(state.blendOp) || IsAdvancedBlendOp(state.blendOpAlpha);
    gl.kind = (usesMinMax ? 1 : 0) | (usesAdvanced ? 2 : 0);
    return gl;
}

GLStencilState TranslateStencilState(const GfxStencilState& state)
{
    GLStencilState gl = {};
    static_assert(sizeof(GfxStencilState) >= 11);
    memcpy(gl.source, &state, std::min(sizeof gl.source, sizeof state));
    gl.frontFunc = TranslateCompareFunction(state.stencilFuncFront);
    gl.frontPass = TranslateStencilOp(state.stencilPassOpFront);
    gl.frontFail = TranslateStencilOp(state.stencilFailOpFront);
    gl.frontDepthFail = TranslateStencilOp(state.stencilZFailOpFront);
    gl.backFunc = TranslateCompareFunction(state.stencilFuncBack);
    gl.backPass = TranslateStencilOp(state.stencilPassOpBack);
    gl.backFail = TranslateStencilOp(state.stencilFailOpBack);
    gl.backDepthFail = TranslateStencilOp(state.stencilZFailOpBack);
    return gl;
}

void SetWireframe(GLApiGLES& api, bool on)
{
    if (!api.GetCaps().hasPolygonMode || api.glPolygonMode == nullptr)
        return;
    if (api.cacheValid && api.cache.wireframe == int(on))
        return;
    api.cache.wireframe = on;
    if (on)
        EnableCap(api, kCapPolygonOffsetLine);
    else
        DisableCap(api, kCapPolygonOffsetLine);
    api.glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

void SetPatchVertices(GLApiGLES& api, int count)
{
    if (api.glPatchParameteri == nullptr || (api.cacheValid && api.cache.patchVertices == count))
        return;
    api.cache.patchVertices = count;
    api.glPatchParameteri(GL_PATCH_VERTICES, count);
}

void SetStencilState(GLApiGLES& api, const DeviceStencilState* state, int reference)
{
    if (state == nullptr || (api.cache.stencilState == state && api.cache.stencilRef == reference))
        return;
    api.cache.stencilState = state;
    api.cache.stencilRef = reference;
    const GfxStencilState& source = state->sourceState;
    const GLStencilState gl = TranslateStencilState(source);
    if (source.stencilEnable)
        EnableCap(api, kCapStencilTest);
    else
        DisableCap(api, kCapStencilTest);
    if (api.GetCaps().hasTwoSidedStencil)
    {
        api.glStencilFuncSeparate(GL_FRONT, gl.frontFunc, reference, source.readMask);
        api.glStencilOpSeparate(GL_FRONT, gl.frontFail, gl.frontDepthFail, gl.frontPass);
        api.glStencilFuncSeparate(GL_BACK, gl.backFunc, reference, source.readMask);
        api.glStencilOpSeparate(GL_BACK, gl.backFail, gl.backDepthFail, gl.backPass);
    }
    else
    {
        api.glStencilFunc(gl.frontFunc, reference, source.readMask);
        api.glStencilOp(gl.frontFail, gl.frontDepthFail, gl.frontPass);
    }
    api.glStencilMask(source.writeMask);
}

void SetVertexAttribute(GLApiGLES& api, int location, int buffer, int kind, int components, int componentType,
                        int stride, uint32_t offset)
{
    if (location < 0 || location >= kGLCachedVertexAttributes || kind == 3)
        return;
    const uint32_t bit = 1u << location;
    if (!api.cacheValid || (api.cache.enabledAttributes & bit) == 0)
    {
        api.cache.enabledAttributes |= bit;
        ++api.attributeStamp;
        api.glEnableVertexAttribArray(GLuint(location));
    }
    GLVertexAttributeRecord record;
    record.offset = offset;
    record.stride = stride;
    record.buffer = buffer;
    record.formatKey = VertexAttributeFormatKey(kind, components, componentType);
    if (api.cacheValid && api.cache.attributes[location] == record)
        return;
    api.cache.attributes[location] = record;
    ++api.attributeStamp;
    if (!api.cacheValid || api.cache.buffers[kBufferTargetArray] != buffer)
    {
        api.cache.buffers[kBufferTargetArray] = buffer;
        api.glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    }
    GLenum type = componentType == 0    ? GL_FLOAT
                  : componentType == 16 ? (api.GetLevel() == kGLLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT)
                  : componentType == 48 ? GL_UNSIGNED_BYTE
                  : componentType == 32 ? GL_BYTE
                                        : GL_UNSIGNED_INT;
    const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset));
    if (kind == 2)
        api.glVertexAttribIPointer(GLuint(location), components, type, stride, pointer);
    else
        api.glVertexAttribPointer(GLuint(location), components, type, kind == 1 ? GL_TRUE : GL_FALSE, stride, pointer);
}

void DisableVertexAttribute(GLApiGLES& api, int location)
{
    if (location < 0 || location >= 32)
        return;
    const uint32_t bit = 1u << location;
    if (api.cacheValid && (api.cache.enabledAttributes & bit) == 0)
        return;
    api.cache.enabledAttributes &= ~bit;
    ++api.attributeStamp;
    api.glDisableVertexAttribArray(GLuint(location));
}

void ResetGLState(GLApiGLES& api, ContextMapGLES& contextMap)
{
    const GraphicsCaps& caps = api.GetCaps();
    const GLContextLevel level = caps.apiLevel;
    GLStateCacheGLES& cache = api.cache;

    // 1.
    api.nativeContext = GetCurrentNativeGLContext();
    api.thread = std::this_thread::get_id();
    api.cacheValid = false;
    cache.enabledCaps = 0;
    // The stencil state object is forgotten too: GL's stencil is reset below, so re-applying the
    // same object afterwards must issue its calls again.
    cache.stencilState = nullptr;
    cache.stencilRef = -1;

    // 2. Alpha to coverage too: the default blend state the device takes after a reset has it off,
    // and the cleared mask says so.
    for (int cap : {int(kCapDepthTest), 0, int(kCapStencilTest), int(kCapPolygonOffsetFill), int(kCapAlphaToCoverage),
                    int(kCapScissorTest)})
        DisableCap(api, cap);
    if (caps.hasSRGBWriteControl)
        DisableCap(api, kCapFramebufferSRGB);
    EnableCap(api, kCapDither);
    if (IsDesktopGLLevel(level) && caps.hasMultiSample)
        EnableCap(api, kCapMultisample);
    if (caps.hasSeamlessCubemap)
        EnableCap(api, kCapSeamlessCubemap);

    // 3.
    api.glDepthFunc(GL_NEVER);
    api.glDepthMask(GL_FALSE);
    api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    api.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    api.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)})
    {
        api.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        api.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    api.glStencilMask(255);
    cache.cullMode = -1;
    SetCullMode(api, 2);
    api.glFrontFace(GL_CW);
    if (caps.hasPolygonMode)
    {
        cache.wireframe = -1;
        SetWireframe(api, false);
    }

    // 4.
    const int units = std::min<int>(caps.maxTextureUnits, kGLMaxTextureUnits);
    for (int32_t& sampler : cache.samplers)
        sampler = -1;
    if (caps.hasSamplerObjects && api.glBindSampler != nullptr)
        for (int unit = 0; unit < units; ++unit)
            api.glBindSampler(GLuint(unit), 0);

    // 5.
    ForgetRememberedArrayBuffer();

    // 6.
    for (int32_t& buffer : cache.buffers)
        buffer = -1;
    api.glBindBuffer(GL_ARRAY_BUFFER, 0);
    api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (caps.hasQueryBuffer)
        api.glBindBuffer(GL_QUERY_BUFFER, 0);
    if (caps.hasIndirectParameters)
        api.glBindBuffer(GL_PARAMETER_BUFFER_ARB, 0);
    if (caps.hasDrawIndirect)
        api.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (caps.hasCopyBuffer)
    {
        api.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        api.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    // 7.
    auto unbindIndexed = [&](GLenum target, int32_t* bindings, int count, int limit) {
        for (int i = 0; i < std::min(count, limit); ++i)
        {
            bindings[i] = -1;
            if (api.glBindBufferBase != nullptr)
                api.glBindBufferBase(target, GLuint(i), 0);
        }
    };
    if (caps.hasUniformBuffer)
        unbindIndexed(GL_UNIFORM_BUFFER, cache.uniformBuffers, caps.maxUniformBufferBindings, kGLMaxUniformBufferBindings);
    cache.patchVertices = -1;
    if (caps.hasTransformFeedback)
        unbindIndexed(GL_TRANSFORM_FEEDBACK_BUFFER, cache.transformFeedbackBuffers, caps.maxTransformFeedbackBuffers,
                      kGLMaxTransformFeedbackBuffers);
    if (caps.hasComputeShader)
    {
        unbindIndexed(GL_SHADER_STORAGE_BUFFER, cache.storageBuffers, caps.maxShaderStorageBufferBindings,
                      kGLMaxStorageBufferBindings);
        unbindIndexed(GL_ATOMIC_COUNTER_BUFFER, cache.atomicCounterBuffers, caps.maxAtomicCounterBufferBindings,
                      kGLMaxAtomicCounterBufferBindings);
        api.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    // 8.
    cache.program = 0;
    cache.programHasTessellation = false;
    api.glUseProgram(0);
    cache.activeTextureUnit = -1;

    // 9. Highest unit first, so unit 0 is active at the end.
    for (int unit = units - 1; unit >= 0; --unit)
    {
        api.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        api.glBindTexture(GL_TEXTURE_2D, 0);
        cache.textures[unit] = 0;
        cache.textureTargets[unit] = GL_TEXTURE_2D;
        cache.activeTextureUnit = unit;
    }

    // 10.
    if (IsDesktopGLLevel(level) || IsGLES3Level(level))
        api.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // 11.
    const GLuint defaultFramebuffer = contextMap.GetDefaultFramebuffer();
    if (caps.hasReadDrawFramebuffer)
    {
        api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebuffer);
        api.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    else
        api.glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer);
    cache.drawFramebuffer = -1;
    cache.readFramebuffer = -1;

    // 12.
    cache.defaultVertexArray = int32_t(contextMap.GetDefaultVertexArray(api));
    if (caps.hasVertexArrayObject && api.glBindVertexArray != nullptr)
    {
        cache.vertexArray = -1;
        api.glBindVertexArray(GLuint(cache.defaultVertexArray));
        cache.vertexArray = cache.defaultVertexArray;
    }

    // 13.
    for (int location = 0; location < caps.maxVertexAttribs; ++location)
        api.glDisableVertexAttribArray(GLuint(location));
    cache.enabledAttributes = 0;
    for (GLVertexAttributeRecord& record : cache.attributes)
        record = GLVertexAttributeRecord();
    ++api.attributeStamp;

    // 14.
    api.cacheValid = true;
}

void DrawArrays(GLApiGLES& api, int topology, int first, int count, int instances)
{
    const GLenum mode = api.cache.programHasTessellation ? GL_PATCHES : TranslateTopology(topology);
    if (instances >= 2 && api.GetCaps().hasInstancing && api.glDrawArraysInstanced != nullptr)
        api.glDrawArraysInstanced(mode, first, count, instances);
    else
        api.glDrawArrays(mode, first, count);
}

void DrawElements(GLApiGLES& api, int topology, uint32_t indexByteOffset, int count, int baseVertex, int instances)
{
    const GraphicsCaps& caps = api.GetCaps();
    const GLenum mode = api.cache.programHasTessellation ? GL_PATCHES : TranslateTopology(topology);
    const void* indices = reinterpret_cast<const void*>(uintptr_t(indexByteOffset));
    const bool instanced = instances >= 2 && caps.hasInstancing;
    if (baseVertex != 0 && caps.hasBaseVertex)
    {
        if (instanced && api.glDrawElementsInstancedBaseVertex != nullptr)
        {
            api.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
            return;
        }
        if (!instanced && api.glDrawElementsBaseVertex != nullptr)
        {
            api.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
            return;
        }
    }
    if (instanced && api.glDrawElementsInstanced != nullptr)
        api.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        api.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

void DrawArraysIndirect(GLApiGLES& api, int topology, uint32_t indirectOffset)
{
    if (api.glDrawArraysIndirect == nullptr)
        return;
    const GLenum mode = api.cache.programHasTessellation ? GL_PATCHES : TranslateTopology(topology);
    api.glDrawArraysIndirect(mode, reinterpret_cast<const void*>(uintptr_t(indirectOffset)));
}

void DrawTransformFeedback(GLApiGLES& api, int topology, int count)
{
    if (api.glBeginTransformFeedback == nullptr || api.glEndTransformFeedback == nullptr)
        return;
    api.glBeginTransformFeedback(TranslateTopology(topology));
    DrawArrays(api, topology, 0, count, 1);
    api.glEndTransformFeedback();
}

void ClearGL(GLApiGLES& api, GLbitfield glMask, const float colour[4], float depth, int stencil)
{
    if (glMask == 0)
        return;
    if ((glMask & GL_COLOR_BUFFER_BIT) != 0)
        api.glClearColor(colour[0], colour[1], colour[2], colour[3]);
    if ((glMask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        if (api.GetCaps().hasClearDepthf || api.glClearDepth == nullptr)
            api.glClearDepthf(depth);
        else
            api.glClearDepth(depth);
    }
    if ((glMask & GL_STENCIL_BUFFER_BIT) != 0)
        api.glClearStencil(stencil);
    api.glClear(glMask);
}
