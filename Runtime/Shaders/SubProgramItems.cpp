#include "Runtime/Shaders/SubProgramItems.h"

#include <cstdint>

namespace
{
int Truncate(double number)
{
    // Outside data: keep out-of-range numbers from being undefined conversions.
    if (!(number > -2147483648.0 && number < 2147483648.0)) return number > 0 ? INT32_MAX : INT32_MIN;
    return int(number);
}
} // namespace

SubProgramItems::~SubProgramItems()
{
    delete m_Current;
}

void SubProgramItems::Begin(const char* platformText)
{
    delete m_Current;
    m_Current = IsSubProgramForOtherRenderer(m_RendererKind, platformText) ? nullptr : new ShaderLang::ParserSubProgram();
}

void SubProgramItems::End()
{
    if (m_Current != nullptr) m_List.push_back(m_Current);
    m_Current = nullptr;
}

void SubProgramItems::ProgramString(const std::string& bytes)
{
    if (m_Current != nullptr) m_Current->programData.assign(bytes.begin(), bytes.end());
}

void SubProgramItems::GpuProgramIndex(double number)
{
    if (m_Current != nullptr) m_Current->blobIndex = int32_t(uint32_t(number < 0 ? 0 : number > 4294967295.0 ? 4294967295.0 : number));
}

void SubProgramItems::Bind(const std::string& channel, int vertexComponent)
{
    if (m_Current != nullptr) m_Current->bindings.Bind(ShaderChannelFromName(channel), vertexComponent, false, nullptr);
}

void SubProgramItems::Value(ShaderLang::ParameterType type, double index, const std::string& name, int count)
{
    if (m_Current != nullptr) m_Current->AddValueParameter(type, Truncate(index), count, name);
}

void SubProgramItems::Matrix(ShaderLang::ParameterType type, double index, const std::string& name, int rows)
{
    if (m_Current != nullptr) m_Current->AddMatrixParameter(type, Truncate(index), name, rows);
}

void SubProgramItems::SetTexture(double index, const std::string& name, int dimension, double samplerIndex)
{
    if (m_Current != nullptr) m_Current->AddTextureParameter(Truncate(index), name, dimension, Truncate(samplerIndex));
}

void SubProgramItems::SetTexture(double index, const std::string& name, int dimension)
{
    SetTexture(index, name, dimension, index);
}

void SubProgramItems::SetTexture(const std::string& name, int dimension)
{
    if (m_Current == nullptr) return;
    const int index = int(m_Current->textureParams.size());
    m_Current->AddTextureParameter(index, name, dimension, index);
}

void SubProgramItems::Keywords(const std::vector<std::string>& names)
{
    if (m_Current != nullptr) m_Current->SetKeywords(names);
}

void SubProgramItems::ConstBuffer(const std::string& name, double size)
{
    if (m_Current != nullptr) m_Current->AddConstantBuffer(name, Truncate(size));
}

void SubProgramItems::BindCB(const std::string& name, double bindIndex)
{
    if (m_Current != nullptr) m_Current->AddConstantBufferBinding(name, Truncate(bindIndex));
}

void SubProgramItems::SetBuffer(double index, const std::string& name)
{
    if (m_Current != nullptr) m_Current->AddBufferParameter(Truncate(index), name);
}
