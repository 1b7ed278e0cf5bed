#include "Runtime/Shaders/CompiledSubProgramWriter.h"

#include <string>

#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
class EntryWriter
{
public:
    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) m_Bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void Bytes(const uint8_t* data, size_t size)
    {
        Word(uint32_t(size));
        m_Bytes.insert(m_Bytes.end(), data, data + size);
        while (m_Bytes.size() % 4 != 0) m_Bytes.push_back(0);
    }
    void String(const std::string& text) { Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
    void Parameter(const std::string& name, int32_t type, int32_t rows, int32_t columns, bool matrix, int32_t index)
    {
        String(name);
        Word(uint32_t(type));
        Word(uint32_t(rows));
        Word(uint32_t(columns));
        Word(matrix ? 1u : 0u);
        Word(0);
        Word(uint32_t(index));
    }
    template <class Buffer> void Parameters(const Buffer& values, const std::vector<ShaderLang::ParserSubProgram::MatrixParameter>& matrices)
    {
        Word(uint32_t(values.size() + matrices.size()));
        for (const auto& value : values) Parameter(value.name, value.type, 1, value.count, false, value.index);
        for (const auto& matrix : matrices) Parameter(matrix.name, matrix.type, matrix.rows, 4, true, matrix.index);
    }
    std::vector<uint8_t>& Result() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
} // namespace

std::vector<uint8_t> WriteCompiledSubProgram(const ShaderLang::ParserSubProgram& record)
{
    EntryWriter out;
    out.Word(kCompiledSubProgramVersion);
    out.Word(uint32_t(record.gpuProgramType));
    out.Word(0);
    out.Word(0);
    out.Word(0);

    const std::vector<std::string> keywords = KeywordSetToNames(record.keywords);
    out.Word(uint32_t(keywords.size()));
    for (const std::string& keyword : keywords) out.String(keyword);

    out.Bytes(record.programData.data(), record.programData.size());

    out.Word(record.bindings.sourceMask);
    uint32_t bound = 0;
    for (int32_t channel : record.bindings.channels) bound += channel != -1 ? 1 : 0;
    out.Word(bound);
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if (record.bindings.channels[component] == -1) continue;
        out.Word(uint32_t(record.bindings.channels[component]));
        out.Word(uint32_t(component));
    }

    // Buffer 0 carries the parameters outside any constant buffer.
    out.Word(uint32_t(record.constantBuffers.size() + 1));
    out.String("");
    out.Word(0);
    out.Parameters(record.valueParams, record.matrixParams);
    for (const auto& buffer : record.constantBuffers)
    {
        out.String(buffer.name);
        out.Word(uint32_t(buffer.size));
        out.Parameters(buffer.valueParams, buffer.matrixParams);
    }

    out.Word(uint32_t(record.textureParams.size() + record.constantBufferBindings.size() + record.bufferParams.size()));
    for (const auto& texture : record.textureParams)
    {
        out.String(texture.name);
        out.Word(0);
        out.Word(uint32_t(texture.textureIndex));
        const uint32_t sampler = texture.samplerIndex < 0 ? 0xFFFFFF00u : uint32_t(texture.samplerIndex) << 8;
        out.Word(sampler | (uint32_t(texture.dimension) & 0xFFu));
    }
    for (const auto& binding : record.constantBufferBindings)
    {
        out.String(binding.name);
        out.Word(1);
        out.Word(uint32_t(binding.bindIndex));
        out.Word(0);
    }
    for (const auto& buffer : record.bufferParams)
    {
        out.String(buffer.name);
        out.Word(2);
        out.Word(uint32_t(buffer.index));
        out.Word(0);
    }
    return std::move(out.Result());
}
