#include "Runtime/GraphicsDevice/OpenGLES/TransformFeedbackSkinningGLES.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/VertexDeclarationGLES.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/VertexData.h"

namespace
{
enum
{
    kUniformBufferUsage = 8,
    kRasterizerDiscardCapability = 17,
    // The GL format row of four 32-bit float channels.
    kFloatRGBAFormatRow = 25,
};

struct SkinningProgram
{
    int32_t program = 0;
    int32_t vertexShader = 0;
    int32_t bonesLocation = -1;
};

struct SkinningJob
{
    int32_t program;
    VertexBuffer* source;
    uint32_t sourceStride;
    const SkinningProgram* entry;
    VertexBuffer* destination;
    TransformFeedbackSkinPoseBuffer* pose;
    VertexBuffer* boneStream;
    int vertexCount;
    int bonesPerVertex;
    uint32_t channelMask;
};

std::map<uint64_t, SkinningProgram>& ProgramCache()
{
    static std::map<uint64_t, SkinningProgram> cache;
    return cache;
}

// Jobs of one program stay in submission order.
std::multimap<int32_t, SkinningJob>& Queue()
{
    static std::multimap<int32_t, SkinningJob> queue;
    return queue;
}

int32_t& SharedFragmentShader()
{
    static int32_t shader = 0;
    return shader;
}

void UseSkinningProgram(DeviceStateGLES& state, int32_t program)
{
    state.program = program;
    state.programParameters = nullptr;
    UseGLProgram(*state.api, program, false);
}

// Null after a failed compile or link (the failure is printed); nothing is cached then.
const SkinningProgram* BuildProgram(GfxDeviceGLES& device, uint64_t key, uint32_t channelMask, int bonesPerVertex,
                                    int kind, int capacity)
{
    GLApiGLES& api = device.GetApi();
    const GLContextLevel level = device.GetApiLevel();
    int32_t& fragment = SharedFragmentShader();
    if (fragment == 0)
    {
        fragment = CompileGLShader(api, 4, MakeSkinningFragmentSource(level).c_str());
        if (!CheckShaderCompiled(api, fragment))
        {
            ConsolePrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            fragment = 0;
            return nullptr;
        }
    }
    const std::string source = MakeSkinningVertexSource(level, channelMask, bonesPerVertex, kind, capacity);
    int32_t vertex = CompileGLShader(api, 0, source.c_str());
    if (!CheckShaderCompiled(api, vertex))
    {
        ConsolePrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    int32_t program = CreateGLProgram(api, vertex, 0, 0, 0, fragment);
    const char* outputs[3];
    GLsizei outputCount = 0;
    if ((channelMask & kGPUSkinPosition) != 0) outputs[outputCount++] = "out_pos";
    if ((channelMask & kGPUSkinNormal) != 0) outputs[outputCount++] = "out_normal";
    if ((channelMask & kGPUSkinTangent) != 0) outputs[outputCount++] = "out_tangent";
    api.glTransformFeedbackVaryings(GLuint(program), outputCount, outputs, GL_INTERLEAVED_ATTRIBS);
    LinkGLProgram(api, program);
    if (!CheckProgramLinked(api, program))
    {
        ConsolePrintf("ERROR: Unable to link Transform Feedback shader!\n");
        DeleteGLShader(api, vertex);
        return nullptr;
    }
    SkinningProgram entry;
    entry.program = program;
    entry.vertexShader = vertex;
    if (kind == kTFMethodUniformBuffer)
    {
        const GLuint block = api.glGetUniformBlockIndex(GLuint(program), "MtxBlock");
        api.glUniformBlockBinding(GLuint(program), block, 0);
        entry.bonesLocation = int32_t(block);
    }
    else
    {
        entry.bonesLocation = api.glGetUniformLocation(GLuint(program), "bones");
        if (kind == kTFMethodTexture)
        {
            UseSkinningProgram(device.GetState(), program);
            api.glUniform1i(entry.bonesLocation, 0);
        }
    }
    return &(ProgramCache()[key] = entry);
}
} // namespace

float* UniformTFMethod::MapBoneData(size_t floatCount)
{
    if (m_Data.size() != floatCount) m_Data.resize(floatCount, 0.0f);
    return m_Data.data();
}

void UniformTFMethod::BindBoneData(int location)
{
    m_State.api->glUniform4fv(location, GLsizei(m_Data.size() / 4), m_Data.data());
}

bool UniformTFMethod::Supports(const GraphicsCaps& caps, int boneCount)
{
    return boneCount < ((caps.maxVertexUniformComponents / 4) - 10) / 3;
}

bool UniformTFMethod::SupportsBoneCount(int boneCount) const
{
    return Supports(m_State.api->GetCaps(), boneCount);
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr) m_Buffer->Release();
}

