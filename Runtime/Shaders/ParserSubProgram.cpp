#include "Runtime/Shaders/ParserSubProgram.h"

#include <cstring>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/WordStringCursor.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace ShaderLang
{
ParserSubProgram::ParserSubProgram() : programData(kMemDynamicArray)
{
    valueParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywords.Reset();
    for (const std::string& name : names) keywords.Enable(GetShaderKeywordIndex(name.c_str()));
}

void ParserSubProgram::AddValueParameter(int32_t type, int32_t index, int32_t count, const std::string& name)
{
    std::vector<ValueParameter>& list = constantBuffers.empty() ? valueParams : constantBuffers.back().valueParams;
    list.push_back({name, type, index, count});
}

void ParserSubProgram::AddMatrixParameter(int32_t type, int32_t index, const std::string& name, int32_t rows)
{
    std::vector<MatrixParameter>& list =
        constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back({name, type, index, rows});
}

void ParserSubProgram::AddTextureParameter(int32_t textureIndex, const std::string& name, int32_t dimension,
                                           int32_t samplerIndex)
{
    textureParams.push_back({name, textureIndex, samplerIndex, dimension});
}

void ParserSubProgram::AddConstantBuffer(const std::string& name, int32_t size)
{
    constantBuffers.push_back({name, {}, {}, size});
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int32_t bindIndex)
{
    constantBufferBindings.push_back({name, bindIndex});
}

void ParserSubProgram::AddBufferParameter(int32_t index, const std::string& name)
{
    bufferParams.push_back({name, index});
}

void DeleteProgramList(ParserProgramList& list)
{
    for (ParserSubProgram* subProgram : list) delete subProgram;
    list.clear();
}
} // namespace ShaderLang

namespace
{
using ShaderLang::ParserSubProgram;

// Smallest encodings, so that a count is checked against what can still follow.
const uint32_t kMinStringSize = 4;
const uint32_t kMinBufferSize = kMinStringSize + 8;
const uint32_t kMinParameterSize = kMinStringSize + 24;
const uint32_t kMinResourceSize = kMinStringSize + 12;

bool ReadKeywords(WordStringCursor& cursor, ParserSubProgram& record)
{
    uint32_t count;
    if (!cursor.ReadCount(kMinStringSize, count)) return false;
    std::string name;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!cursor.ReadString(name)) return false;
        record.keywords.Enable(GetShaderKeywordIndex(name.c_str()));
    }
    return true;
}

bool ReadBindings(WordStringCursor& cursor, ParserSubProgram& record)
{
    uint32_t sourceMask, count;
    if (!cursor.ReadWord(sourceMask) || !cursor.ReadCount(8, count)) return false;
    record.bindings.sourceMask |= sourceMask;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t source, target;
        if (!cursor.ReadInt(source) || !cursor.ReadInt(target)) return false;
        record.bindings.Bind(source, target, false, nullptr);
    }
    return true;
}

bool ReadConstantBuffers(WordStringCursor& cursor, ParserSubProgram& record)
{
    uint32_t bufferCount;
    if (!cursor.ReadCount(kMinBufferSize, bufferCount)) return false;
    std::string name;
    for (uint32_t buffer = 0; buffer < bufferCount; ++buffer)
    {
        int32_t size;
        uint32_t parameterCount;
        if (!cursor.ReadString(name) || !cursor.ReadInt(size) || !cursor.ReadCount(kMinParameterSize, parameterCount))
            return false;
        // Buffer 0 holds the parameters outside any constant buffer.
        if (buffer > 0) record.AddConstantBuffer(name, size);
        for (uint32_t i = 0; i < parameterCount; ++i)
        {
            int32_t type, rows, columns, isMatrix, skipped, index;
            if (!cursor.ReadString(name) || !cursor.ReadInt(type) || !cursor.ReadInt(rows) ||
                !cursor.ReadInt(columns) || !cursor.ReadInt(isMatrix) || !cursor.ReadInt(skipped) ||
                !cursor.ReadInt(index))
                return false;
            if (isMatrix != 0)
                record.AddMatrixParameter(type, index, name, rows);
            else
                record.AddValueParameter(type, index, columns, name);
        }
    }
    return true;
}

bool ReadResources(WordStringCursor& cursor, ParserSubProgram& record)
{
    uint32_t count;
    if (!cursor.ReadCount(kMinResourceSize, count)) return false;
    std::string name;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t kind, index, extra;
        if (!cursor.ReadString(name) || !cursor.ReadWord(kind) || !cursor.ReadWord(index) || !cursor.ReadWord(extra))
            return false;
        if (kind == 0)
            record.AddTextureParameter(int32_t(index), name, int32_t(extra & 0xFF),
                                       extra >= 0xFFFFFF00u ? -1 : int32_t(extra >> 8));
        else if (kind == 1)
            record.AddConstantBufferBinding(name, int32_t(index));
        else if (kind == 2)
            record.AddBufferParameter(int32_t(index), name);
    }
    return true;
}

bool ReadEntry(WordStringCursor& cursor, ParserSubProgram& record)
{
    uint32_t version, type, ignored;
    if (!cursor.ReadWord(version) || version != kCompiledSubProgramVersion || !cursor.ReadWord(type)) return false;
    record.gpuProgramType = int32_t(type);
    for (int i = 0; i < 3; ++i)
        if (!cursor.ReadWord(ignored)) return false;
    if (!ReadKeywords(cursor, record)) return false;

    uint32_t size;
    const uint8_t* data;
    if (!cursor.ReadWord(size) || !cursor.ReadPadded(size, data)) return false;
    record.programData.assign(data, data + size);
    return ReadBindings(cursor, record) && ReadConstantBuffers(cursor, record) && ReadResources(cursor, record);
}
} // namespace

ShaderLang::ParserSubProgram* ReadCompiledSubProgram(const uint8_t* bytes, const uint8_t* end)
{
    ParserSubProgram* record = new ParserSubProgram();
    WordStringCursor cursor(bytes, end);
    if (ReadEntry(cursor, *record)) return record;
    delete record;
    return nullptr;
}

bool IsSubProgramForOtherRenderer(int rendererKind, const char* platformText)
{
    if (platformText == nullptr) return false;
    const char* required = nullptr;
    switch (rendererKind)
    {
    case 0: required = "opengl"; break;
    case 1: required = "d3d9"; break;
    case 2: required = "d3d11"; break;
    case 3: required = "ps3"; break;
    case 6: required = "xbox360"; break;
    case 12: required = "psp2"; break;
    case 13: required = "ps4"; break;
    case 14: required = "xboxone"; break;
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
    {
        const std::vector<std::string>& names = GetGraphicsCaps().shaderPlatformNames;
        const size_t count = names.size() < 10 ? names.size() : 10;
        for (size_t i = 0; i < count; ++i)
            if (std::strstr(platformText, names[i].c_str()) != nullptr) return false;
        return true;
    }
    default: return false;
    }
    return std::strstr(platformText, required) == nullptr;
}
