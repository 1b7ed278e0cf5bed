#pragma once
// The OpenGL ES device's draws read back from the driver as they are issued: a GL lookup that
// hands the device wrappers for its draw, clear and framebuffer entry points, each draw turned
// into a draw record from what the driver holds at that moment (program, uniforms by name, the
// attribute arrays' bytes for each vertex in index order, state). The device is otherwise
// untouched: every other entry point is the driver's own.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecord.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Math/HalfFloat.h"

class GLESDrawTap
{
public:
    // isBackBuffer tells the framebuffer the shell presents.
    explicit GLESDrawTap(std::function<bool(GLuint)> isBackBuffer) : m_IsBackBuffer(std::move(isBackBuffer))
    {
        Current() = this;
    }
    ~GLESDrawTap()
    {
        if (Current() == this) Current() = nullptr;
    }
    GLESDrawTap(const GLESDrawTap&) = delete;
    GLESDrawTap& operator=(const GLESDrawTap&) = delete;

    // The lookup to give the device's Init: wrappers for the tapped names, the driver's for the rest.
    static const GLProcLookup& Lookup()
    {
        static const GLProcLookup lookup = {[](const char* name) { return Wrap(name, GetDefaultGLProcLookup().image); },
                                            [](const char* name) {
                                                return Wrap(name, GetDefaultGLProcLookup().extension);
                                            }};
        return lookup;
    }

    std::vector<DrawRecord> records;
    // Names the programs of a draw (DrawRecord's shader, pass and keywords) from its GL program.
    std::function<void(GLuint program, DrawRecord& record)> nameProgram;

private:
    static GLESDrawTap*& Current()
    {
        static GLESDrawTap* tap = nullptr;
        return tap;
    }

    struct RealEntryPoints
    {
        PFNGLDRAWARRAYSPROC drawArrays = nullptr;
        PFNGLDRAWARRAYSINSTANCEDPROC drawArraysInstanced = nullptr;
        PFNGLDRAWELEMENTSPROC drawElements = nullptr;
        PFNGLDRAWELEMENTSINSTANCEDPROC drawElementsInstanced = nullptr;
        PFNGLDRAWELEMENTSBASEVERTEXPROC drawElementsBaseVertex = nullptr;
        PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC drawElementsInstancedBaseVertex = nullptr;
        PFNGLCLEARPROC clear = nullptr;
        PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    };
    static RealEntryPoints& Real()
    {
        static RealEntryPoints real;
        return real;
    }

