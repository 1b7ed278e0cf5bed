#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ComputeGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslProgramTextGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// GL layer stage numbers (ShadersGLES) of the program's shader slots.
constexpr int kGLStageOfSlot[GlslGpuProgramGLES::kStageSlotCount] = {-1, 0, 4, 3, 1, 2};
constexpr int kNameCapacity = 1024;
constexpr int kMaxArraySize = 99;
// The label kind of programs (DebugGLES).
constexpr int kGLObjectLabelProgram = 2;

int GeometryTopologyFromGL(GLint type)
{
    switch (type)
    {
    case GL_POINTS:
        return 5;
    case GL_LINES:
        return 3;
    case GL_LINE_STRIP:
        return 4;
    case GL_TRIANGLES:
        return 0;
    case GL_TRIANGLE_STRIP:
        return 1;
    default:
        return -1;
    }
}

struct ValueType
{
    int dataType;
    int columns;
};

// Scalar and vector uniform types: base type 0 float, 1 int, 2 bool, 5 unsigned int.
bool ValueTypeFromGL(GLenum type, ValueType& out)
{
    switch (type)
    {
    case GL_FLOAT:
        out = {0, 1};
        return true;
    case GL_FLOAT_VEC2:
        out = {0, 2};
        return true;
    case GL_FLOAT_VEC3:
        out = {0, 3};
        return true;
    case GL_FLOAT_VEC4:
        out = {0, 4};
        return true;
    case GL_INT:
        out = {1, 1};
        return true;
    case GL_INT_VEC2:
        out = {1, 2};
        return true;
    case GL_INT_VEC3:
        out = {1, 3};
        return true;
    case GL_INT_VEC4:
        out = {1, 4};
        return true;
    case GL_BOOL:
        out = {2, 1};
        return true;
    case GL_BOOL_VEC2:
        out = {2, 2};
        return true;
    case GL_BOOL_VEC3:
        out = {2, 3};
        return true;
    case GL_BOOL_VEC4:
        out = {2, 4};
        return true;
    case GL_UNSIGNED_INT:
        out = {5, 1};
        return true;
    case GL_UNSIGNED_INT_VEC2:
        out = {5, 2};
        return true;
    case GL_UNSIGNED_INT_VEC3:
        out = {5, 3};
        return true;
    case GL_UNSIGNED_INT_VEC4:
        out = {5, 4};
        return true;
    default:
        return false;
    }
}

// Texture dimension of a sampler type (2 2D, 3 3D, 4 cube); 0 for other types.
int SamplerDimensionFromGL(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_INT_SAMPLER_2D:
        return 2;
    case GL_SAMPLER_3D:
    case GL_INT_SAMPLER_3D:
        return 3;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
    case GL_INT_SAMPLER_CUBE:
        return 4;
    default:
        return 0;
    }
}

bool IsImageType(GLenum type)
{
    switch (type)
    {
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
        return true;
    default:
        return false;
    }
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// An atomic counter ("<name>_counter"): the buffer binding and offset it has.
struct CounterEntry
{
    std::string name;
    int binding;
    int offset;
};

const char* ShaderNameForMessages(const GpuProgramCreationOutput& output)
{
    return output.shaderName.empty() ? "<unknown>" : output.shaderName.c_str();
}
} // namespace

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, GpuProgramCreationOutput& output)
    : m_Api(GetCurrentGLApi())
{
    m_Implementation = kGpuProgramImplementationGLSL;
    // Not-a-number bits: the first matrix of every slot uploads.
    std::memset(m_BuiltinMatrices, 0xFF, sizeof(m_BuiltinMatrices));
    Build(text, output);
}

GlslGpuProgramGLES::GlslGpuProgramGLES(GLApiGLES& api, const std::string& text,
                                       GpuProgramCreationOutput& output)
    : m_Api(&api)
{
    m_Implementation = kGpuProgramImplementationGLSL;
    // Not-a-number bits: the first matrix of every slot uploads.
    std::memset(m_BuiltinMatrices, 0xFF, sizeof(m_BuiltinMatrices));
    Build(text, output);
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    if (m_Api != nullptr)
    {
        for (int32_t& shader : m_Shaders)
            DeleteGLShader(*m_Api, shader);
        DeleteGLProgram(*m_Api, m_Program);
    }
    if (m_UniformCache != nullptr) TOVRA_FREE(kMemShader, m_UniformCache);
    if (m_WideValueCache != nullptr) TOVRA_FREE(kMemShader, m_WideValueCache);
}