float* UniformBufferTFMethod::MapBoneData(size_t floatCount)
{
    if (m_Buffer != nullptr) m_Buffer->Release();
    const int64_t bytes = int64_t(floatCount) * 4;
    m_Buffer = BufferManagerGLES::Get().Acquire(bytes, kUniformBufferUsage, false);
    return static_cast<float*>(m_Buffer->Map(0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void UniformBufferTFMethod::CommitBoneData()
{
    if (m_Buffer != nullptr) m_Buffer->Unmap();
}

void UniformBufferTFMethod::BindBoneData(int)
{
    if (m_Buffer != nullptr) BindUniformBufferBase(*m_State.api, 0, m_Buffer->GetBuffer());
}

void UniformBufferTFMethod::UnbindBoneData()
{
    if (m_Buffer != nullptr) m_Buffer->MarkInFlight();
}

bool UniformBufferTFMethod::Supports(const GraphicsCaps& caps, int boneCount)
{
    return caps.useUniformBuffers && caps.maxUniformBlockSize / 48 >= boneCount;
}

bool UniformBufferTFMethod::SupportsBoneCount(int boneCount) const
{
    return Supports(m_State.api->GetCaps(), boneCount);
}

TextureTFMethod::TextureTFMethod(DeviceStateGLES& state) : TFMethod(state, kTFMethodTexture)
{
    for (int32_t& texture : m_Textures)
        texture = GenTexture(*state.api);
}

TextureTFMethod::~TextureTFMethod()
{
    for (int32_t& texture : m_Textures)
    {
        ForgetTextureUnitsGLES(m_State, texture);
        DeleteTexture(*m_State.api, texture);
    }
}

float* TextureTFMethod::MapBoneData(size_t floatCount)
{
    m_BoneCount = int(floatCount / 12);
    if (m_Data.size() < floatCount) m_Data.resize(floatCount, 0.0f);
    return m_Data.data();
}

void TextureTFMethod::CommitBoneData()
{
    GLApiGLES& api = *m_State.api;
    const int row = kFloatRGBAFormatRow;
    int32_t& texture = m_Textures[m_Ring];
    if (m_Heights[m_Ring] < m_BoneCount)
    {
        ForgetTextureUnitsGLES(m_State, texture);
        DeleteTexture(api, texture);
        texture = CreateTexture(api, 2, row, 1, 3, m_BoneCount, 1);
        // Float textures are not filterable everywhere; the bones are read at texel centres.
        BindTexture(api, texture, 2);
        api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_Heights[m_Ring] = m_BoneCount;
    }
    UploadTextureRegion(api, texture, 2, row, 0, 0, 0, 0, 3, m_BoneCount, 1, m_BoneCount * 48, m_Data.data());
    ForgetTextureUnitsGLES(m_State, texture);
}

void TextureTFMethod::BindBoneData(int)
{
    BindTextureUnitGLES(m_State, 0, m_Textures[m_Ring], GL_TEXTURE_2D);
}

void TextureTFMethod::UnbindBoneData()
{
    BindTextureUnitGLES(m_State, 0, 0, GL_TEXTURE_2D);
    m_Ring = (m_Ring + 1) % 3;
}

bool TextureTFMethod::Supports(const GraphicsCaps& caps, int boneCount)
{
    return caps.maxTextureSize >= boneCount;
}

bool TextureTFMethod::SupportsBoneCount(int boneCount) const
{
    return Supports(m_State.api->GetCaps(), boneCount);
}

int RoundBoneCapacity(int boneCount)
{
    return (std::max(boneCount, 0) + 7) / 8 * 8;
}

TFMethodKind ChooseTFMethodKind(const GraphicsCaps& caps, int capacity)
{
    if (UniformTFMethod::Supports(caps, capacity)) return kTFMethodUniform;
    if (UniformBufferTFMethod::Supports(caps, capacity)) return kTFMethodUniformBuffer;
    return kTFMethodTexture;
}

uint64_t MakeSkinningProgramKey(uint32_t channelMask, int bonesPerVertex, int methodKind, int capacity)
{
    return uint64_t(channelMask) + (uint64_t(uint32_t(bonesPerVertex)) << 16) +
           (uint64_t(uint32_t(methodKind)) << 19) + (uint64_t(uint32_t(capacity)) << 25);
}

std::string MakeSkinningFragmentSource(GLContextLevel level)
{
    const bool es = IsGLESLevel(level);
    std::string source = std::string("#version ") + (es ? "300 es" : "150") + "\n" + "\n";
    if (es) source += "precision lowp float;\n";
    source += "out vec4 outcol;\n";
    source += "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    return source;
}

std::string MakeSkinningVertexSource(GLContextLevel level, uint32_t channelMask, int bonesPerVertex, int methodKind,
                                     int capacity)
{
    const bool es = IsGLESLevel(level);
    const bool normal = (channelMask & kGPUSkinNormal) != 0;
    const bool tangent = (channelMask & kGPUSkinTangent) != 0;
    const std::string precision = es ? " highp " : " ";
    std::string s = std::string("#version ") + (es ? "300 es\n" : "150\n") + "\n";
    if (!es) s += "#extension GL_ARB_explicit_attrib_location : enable\n";
    s += "const int max_bone_count = " + std::to_string(capacity) + ";\nconst" + precision +
         "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + precision +
         "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=" + std::to_string(0) +
         ") in vec3 in_vertex;\n";
    if (normal) s += "layout(location=" + std::to_string(2) + ") in vec3 in_normal;\n";
    if (tangent) s += "layout(location=" + std::to_string(3) + ") in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        s += "layout(location=" + std::to_string(4) + ") in ivec2 in_boneIndices;\n" + "layout(location=" +
             std::to_string(5) + ") in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "layout(location=" + std::to_string(4) + ") in ivec4 in_boneIndices;\n" + "layout(location=" +
             std::to_string(5) + ") in vec4  in_boneWeights;\n";
    else
        s += "layout(location=" + std::to_string(4) + ") in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal) s += "out vec3 out_normal;\n";
    if (tangent) s += "out vec4 out_tangent;\n";
    s += "\n";
    if (methodKind == kTFMethodUniformBuffer)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (methodKind == kTFMethodTexture)
        s += "uniform sampler2D bones;\n";
    else
        s += "uniform vec4 bones[max_bone_count*3];\n";
    s += "#define GET_MATRIX(idx) ";
    if (methodKind == kTFMethodUniformBuffer)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (methodKind == kTFMethodTexture)
        s += std::string("mat4(") +
             "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), " +
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), " +
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        s += "\tif(in_boneWeights[1] > 0.0)\n";
        s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            s += "\tif(in_boneWeights[2] > 0.0)\n";
            s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            s += "\tif(in_boneWeights[3] > 0.0)\n";
            s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    if (normal) s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
             "in_tangent.w);\n";
    s += "}\n";
    return s;
}

void UpdateSkinPoseBufferGLES(DeviceStateGLES& state, TransformFeedbackSkinPoseBuffer& buffer,
                              const Matrix4x4f* matrices, int count)
{
    if (matrices == nullptr || count < 0) return;
    const int capacity = RoundBoneCapacity(count);
    if (capacity != buffer.capacity && buffer.method != nullptr && !buffer.method->SupportsBoneCount(capacity))
        buffer.method.reset();
    buffer.capacity = capacity;
    if (buffer.method == nullptr)
    {
        switch (ChooseTFMethodKind(state.api->GetCaps(), capacity))
        {
        case kTFMethodUniform: buffer.method = std::make_unique<UniformTFMethod>(state); break;
        case kTFMethodUniformBuffer: buffer.method = std::make_unique<UniformBufferTFMethod>(state); break;
        default: buffer.method = std::make_unique<TextureTFMethod>(state); break;
        }
    }
    float* out = buffer.method->MapBoneData(size_t(capacity) * 12);
    if (out == nullptr) return;
    for (int bone = 0; bone < count; ++bone)
    {
        const float* m = matrices[bone].GetPtr();
        float* o = out + bone * 12;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                o[row * 4 + column] = m[row + column * 4];
    }
    buffer.method->CommitBoneData();
}

void SkinOnGPUGLES(GfxDeviceGLES& device, const GPUSkinningInfo& info)
{
    auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(info.poseBuffer);
    if (pose == nullptr || pose->method == nullptr || info.source == nullptr || info.destination == nullptr ||
        info.boneStream == nullptr || info.vertexCount <= 0)
        return;
    const int kind = pose->method->GetKind();
    const uint64_t key = MakeSkinningProgramKey(info.channelMask, info.bonesPerVertex, kind, pose->capacity);
    const auto found = ProgramCache().find(key);
    const SkinningProgram* entry =
        found != ProgramCache().end()
            ? &found->second
            : BuildProgram(device, key, info.channelMask, info.bonesPerVertex, kind, pose->capacity);
    // A program that failed to build draws nothing: the destination keeps what it held.
    if (entry != nullptr)
        Queue().insert({entry->program,
                        {entry->program, info.source, info.sourceStride, entry, info.destination, pose,
                         info.boneStream, info.vertexCount, info.bonesPerVertex, info.channelMask}});
    if (info.runNow) RunSkinningQueueGLES(device);
}

void RunSkinningQueueGLES(GfxDeviceGLES& device)
{
    if (Queue().empty()) return;
    GLApiGLES& api = device.GetApi();
    DeviceStateGLES& state = device.GetState();
    EnableCap(api, kRasterizerDiscardCapability);
    for (const auto& queued : Queue())
    {
        const SkinningJob& job = queued.second;
        auto* destination = static_cast<VertexBufferGLES*>(job.destination);
        DataBufferGLES* target = destination->GetDataBuffer();
        if (target == nullptr) continue;
        target->EnsureSize(target->GetSize());
        BindTransformFeedbackBufferBase(api, 0, target->GetBuffer());
        UseSkinningProgram(state, job.program);
        job.pose->method->BindBoneData(job.entry->bonesLocation);

        const bool normal = (job.channelMask & kGPUSkinNormal) != 0;
        const bool tangent = (job.channelMask & kGPUSkinTangent) != 0;
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelVertex, 0);
        if (normal) assigns.Bind(kShaderChannelNormal, 2);
        if (tangent) assigns.Bind(kShaderChannelTangent, 4);
        assigns.Bind(kShaderChannelTexCoord1, 5);
        if (job.bonesPerVertex > 1) assigns.Bind(kShaderChannelTexCoord2, 6);

        VertexChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        if (normal) layout.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
        if (tangent) layout.channels[kShaderChannelTangent] = {0, UInt8(normal ? 24 : 12), kChannelFormatFloat, 4};
        if (job.bonesPerVertex == 4)
        {
            layout.channels[kShaderChannelTexCoord1] = {1, 16, kChannelFormatRaw32, 4};
            layout.channels[kShaderChannelTexCoord2] = {1, 0, kChannelFormatFloat, 4};
        }
        else if (job.bonesPerVertex == 2)
        {
            layout.channels[kShaderChannelTexCoord1] = {1, 8, kChannelFormatRaw32, 2};
            layout.channels[kShaderChannelTexCoord2] = {1, 0, kChannelFormatFloat, 2};
        }
        else
            layout.channels[kShaderChannelTexCoord1] = {1, 0, kChannelFormatRaw32, 1};
        const uint32_t boneStride =
            job.bonesPerVertex == 4 ? 32 : job.bonesPerVertex == 2 ? 16 : job.bonesPerVertex == 1 ? 4 : 1;
        const VertexStreamSource streams[2] = {{job.source, job.sourceStride}, {job.boneStream, boneStride}};
        auto* declaration = static_cast<VertexDeclarationGLES*>(device.GetVertexDeclaration(layout));
        SetupVertexAttributes(device, api, assigns, *declaration, streams, 0, 2, 0);
        DrawTransformFeedback(api, kPrimitivePoints, job.vertexCount);
        job.pose->method->UnbindBoneData();
        target->MarkInFlight();
    }
    Queue().clear();
    DisableCap(api, kRasterizerDiscardCapability);
    if (api.GetCaps().hasUniformBuffer) BindUniformBufferBase(api, 0, 0);
    BindTransformFeedbackBufferBase(api, 0, 0);
}

void DropSkinningJobsUsingGLES(const VertexBuffer* buffer, const GPUSkinPoseBuffer* pose)
{
    // Queued jobs never hold null buffers, so the argument left null matches nothing.
    for (auto it = Queue().begin(); it != Queue().end();)
    {
        const SkinningJob& job = it->second;
        const bool uses =
            job.source == buffer || job.destination == buffer || job.boneStream == buffer || job.pose == pose;
        it = uses ? Queue().erase(it) : std::next(it);
    }
}

size_t GetSkinningQueueSize()
{
    return Queue().size();
}

size_t GetSkinningProgramCount()
{
    return ProgramCache().size();
}

void ReleaseSkinningProgramsGLES(GLApiGLES& api)
{
    Queue().clear();
    if (SharedFragmentShader() != 0) DeleteGLShader(api, SharedFragmentShader());
    SharedFragmentShader() = 0;
    for (auto& entry : ProgramCache())
    {
        DeleteGLProgram(api, entry.second.program);
        DeleteGLShader(api, entry.second.vertexShader);
    }
    ProgramCache().clear();
}