    static void* Wrap(const char* name, void* (*lookup)(const char*))
    {
        void* real = lookup(name);
        if (real == nullptr) return nullptr;
        const std::string n = name;
        auto is = [&](const char* base) { return n == base || n == std::string(base) + "OES" || n == std::string(base) + "EXT"; };
        RealEntryPoints& r = Real();
        if (n == "glDrawArrays")
        {
            r.drawArrays = reinterpret_cast<PFNGLDRAWARRAYSPROC>(real);
            return reinterpret_cast<void*>(+[](GLenum mode, GLint first, GLsizei count) {
                Tap(mode, count, first, GL_NONE, nullptr, 0);
                Real().drawArrays(mode, first, count);
            });
        }
        if (n == "glDrawArraysInstanced")
        {
            r.drawArraysInstanced = reinterpret_cast<PFNGLDRAWARRAYSINSTANCEDPROC>(real);
            return reinterpret_cast<void*>(+[](GLenum mode, GLint first, GLsizei count, GLsizei instances) {
                Tap(mode, count, first, GL_NONE, nullptr, 0);
                Real().drawArraysInstanced(mode, first, count, instances);
            });
        }
        if (n == "glDrawElements")
        {
            r.drawElements = reinterpret_cast<PFNGLDRAWELEMENTSPROC>(real);
            return reinterpret_cast<void*>(+[](GLenum mode, GLsizei count, GLenum type, const void* indices) {
                Tap(mode, count, 0, type, indices, 0);
                Real().drawElements(mode, count, type, indices);
            });
        }
        if (n == "glDrawElementsInstanced")
        {
            r.drawElementsInstanced = reinterpret_cast<PFNGLDRAWELEMENTSINSTANCEDPROC>(real);
            return reinterpret_cast<void*>(
                +[](GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
                    Tap(mode, count, 0, type, indices, 0);
                    Real().drawElementsInstanced(mode, count, type, indices, instances);
                });
        }
        if (is("glDrawElementsBaseVertex"))
        {
            r.drawElementsBaseVertex = reinterpret_cast<PFNGLDRAWELEMENTSBASEVERTEXPROC>(real);
            return reinterpret_cast<void*>(
                +[](GLenum mode, GLsizei count, GLenum type, const void* indices, GLint baseVertex) {
                    Tap(mode, count, 0, type, indices, baseVertex);
                    Real().drawElementsBaseVertex(mode, count, type, indices, baseVertex);
                });
        }
        if (is("glDrawElementsInstancedBaseVertex"))
        {
            r.drawElementsInstancedBaseVertex = reinterpret_cast<PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC>(real);
            return reinterpret_cast<void*>(+[](GLenum mode, GLsizei count, GLenum type, const void* indices,
                                               GLsizei instances, GLint baseVertex) {
                Tap(mode, count, 0, type, indices, baseVertex);
                Real().drawElementsInstancedBaseVertex(mode, count, type, indices, instances, baseVertex);
            });
        }
        if (n == "glClear")
        {
            r.clear = reinterpret_cast<PFNGLCLEARPROC>(real);
            return reinterpret_cast<void*>(+[](GLbitfield mask) {
                if (GLESDrawTap* tap = Current()) tap->Cleared(mask);
                Real().clear(mask);
            });
        }
        if (n == "glBindFramebuffer")
        {
            r.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(real);
            return reinterpret_cast<void*>(+[](GLenum target, GLuint framebuffer) {
                if (GLESDrawTap* tap = Current(); tap != nullptr && target != GL_READ_FRAMEBUFFER)
                    tap->m_PassStarted = false;
                Real().bindFramebuffer(target, framebuffer);
            });
        }
        return real;
    }

    static void Tap(GLenum mode, GLsizei count, GLint first, GLenum indexType, const void* indices, GLint baseVertex)
    {
        if (GLESDrawTap* tap = Current())
        {
            tap->records.push_back(tap->Read(mode, count, first, indexType, indices, baseVertex));
            tap->m_PassStarted = true;
        }
    }

    // A clear before the pass's first draw is the pass's clear; one after a draw is an entry of its
    // own among the draws (the pass's draws that follow still see the target as it was loaded).
    void Cleared(GLbitfield mask)
    {
        auto getFloat = Proc<PFNGLGETFLOATVPROC>("glGetFloatv");
        if (m_PassStarted)
        {
            DrawRecord clear;
            if (!Target(clear)) clear.decodeFault = "a clear without a colour target";
            m_PassClear.Into(clear);
            clear.clearInPass = ((mask & GL_COLOR_BUFFER_BIT) != 0 ? 1u : 0u) | ((mask & GL_DEPTH_BUFFER_BIT) != 0 ? 2u : 0u) |
                                ((mask & GL_STENCIL_BUFFER_BIT) != 0 ? 4u : 0u);
            if ((mask & GL_COLOR_BUFFER_BIT) != 0) getFloat(GL_COLOR_CLEAR_VALUE, clear.clearInPassColor);
            if (clear.clearInPass != 0) records.push_back(clear);
            return;
        }
        if ((mask & GL_COLOR_BUFFER_BIT) != 0)
        {
            m_PendingClear.colour = true;
            getFloat(GL_COLOR_CLEAR_VALUE, m_PendingClear.colourValue);
        }
        if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
        {
            m_PendingClear.depth = true;
            getFloat(GL_DEPTH_CLEAR_VALUE, &m_PendingClear.depthValue);
        }
        if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        {
            m_PendingClear.stencil = true;
            m_PendingClear.stencilValue = Int(GL_STENCIL_CLEAR_VALUE);
        }
    }

    template <class F>
    static F Proc(const char* name)
    {
        return reinterpret_cast<F>(GetGLProcAddress(name));
    }

    static GLint Int(GLenum name)
    {
        GLint value = 0;
        GetCurrentGLApi()->glGetIntegerv(name, &value);
        return value;
    }