bool GlslGpuProgramGLES::TakeBuiltinMatrix(int entry, const float* matrix)
{
    float* kept = m_BuiltinMatrices[entry];
    if (std::memcmp(kept, matrix, sizeof(m_BuiltinMatrices[entry])) == 0) return false;
    std::memcpy(kept, matrix, sizeof(m_BuiltinMatrices[entry]));
    return true;
}

void GlslGpuProgramGLES::SetLabel(const char* name)
{
    if (m_Api == nullptr || m_Program <= 0 || name == nullptr) return;
    SetObjectLabel(*m_Api, kGLObjectLabelProgram, GLuint(m_Program), GLsizei(std::strlen(name)), name);
}

void GlslGpuProgramGLES::Build(const std::string& text, GpuProgramCreationOutput& output)
{
    if (text.empty()) return;
    m_NotSupported = true;
    ChannelAssigns& channels = output.GetChannelAssigns();
    GpuProgramParameters& parameters = output.GetParameters();
    if (m_Api == nullptr || !CompileAndLink(text, channels))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n",
                      ShaderNameForMessages(output));
        return;
    }

    m_ChannelAssigns = channels;
    UseGLProgram(*m_Api, m_Program, HasTessellation());
    if (HasTessellation()) SetPatchVertices(*m_Api, m_PatchVertexCount);
    Reflect(parameters);
    if (HasGfxDevice())
        for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
            GetRealGfxDevice().UpdateConstantBuffer(buffer.name.index, nullptr,
                                                    size_t(std::max(buffer.size, 0)));
    parameters.MakeReady();
    CreateUniformCache(parameters);

    if (int(parameters.GetTextureParams().size()) > m_Api->GetCaps().maxTextureUnits)
    {
        ConsolePrintf(
            "Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
            ShaderNameForMessages(output));
        return;
    }
    m_NotSupported = false;
}

bool GlslGpuProgramGLES::CompileAndLink(const std::string& text, ChannelAssigns& channels)
{
    GLApiGLES& api = *m_Api;
    const GraphicsCaps& caps = api.GetCaps();
    const GLContextLevel level = api.GetLevel();
    const GlslStageSources sources = SplitGlslStages(text);

    // Failing here rather than linking a program without a vertex stage.
    if (!caps.hasVertexTextures && GlslSourceSamplesTextures(sources.vertex))
    {
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }
    std::string vertex = sources.vertex;
    PatchAdrenoES3(vertex, caps, level);
    m_Shaders[kStageVertex] = CompileGLShader(api, kGLStageOfSlot[kStageVertex], vertex.c_str());
    if (!sources.fragment.empty())
    {
        const std::string fragment = PatchFragmentSource(sources.fragment, caps, level, false);
        m_Shaders[kStageFragment] = CompileGLShader(api, kGLStageOfSlot[kStageFragment], fragment.c_str());
    }
    if (!sources.geometry.empty() && caps.hasGeometryShader)
        m_Shaders[kStageGeometry] =
            CompileGLShader(api, kGLStageOfSlot[kStageGeometry], sources.geometry.c_str());
    if (caps.hasTessellationShader)
    {
        if (!sources.hull.empty())
            m_Shaders[kStageHull] = CompileGLShader(api, kGLStageOfSlot[kStageHull], sources.hull.c_str());
        if (!sources.domain.empty())
            m_Shaders[kStageDomain] =
                CompileGLShader(api, kGLStageOfSlot[kStageDomain], sources.domain.c_str());
    }

    bool compiled = true;
    for (int slot = kStageVertex; slot < kStageSlotCount; ++slot)
    {
        if (m_Shaders[slot] == 0) continue;
        if (CheckShaderCompiled(api, m_Shaders[slot])) continue;
        // The texture-LOD extension misbehaves on these drivers: retry with the calls rewritten.
        if (slot == kStageFragment && caps.isPowerVR)
        {
            const std::string retry = PatchFragmentSource(sources.fragment, caps, level, true);
            m_Shaders[kStageFragment] = CompileGLShader(api, kGLStageOfSlot[kStageFragment], retry.c_str());
            if (CheckShaderCompiled(api, m_Shaders[kStageFragment])) continue;
        }
        compiled = false;
    }
    if (!compiled) return false;

    const auto live = [this](int slot) { return m_Shaders[slot] > 0 ? m_Shaders[slot] : 0; };
    m_Program = CreateGLProgram(api, live(kStageVertex), live(kStageHull), live(kStageDomain),
                                live(kStageGeometry), live(kStageFragment));
    std::vector<GlslAttributeBinding> bindings;
    // Attributes that stay unbound would draw wrongly: such a program is not built.
    if (!FindGlslAttributeBindings(sources.vertex, api.GetCaps().maxVertexAttribs, channels, bindings))
    {
        DeleteGLProgram(api, m_Program);
        return false;
    }
    for (const GlslAttributeBinding& binding : bindings)
        api.glBindAttribLocation(GLuint(m_Program), GLuint(binding.location), binding.name.c_str());
    LinkGLProgram(api, m_Program);
    if (!CheckProgramLinked(api, m_Program)) return false;

    m_HasStage[kStageVertex] = true;
    m_HasStage[kStageFragment] = true;
    m_HasStage[kStageGeometry] = !sources.geometry.empty();
    m_HasStage[kStageHull] = !sources.hull.empty();
    m_HasStage[kStageDomain] = !sources.domain.empty();

    if (m_HasStage[kStageHull])
    {
        GLint vertices = 0;
        api.glGetProgramiv(GLuint(m_Program), GL_TESS_CONTROL_OUTPUT_VERTICES, &vertices);
        m_PatchVertexCount = vertices;
    }
    if (m_HasStage[kStageGeometry])
    {
        GLint inputType = 0;
        api.glGetProgramiv(GLuint(m_Program), GL_GEOMETRY_INPUT_TYPE, &inputType);
        m_GeometryInputTopology = GeometryTopologyFromGL(inputType);
        if (m_GeometryInputTopology < 0)
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            DeleteGLProgram(api, m_Program);
            return false;
        }
    }
    return true;
}

