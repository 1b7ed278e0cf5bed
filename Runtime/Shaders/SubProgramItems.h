#pragma once
#include <string>
#include <vector>

#include "Runtime/Shaders/ParserSubProgram.h"

// The actions of the items inside a "Program" block's "SubProgram" blocks: the parser calls one
// per item it reads. Items of a sub-program for another renderer are read and dropped.
class SubProgramItems
{
public:
    SubProgramItems(ShaderLang::ParserProgramList& list, int rendererKind) : m_List(list), m_RendererKind(rendererKind)
    {
    }
    ~SubProgramItems();

    // "SubProgram" [platform text] "{": null when the block has no platform text.
    void Begin(const char* platformText);
    // "}": the record joins the list.
    void End();
    // Null while the block is skipped or outside a block.
    ShaderLang::ParserSubProgram* Current() { return m_Current; }

    void ProgramString(const std::string& bytes);
    void GpuProgramIndex(double number);
    void Bind(const std::string& channel, int vertexComponent);
    void Value(ShaderLang::ParameterType type, double index, const std::string& name, int count);
    void Matrix(ShaderLang::ParameterType type, double index, const std::string& name, int rows);
    // The sampler is the texture index when the line has none.
    void SetTexture(double index, const std::string& name, int dimension, double samplerIndex);
    void SetTexture(double index, const std::string& name, int dimension);
    // Without an index: texture and sampler are the count of textures so far.
    void SetTexture(const std::string& name, int dimension);
    void Keywords(const std::vector<std::string>& names);
    void ConstBuffer(const std::string& name, double size);
    void BindCB(const std::string& name, double bindIndex);
    void SetBuffer(double index, const std::string& name);

private:
    ShaderLang::ParserProgramList& m_List;
    int m_RendererKind;
    ShaderLang::ParserSubProgram* m_Current = nullptr;
};