    // The bytes of a buffer object, read through a mapping (the device's own when it keeps the
    // buffer mapped whole for reading and writing); empty when it cannot be read.
    static std::vector<uint8_t> BufferBytes(GLenum target, GLuint buffer)
    {
        GLApiGLES& gl = *GetCurrentGLApi();
        const GLenum binding = target == GL_ARRAY_BUFFER ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING;
        const GLint previous = Int(binding);
        gl.glBindBuffer(target, buffer);
        auto parameter = [&](GLenum name) {
            GLint value = 0;
            Proc<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv")(target, name, &value);
            return value;
        };
        const GLint size = parameter(GL_BUFFER_SIZE);
        std::vector<uint8_t> bytes;
        if (size > 0 && parameter(GL_BUFFER_MAPPED) != 0)
        {
            void* mapped = nullptr;
            Proc<PFNGLGETBUFFERPOINTERVPROC>("glGetBufferPointerv")(target, GL_BUFFER_MAP_POINTER, &mapped);
            GLint64 offset = -1, length = 0;
            auto parameter64 = Proc<PFNGLGETBUFFERPARAMETERI64VPROC>("glGetBufferParameteri64v");
            parameter64(target, GL_BUFFER_MAP_OFFSET, &offset);
            parameter64(target, GL_BUFFER_MAP_LENGTH, &length);
            if (mapped != nullptr && offset == 0 && length == size && (parameter(GL_BUFFER_ACCESS_FLAGS) & GL_MAP_READ_BIT) != 0)
                bytes.assign(static_cast<const uint8_t*>(mapped), static_cast<const uint8_t*>(mapped) + size);
        }
        else if (size > 0)
            if (const void* mapped = gl.glMapBufferRange(target, 0, size, GL_MAP_READ_BIT))
            {
                bytes.assign(static_cast<const uint8_t*>(mapped), static_cast<const uint8_t*>(mapped) + size);
                gl.glUnmapBuffer(target);
            }
        gl.glBindBuffer(target, GLuint(previous));
        return bytes;
    }

    // The engine's channel of an attribute, by the name the programs give it.
    static int ChannelOfAttribute(const std::string& name)
    {
        static const struct
        {
            const char* handWritten;
            const char* translated;
            int channel;
        } kNames[] = {
            {"_glesVertex", "in_POSITION0", kShaderChannelVertex},
            {"_glesNormal", "in_NORMAL0", kShaderChannelNormal},
            {"_glesColor", "in_COLOR0", kShaderChannelColor},
            {"_glesMultiTexCoord0", "in_TEXCOORD0", kShaderChannelTexCoord0},
            {"_glesMultiTexCoord1", "in_TEXCOORD1", kShaderChannelTexCoord1},
            {"_glesMultiTexCoord2", "in_TEXCOORD2", kShaderChannelTexCoord2},
            {"_glesMultiTexCoord3", "in_TEXCOORD3", kShaderChannelTexCoord3},
            {"_glesTANGENT", "in_TANGENT0", kShaderChannelTangent},
        };
        for (const auto& row : kNames)
            if (name == row.handWritten || name == row.translated) return row.channel;
        return kShaderChannelNone;
    }

    // One component of an attribute array as a float, by its GL type.
    static bool Component(const uint8_t* at, GLenum type, bool normalized, float& value)
    {
        switch (type)
        {
        case GL_FLOAT: std::memcpy(&value, at, 4); return true;
        case GL_HALF_FLOAT: { uint16_t h; std::memcpy(&h, at, 2); value = HalfToFloat(h); return true; }
        case GL_UNSIGNED_BYTE: value = normalized ? float(*at) / 255.0f : float(*at); return true;
        case GL_BYTE: { const float b = float(int8_t(*at)); value = normalized ? std::fmax(b / 127.0f, -1.0f) : b; return true; }
        case GL_UNSIGNED_SHORT: { uint16_t s; std::memcpy(&s, at, 2); value = normalized ? float(s) / 65535.0f : float(s); return true; }
        case GL_SHORT: { int16_t s; std::memcpy(&s, at, 2); value = normalized ? std::fmax(float(s) / 32767.0f, -1.0f) : float(s); return true; }
        }
        return false;
    }