void GlslGpuProgramGLES::Reflect(GpuProgramParameters& parameters)
{
    ReflectGLProgram(*m_Api, m_Program, parameters);
}

void ReflectGLProgram(GLApiGLES& api, int32_t glProgram, GpuProgramParameters& parameters)
{
    const GraphicsCaps& caps = api.GetCaps();
    const GLuint program = GLuint(glProgram);
    char name[kNameCapacity];

    if (caps.hasUniformBuffer)
    {
        GLint blockCount = 0;
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        for (GLint block = 0; block < blockCount; ++block)
        {
            GLsizei length = 0;
            api.glGetActiveUniformBlockName(program, GLuint(block), kNameCapacity, &length, name);
            GLint size = 0;
            api.glGetActiveUniformBlockiv(program, GLuint(block), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            parameters.AddConstantBuffer(name, size, block);
            api.glUniformBlockBinding(program, GLuint(block), GLuint(block));
        }
    }

    std::vector<GLint> counterBufferBindings;
    if (caps.hasComputeShader)
    {
        GLint bufferCount = 0;
        api.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &bufferCount);
        for (GLint i = 0; i < bufferCount; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            api.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 1, &property, 1, nullptr,
                                       &binding);
            counterBufferBindings.push_back(binding);
        }
    }

    std::vector<CounterEntry> counters;
    GLint uniformCount = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        api.glGetActiveUniform(program, GLuint(i), kNameCapacity, &length, &arraySize, &type, name);
        std::string glslName(name, size_t(std::clamp<GLsizei>(length, 0, kNameCapacity - 1)));
        if (glslName.compare(0, 3, "gl_") == 0) continue;

        GLint location = api.glGetUniformLocation(program, glslName.c_str());
        // Uniforms inside a block have an offset instead of a location; counters name their buffer.
        int constantBuffer = -1;
        int counterBinding = -1;
        if (location == -1 && caps.hasUniformBuffer)
        {
            const GLuint index = GLuint(i);
            GLint offset = -1, block = -1;
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            location = offset;
            if (block >= 0)
                constantBuffer = block;
            else if (caps.hasComputeShader)
            {
                // Uniform resources are numbered as the active uniforms are.
                const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
                api.glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &block);
                if (block >= 0 && size_t(block) < counterBufferBindings.size())
                    counterBinding = counterBufferBindings[size_t(block)];
            }
        }

        bool endsInZeroIndex = false;
        const bool isArray = GpuProgramParameters::IsArrayParameter(glslName.c_str(), glslName.size(),
                                                                    arraySize, endsInZeroIndex);
        if (endsInZeroIndex) glslName.resize(glslName.size() - 3);
        if (isArray && arraySize > kMaxArraySize)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            arraySize = kMaxArraySize;
        }

        std::string engineName = glslName;
        if (const char* builtin = FindBuiltinUniformForGLSLName(glslName.c_str()))
            engineName = builtin;
        else if (glslName.compare(0, 11, "hlslcc_zcmp") == 0)
            engineName = glslName.substr(11);

        const auto elementLocation = [&](int element, int stride)
        {
            const std::string elementName = glslName + "[" + std::to_string(element) + "]";
            const GLint found = api.glGetUniformLocation(program, elementName.c_str());
            return found != -1 || constantBuffer < 0 ? found : location + stride * element;
        };
        const int elements = arraySize > 1 ? arraySize : 1;

        ValueType valueType;
        if (ValueTypeFromGL(type, valueType))
        {
            const int cb = constantBuffer;
            if (arraySize > 1)
            {
                parameters.AddVectorParam(engineName.c_str(), location, valueType.dataType, 0, cb, nullptr);
                for (int e = 0; e < elements; ++e)
                    parameters.AddVectorParam((engineName + std::to_string(e)).c_str(),
                                              elementLocation(e, 16), valueType.dataType, valueType.columns,
                                              cb, nullptr);
            }
            else
                parameters.AddVectorParam(engineName.c_str(), location, valueType.dataType, valueType.columns,
                                          cb, nullptr);
            continue;
        }
        if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4)
        {
            const int size = type == GL_FLOAT_MAT3 ? 3 : 4;
            const int cb = constantBuffer;
            if (arraySize > 1)
                for (int e = 0; e < elements; ++e)
                    parameters.AddMatrixParam((engineName + std::to_string(e)).c_str(),
                                              elementLocation(e, 16 * size), size, size, 0, cb, nullptr);
            else
                parameters.AddMatrixParam(engineName.c_str(), location, size, size, 0, cb, nullptr);
            continue;
        }
        if (const int dimension = SamplerDimensionFromGL(type))
        {
            for (int e = 0; e < elements; ++e)
            {
                const GLint unit = GLint(parameters.GetTextureParams().size());
                const GLint samplerLocation = arraySize > 1 ? elementLocation(e, 0) : location;
                api.glUniform1i(samplerLocation, unit);
                const std::string textureName = arraySize > 1 ? engineName + std::to_string(e) : engineName;
                parameters.AddTextureParam(textureName.c_str(), unit, -1, dimension, nullptr);
            }
            continue;
        }
        if (IsImageType(type))
        {
            GLint unit = 0;
            api.glGetUniformiv(program, location, &unit);
            parameters.AddImageParam(engineName.c_str(), unit);
            continue;
        }
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER && caps.hasComputeShader && glslName.size() >= 9 &&
            EndsWith(glslName, "_counter"))
        {
            counters.push_back({glslName.substr(0, glslName.size() - 8), counterBinding, location});
        }
    }

    if (!caps.hasComputeShader) return;
    struct StorageBlock
    {
        std::string name;
        GLint binding;
    };
    std::vector<StorageBlock> blocks;
    GLint blockCount = 0;
    api.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blockCount);
    for (GLint i = 0; i < blockCount; ++i)
    {
        GLsizei length = 0;
        api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), kNameCapacity, &length,
                                     name);
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = -1;
        api.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &property, 1, nullptr,
                                   &binding);
        blocks.push_back(
            {std::string(name, size_t(std::clamp<GLsizei>(length, 0, kNameCapacity - 1))), binding});
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const StorageBlock& a, const StorageBlock& b) { return a.binding < b.binding; });
    for (const StorageBlock& block : blocks)
    {
        int counterBinding = -1, counterOffset = 0;
        const auto counter =
            std::find_if(counters.begin(), counters.end(),
                         [&block](const CounterEntry& entry) { return entry.name == block.name; });
        if (counter != counters.end())
        {
            counterBinding = counter->binding;
            counterOffset = counter->offset;
            counters.erase(counter);
        }
        parameters.AddBufferParam(block.binding, block.name.c_str(), nullptr, counterBinding, counterOffset);
    }
    for (const CounterEntry& counter : counters)
        parameters.AddBufferParam(-1, counter.name.c_str(), nullptr, counter.binding, counter.offset);
}