    static int EngineBlendFactor(GLint factor)
    {
        switch (factor)
        {
        case GL_ZERO: return 0;
        case GL_ONE: return 1;
        case GL_DST_COLOR: return 2;
        case GL_SRC_COLOR: return 3;
        case GL_ONE_MINUS_DST_COLOR: return 4;
        case GL_SRC_ALPHA: return 5;
        case GL_ONE_MINUS_SRC_COLOR: return 6;
        case GL_DST_ALPHA: return 7;
        case GL_ONE_MINUS_DST_ALPHA: return 8;
        case GL_SRC_ALPHA_SATURATE: return 9;
        case GL_ONE_MINUS_SRC_ALPHA: return 10;
        }
        return -1;
    }

    static int EngineBlendOp(GLint equation)
    {
        switch (equation)
        {
        case GL_FUNC_ADD: return 0;
        case GL_FUNC_SUBTRACT: return 1;
        case GL_FUNC_REVERSE_SUBTRACT: return 2;
        case GL_MIN: return 3;
        case GL_MAX: return 4;
        }
        return -1;
    }

    static int EngineCompare(GLint function)
    {
        switch (function)
        {
        case GL_NEVER: return 1;
        case GL_LESS: return 2;
        case GL_EQUAL: return 3;
        case GL_LEQUAL: return 4;
        case GL_GREATER: return 5;
        case GL_NOTEQUAL: return 6;
        case GL_GEQUAL: return 7;
        case GL_ALWAYS: return 8;
        }
        return -1;
    }

    static int EngineStencilOp(GLint operation)
    {
        switch (operation)
        {
        case GL_KEEP: return 0;
        case GL_ZERO: return 1;
        case GL_REPLACE: return 2;
        case GL_INCR: return 3;
        case GL_DECR: return 4;
        case GL_INVERT: return 5;
        case GL_INCR_WRAP: return 6;
        case GL_DECR_WRAP: return 7;
        }
        return -1;
    }

    static std::string FormatName(GLint internalFormat)
    {
        switch (internalFormat)
        {
        case GL_RGBA: case GL_RGBA8: return "RGBA8";
        case GL_SRGB8_ALPHA8: return "RGBA8 sRGB";
        case GL_RGB: case GL_RGB8: return "RGB8";
        case GL_R8: return "R8";
        case GL_ALPHA: return "A8";
        case GL_RGB565: return "RGB565";
        case GL_RGBA4: return "RGBA4";
        case GL_RGB5_A1: return "RGB5A1";
        case GL_RGBA16F: return "RGBA16F";
        case GL_RGBA32F: return "RGBA32F";
        case GL_RGB10_A2: return "RGB10A2";
        case GL_R11F_G11F_B10F: return "RG11B10F";
        case GL_COMPRESSED_RGB8_ETC2: return "ETC2 RGB8";
        case GL_COMPRESSED_RGBA8_ETC2_EAC: return "ETC2 RGBA8";
        }
        return "GL format " + std::to_string(internalFormat);
    }

    static int EngineWrap(GLint wrap)
    {
        return wrap == GL_REPEAT ? 0 : wrap == GL_CLAMP_TO_EDGE ? 1 : wrap == GL_MIRRORED_REPEAT ? 2 : -1;
    }

    // The texture on a unit: size, format and sampling from the driver, level 0 read through a
    // framebuffer of its own (a texture that cannot be attached is left unread).
    static DrawRecordTexture ReadTexture(GLuint unit, GLenum samplerType)
    {
        GLApiGLES& gl = *GetCurrentGLApi();
        DrawRecordTexture texture;
        const GLenum target = samplerType == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP
                              : samplerType == GL_SAMPLER_3D  ? GL_TEXTURE_3D
                              : samplerType == GL_SAMPLER_2D_ARRAY ? GL_TEXTURE_2D_ARRAY
                                                                   : GL_TEXTURE_2D;
        const GLenum binding = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                               : target == GL_TEXTURE_3D     ? GL_TEXTURE_BINDING_3D
                               : target == GL_TEXTURE_2D_ARRAY ? GL_TEXTURE_BINDING_2D_ARRAY
                                                               : GL_TEXTURE_BINDING_2D;
        const GLint previousUnit = Int(GL_ACTIVE_TEXTURE);
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        const GLuint name = GLuint(Int(binding));
        const GLuint sampler = GLuint(Int(GL_SAMPLER_BINDING));
        const GLenum levelTarget = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
        auto level = Proc<PFNGLGETTEXLEVELPARAMETERIVPROC>("glGetTexLevelParameteriv");
        GLint internalFormat = 0;
        level(levelTarget, 0, GL_TEXTURE_WIDTH, &texture.width);
        level(levelTarget, 0, GL_TEXTURE_HEIGHT, &texture.height);
        level(levelTarget, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        texture.format = FormatName(internalFormat);
        GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
        if (sampler != 0)
        {
            auto parameter = Proc<PFNGLGETSAMPLERPARAMETERIVPROC>("glGetSamplerParameteriv");
            parameter(sampler, GL_TEXTURE_MIN_FILTER, &minFilter);
            parameter(sampler, GL_TEXTURE_MAG_FILTER, &magFilter);
            parameter(sampler, GL_TEXTURE_WRAP_S, &wrapS);
            parameter(sampler, GL_TEXTURE_WRAP_T, &wrapT);
        }
        else
        {
            gl.glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &minFilter);
            gl.glGetTexParameteriv(target, GL_TEXTURE_MAG_FILTER, &magFilter);
            gl.glGetTexParameteriv(target, GL_TEXTURE_WRAP_S, &wrapS);
            gl.glGetTexParameteriv(target, GL_TEXTURE_WRAP_T, &wrapT);
        }
        texture.filter = magFilter == GL_NEAREST ? 0 : minFilter == GL_LINEAR_MIPMAP_LINEAR ? 2 : 1;
        texture.wrapU = EngineWrap(wrapS);
        texture.wrapV = EngineWrap(wrapT);
        gl.glActiveTexture(GLenum(previousUnit));

        // Only 2D levels attach through glFramebufferTexture2D; volumes and arrays stay unread.
        if (name == 0 || texture.width <= 0 || texture.height <= 0 || (target != GL_TEXTURE_2D && target != GL_TEXTURE_CUBE_MAP))
            return texture;
        const GLint previousRead = Int(GL_READ_FRAMEBUFFER_BINDING);
        GLuint framebuffer = 0;
        Proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, levelTarget, name, 0);
        if (gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        {
            texture.texels.resize(size_t(texture.width) * size_t(texture.height) * 4);
            const GLint previousAlignment = Int(GL_PACK_ALIGNMENT);
            auto store = Proc<PFNGLPIXELSTOREIPROC>("glPixelStorei");
            store(GL_PACK_ALIGNMENT, 1);
            gl.glReadPixels(0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE, texture.texels.data());
            store(GL_PACK_ALIGNMENT, previousAlignment);
            texture.texelsRead = true;
        }
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
        Proc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")(1, &framebuffer);
        return texture;
    }

    static bool EnginePrimitive(GLenum mode, GfxPrimitiveType& primitive)
    {
        switch (mode)
        {
        case GL_TRIANGLES: primitive = kPrimitiveTriangles; return true;
        case GL_TRIANGLE_STRIP: primitive = kPrimitiveTriangleStrip; return true;
        case GL_LINES: primitive = kPrimitiveLines; return true;
        case GL_LINE_STRIP: primitive = kPrimitiveLineStrip; return true;
        case GL_POINTS: primitive = kPrimitivePoints; return true;
        }
        return false;
    }