void GlslGpuProgramGLES::CreateUniformCache(const GpuProgramParameters& parameters)
{
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& parameter : parameters.GetValueParams())
        if (!parameter.isMatrix && parameter.arraySize == 1 && parameter.rowCount == 1)
            highest = std::max(highest, parameter.index);
    if (highest >= 0)
    {
        m_UniformCacheSlots = highest + 1;
        const size_t bytes = size_t(m_UniformCacheSlots) * 16;
        m_UniformCache = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemShader, bytes, 16));
        std::memset(m_UniformCache, 0xFF, bytes);
    }
    m_WideValueSlots = parameters.GetValueParams().size();
    if (m_WideValueSlots > 0)
    {
        const size_t bytes = m_WideValueSlots * 64;
        m_WideValueCache = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemShader, bytes, 16));
        std::memset(m_WideValueCache, 0xFF, bytes);
    }
}

void GlslGpuProgramGLES::UploadValue(const GpuProgramParameters::ValueParameter& parameter, size_t position,
                                     const uint8_t* payload)
{
    GLApiGLES& api = *m_Api;
    const GLint location = parameter.index;
    if ((parameter.isMatrix || parameter.arraySize > 1) && position < m_WideValueSlots)
    {
        uint8_t* slot = m_WideValueCache + position * 64;
        if (std::memcmp(slot, payload, 64) == 0) return;
        std::memcpy(slot, payload, 64);
    }
    if (parameter.isMatrix)
    {
        float matrix[16];
        std::memcpy(matrix, payload, sizeof(matrix));
        if (parameter.rowCount == 3)
        {
            const float upperLeft[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                        matrix[6], matrix[8], matrix[9], matrix[10]};
            api.glUniformMatrix3fv(location, 1, GL_FALSE, upperLeft);
        }
        else
            api.glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
        return;
    }
    if (parameter.arraySize > 1)
    {
        float vectors[16];
        std::memcpy(vectors, payload, sizeof(vectors));
        api.glUniform4fv(location, std::min(parameter.arraySize, 4), vectors);
        return;
    }

    const int columns = std::min<int>(parameter.colCount, 4);
    if (columns == 0) return;
    if (location >= 0 && location < m_UniformCacheSlots)
    {
        uint8_t* slot = m_UniformCache + size_t(location) * 16;
        if (std::memcmp(slot, payload, size_t(columns) * 4) == 0) return;
        std::memcpy(slot, payload, size_t(columns) * 4);
    }
    if (parameter.dataType == 0)
    {
        float values[4];
        std::memcpy(values, payload, sizeof(values));
        switch (columns)
        {
        case 1:
            api.glUniform1fv(location, 1, values);
            break;
        case 2:
            api.glUniform2fv(location, 1, values);
            break;
        case 3:
            api.glUniform3fv(location, 1, values);
            break;
        default:
            api.glUniform4fv(location, 1, values);
            break;
        }
        return;
    }
    float values[4];
    std::memcpy(values, payload, sizeof(values));
    GLint integers[4];
    for (int c = 0; c < 4; ++c)
        integers[c] = GLint(values[c]);
    switch (columns)
    {
    case 1:
        api.glUniform1iv(location, 1, integers);
        break;
    case 2:
        api.glUniform2iv(location, 1, integers);
        break;
    case 3:
        api.glUniform3iv(location, 1, integers);
        break;
    default:
        api.glUniform4iv(location, 1, integers);
        break;
    }
}