    static GLint Attachment(GLenum attachment, GLenum parameter)
    {
        GLint value = 0;
        GetCurrentGLApi()->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, parameter, &value);
        return value;
    }

    // The draw target: its colour attachment's size and format, and whether it is the back buffer.
    bool Target(DrawRecord& record) const
    {
        GLApiGLES& gl = *GetCurrentGLApi();
        const GLint type = Attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE);
        const GLint name = Attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME);
        GLint format = 0;
        if (type == GL_RENDERBUFFER)
        {
            const GLint previous = Int(GL_RENDERBUFFER_BINDING);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
            auto query = Proc<PFNGLGETRENDERBUFFERPARAMETERIVPROC>("glGetRenderbufferParameteriv");
            query(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &record.targetWidth);
            query(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &record.targetHeight);
            query(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
        }
        else if (type == GL_TEXTURE)
        {
            const GLint level = Attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL);
            const GLint unit = Int(GL_ACTIVE_TEXTURE);
            gl.glActiveTexture(GL_TEXTURE0);
            const GLint onUnit0 = Int(GL_TEXTURE_BINDING_2D);
            gl.glBindTexture(GL_TEXTURE_2D, GLuint(name));
            auto query = Proc<PFNGLGETTEXLEVELPARAMETERIVPROC>("glGetTexLevelParameteriv");
            query(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &record.targetWidth);
            query(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &record.targetHeight);
            query(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &format);
            gl.glBindTexture(GL_TEXTURE_2D, GLuint(onUnit0));
            gl.glActiveTexture(GLenum(unit));
        }
        else
            return false;
        record.targetFormat = FormatName(format);
        record.backBuffer = m_IsBackBuffer(GLuint(Int(GL_DRAW_FRAMEBUFFER_BINDING)));
        return true;
    }

    DrawRecord Read(GLenum mode, GLsizei count, GLint first, GLenum indexType, const void* indices, GLint baseVertex)
    {
        GLApiGLES& gl = *GetCurrentGLApi();
        DrawRecord record;
        std::string& fault = record.decodeFault;
        if (!Target(record))
        {
            fault = "a draw without a colour target";
            return record;
        }
        if (!m_PassStarted)
        {
            // Depth and stencil count as cleared only where the target has them.
            m_PassClear = m_PendingClear;
            m_PassClear.depth = m_PassClear.depth && Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_NONE;
            m_PassClear.stencil =
                m_PassClear.stencil && Attachment(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_NONE;
            m_PendingClear = PassClear();
        }
        m_PassClear.Into(record);
        if (!EnginePrimitive(mode, record.primitive))
        {
            fault = "an unknown primitive type";
            return record;
        }

        const GLuint program = GLuint(Int(GL_CURRENT_PROGRAM));
        if (program == 0)
        {
            fault = "a draw without a program";
            return record;
        }
        if (nameProgram) nameProgram(program, record);

        // The vertices in the order the draw fetches them.
        std::vector<GLint> order;
        if (indexType == GL_NONE)
            for (GLsizei i = 0; i < count; ++i) order.push_back(first + i);
        else
        {
            const std::vector<uint8_t> bytes = BufferBytes(GL_ELEMENT_ARRAY_BUFFER, GLuint(Int(GL_ELEMENT_ARRAY_BUFFER_BINDING)));
            const size_t size = indexType == GL_UNSIGNED_INT ? 4 : indexType == GL_UNSIGNED_SHORT ? 2 : 1;
            const size_t offset = size_t(reinterpret_cast<uintptr_t>(indices));
            if (offset + size * size_t(count) > bytes.size())
            {
                fault = "indices past their buffer";
                return record;
            }
            for (GLsizei i = 0; i < count; ++i)
            {
                uint32_t index = 0;
                std::memcpy(&index, bytes.data() + offset + size * size_t(i), size);
                order.push_back(GLint(index) + baseVertex);
            }
        }

        GLint attributeCount = 0;
        gl.glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributeCount);
        for (GLint a = 0; a < attributeCount; ++a)
        {
            char name[128] = {};
            GLint size = 0;
            GLenum type = 0;
            gl.glGetActiveAttrib(program, GLuint(a), sizeof name, nullptr, &size, &type, name);
            if (std::strncmp(name, "gl_", 3) == 0) continue;
            const int channel = ChannelOfAttribute(name);
            const GLint location = gl.glGetAttribLocation(program, name);
            if (channel == kShaderChannelNone || location < 0)
            {
                fault = std::string("attribute ") + name + " of no channel";
                return record;
            }
            std::vector<float>& values = record.channels[channel];
            GLint enabled = 0;
            gl.glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            if (enabled == 0)
            {
                // The mesh lacks the channel: the attribute's current value stands for every vertex.
                record.absentChannels.insert(channel);
                float current[4] = {};
                gl.glGetVertexAttribfv(GLuint(location), GL_CURRENT_VERTEX_ATTRIB, current);
                for (size_t v = 0; v < order.size(); ++v) values.insert(values.end(), current, current + 4);
                continue;
            }
            GLint components = 0, componentType = 0, normalized = 0, stride = 0, buffer = 0;
            gl.glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
            gl.glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_TYPE, &componentType);
            gl.glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
            gl.glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            gl.glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            void* pointer = nullptr;
            gl.glGetVertexAttribPointerv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            const std::vector<uint8_t> bytes = buffer != 0 ? BufferBytes(GL_ARRAY_BUFFER, GLuint(buffer)) : std::vector<uint8_t>();
            const size_t componentSize = componentType == GL_FLOAT ? 4 : componentType == GL_HALF_FLOAT || componentType == GL_SHORT || componentType == GL_UNSIGNED_SHORT ? 2 : 1;
            const size_t step = stride != 0 ? size_t(stride) : componentSize * size_t(components);
            for (GLint vertex : order)
            {
                const size_t at = size_t(reinterpret_cast<uintptr_t>(pointer)) + size_t(vertex) * step;
                if (vertex < 0 || at + componentSize * size_t(components) > bytes.size())
                {
                    fault = std::string("attribute ") + name + " past its buffer";
                    return record;
                }
                float value[4] = {0, 0, 0, 1};
                for (GLint c = 0; c < components && c < 4; ++c)
                    if (!Component(bytes.data() + at + size_t(c) * componentSize, GLenum(componentType), normalized != 0, value[c]))
                    {
                        fault = std::string("attribute ") + name + " of an unknown type";
                        return record;
                    }
                values.insert(values.end(), value, value + 4);
            }
        }

        GLint uniformCount = 0;
        gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
        auto getUniformfv = Proc<PFNGLGETUNIFORMFVPROC>("glGetUniformfv");
        for (GLint u = 0; u < uniformCount; ++u)
        {
            char name[128] = {};
            GLint size = 0;
            GLenum type = 0;
            gl.glGetActiveUniform(program, GLuint(u), sizeof name, nullptr, &size, &type, name);
            std::string key = name;
            if (const size_t bracket = key.find('['); bracket != std::string::npos) key.resize(bracket);
            const GLint location = gl.glGetUniformLocation(program, name);
            if (location < 0)
            {
                fault = "uniform " + key + " in a block";
                return record;
            }
            size_t components = 0;
            switch (type)
            {
            case GL_FLOAT: case GL_INT: case GL_BOOL: components = 1; break;
            case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: components = 2; break;
            case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: components = 3; break;
            case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_BOOL_VEC4: components = 4; break;
            case GL_FLOAT_MAT4: components = 16; break;
            case GL_SAMPLER_2D: case GL_SAMPLER_CUBE: case GL_SAMPLER_3D: case GL_SAMPLER_2D_ARRAY:
            case GL_SAMPLER_2D_SHADOW: {
                GLint unit = 0;
                gl.glGetUniformiv(program, location, &unit);
                record.textures[key] = ReadTexture(GLuint(unit), type);
                continue;
            }
            default: fault = "uniform " + key + " of an unknown type"; return record;
            }
            // An array of vectors reads as its first four, as the Metal side reads sixteen floats.
            const size_t elements = components == 16 ? 1 : size_t(size) > 1 ? 4 : 1;
            std::vector<float> values;
            for (size_t e = 0; e < elements && e < size_t(size); ++e)
            {
                float element[16] = {};
                const GLint at = e == 0 ? location : gl.glGetUniformLocation(program, (key + "[" + std::to_string(e) + "]").c_str());
                if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4 || type == GL_FLOAT_MAT4)
                    getUniformfv(program, at, element);
                else
                {
                    GLint integers[4] = {};
                    gl.glGetUniformiv(program, at, integers);
                    for (size_t c = 0; c < components; ++c) element[c] = float(integers[c]);
                }
                values.insert(values.end(), element, element + components);
            }
            record.properties[key] = values;
        }

        if (gl.glIsEnabled(GL_BLEND))
        {
            record.blendEnabled = true;
            record.blend.srcBlend = uint8_t(EngineBlendFactor(Int(GL_BLEND_SRC_RGB)));
            record.blend.dstBlend = uint8_t(EngineBlendFactor(Int(GL_BLEND_DST_RGB)));
            record.blend.srcBlendAlpha = uint8_t(EngineBlendFactor(Int(GL_BLEND_SRC_ALPHA)));
            record.blend.dstBlendAlpha = uint8_t(EngineBlendFactor(Int(GL_BLEND_DST_ALPHA)));
            record.blend.blendOp = uint8_t(EngineBlendOp(Int(GL_BLEND_EQUATION_RGB)));
            record.blend.blendOpAlpha = uint8_t(EngineBlendOp(Int(GL_BLEND_EQUATION_ALPHA)));
            GLboolean mask[4] = {};
            Proc<PFNGLGETBOOLEANVPROC>("glGetBooleanv")(GL_COLOR_WRITEMASK, mask);
            record.blend.renderTargetWriteMask = (mask[0] ? 8u : 0u) | (mask[1] ? 4u : 0u) | (mask[2] ? 2u : 0u) | (mask[3] ? 1u : 0u);
        }
        // No depth test passes everything and writes nothing.
        record.depth.depthFunc = 8;
        record.depth.depthWrite = false;
        if (gl.glIsEnabled(GL_DEPTH_TEST))
        {
            record.depth.depthFunc = uint8_t(EngineCompare(Int(GL_DEPTH_FUNC)));
            record.depth.depthWrite = Int(GL_DEPTH_WRITEMASK) != 0;
        }
        if (gl.glIsEnabled(GL_STENCIL_TEST))
        {
            GfxStencilState& st = record.stencil;
            st.stencilEnable = true;
            st.readMask = uint8_t(Int(GL_STENCIL_VALUE_MASK));
            st.writeMask = uint8_t(Int(GL_STENCIL_WRITEMASK));
            st.stencilFuncFront = uint8_t(EngineCompare(Int(GL_STENCIL_FUNC)));
            st.stencilPassOpFront = uint8_t(EngineStencilOp(Int(GL_STENCIL_PASS_DEPTH_PASS)));
            st.stencilFailOpFront = uint8_t(EngineStencilOp(Int(GL_STENCIL_FAIL)));
            st.stencilZFailOpFront = uint8_t(EngineStencilOp(Int(GL_STENCIL_PASS_DEPTH_FAIL)));
            st.stencilFuncBack = uint8_t(EngineCompare(Int(GL_STENCIL_BACK_FUNC)));
            st.stencilPassOpBack = uint8_t(EngineStencilOp(Int(GL_STENCIL_BACK_PASS_DEPTH_PASS)));
            st.stencilFailOpBack = uint8_t(EngineStencilOp(Int(GL_STENCIL_BACK_FAIL)));
            st.stencilZFailOpBack = uint8_t(EngineStencilOp(Int(GL_STENCIL_BACK_PASS_DEPTH_FAIL)));
            record.stencilRef = Int(GL_STENCIL_REF);
        }
        record.cull = !gl.glIsEnabled(GL_CULL_FACE)       ? kCullOff
                      : Int(GL_CULL_FACE_MODE) == GL_FRONT ? kCullFront
                                                           : kCullBack;
        GLint box[4] = {};
        gl.glGetIntegerv(GL_VIEWPORT, box);
        record.viewport = RectT<int>(box[0], box[1], box[2], box[3]);
        // Without the scissor test the whole target is drawn, as a full scissor draws it.
        record.scissor = RectT<int>(0, 0, record.targetWidth, record.targetHeight);
        if (gl.glIsEnabled(GL_SCISSOR_TEST))
        {
            gl.glGetIntegerv(GL_SCISSOR_BOX, box);
            record.scissor = RectT<int>(box[0], box[1], box[2], box[3]);
        }
        return record;
    }

    std::function<bool(GLuint)> m_IsBackBuffer;
    bool m_PassStarted = false;
    // The clears made since the last framebuffer bind, and the clear the current pass began with.
    struct PassClear
    {
        bool colour = false, depth = false, stencil = false;
        float colourValue[4] = {};
        float depthValue = 0.0f;
        int stencilValue = 0;

        void Into(DrawRecord& record) const
        {
            record.cleared = colour;
            if (colour) std::memcpy(record.clearColor, colourValue, sizeof colourValue);
            record.depthCleared = depth;
            if (depth) record.clearDepth = depthValue;
            record.stencilCleared = stencil;
            if (stencil) record.clearStencil = stencilValue;
        }
    };
    PassClear m_PendingClear;
    PassClear m_PassClear;
};