void ApplyGlslProgram(GlslGpuProgramGLES& program, const GpuProgramParameters& parameters,
                      const uint8_t* values)
{
    if (program.m_Program <= 0 || program.m_Api == nullptr) return;
    GLApiGLES& api = *program.m_Api;
    UseGLProgram(api, program.m_Program, program.HasTessellation());
    if (program.HasTessellation()) SetPatchVertices(api, program.m_PatchVertexCount);
    if (values == nullptr) return;

    const dynamic_array<GpuProgramParameters::ValueParameter>& list = parameters.GetValueParams();
    const uint8_t* position = values;
    for (;;)
    {
        const int32_t index = ReadValueStreamWord(position);
        position += 4;
        if (index < 0 || size_t(index) >= list.size()) break;
        const GpuProgramParameters::ValueParameter& parameter = list[size_t(index)];
        program.UploadValue(parameter, size_t(index), position);
        position += ValueStreamPayloadSize(parameter);
    }
    // Constant-buffer values are the buffers' own upload, not uniforms.
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
        position = SkipValueList(position, buffer.valueParams);
    position =
        ApplyTexturesFromStream(position, HasGfxDevice() ? &GetRealGfxDevice() : nullptr, kShaderStageVertex);

    // The stream's buffers, each at its binding with its counter: draws and procedural programs
    // read what compute wrote.
    const DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    ComputeGLES* compute = state != nullptr ? state->compute : nullptr;
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = parameters.GetBufferParams();
    for (;;)
    {
        const int32_t index = ReadValueStreamWord(position);
        position += 4;
        if (index < 0 || size_t(index) >= buffers.size()) break;
        const uint32_t buffer = uint32_t(ReadValueStreamWord(position));
        position += 4;
        const GpuProgramParameters::BufferParameter& parameter = buffers[size_t(index)];
        if (buffer != 0 && compute != nullptr)
            compute->BindComputeBuffer(buffer, parameter.index, parameter.value0, parameter.value1, false,
                                       true, false);
    }
}
