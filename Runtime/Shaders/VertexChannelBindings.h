#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"

// One problem found while reading shader text, for the shader's error list.
struct ShaderError
{
    std::string message;
    int line;
    bool warning;
};
typedef std::vector<ShaderError> ShaderErrors;

enum VertexComponent
{
    kVertexCompVertex = 0,
    kVertexCompColor = 1,
    kVertexCompNormal = 2,
    kVertexCompTexCoord = 3,
    kVertexCompTexCoord0 = 4,
    kVertexCompTexCoord7 = 11,
    kVertexCompAttrib0 = 12,
    kVertexCompAttrib15 = 27,
    kVertexCompCount = kVertexInputComponentCount
};

// The mesh channel that "Bind" names (upper-cased): 0 VERTEX to 7 TANGENT, -1 for any other.
int ShaderChannelFromName(const std::string& name);

// Which mesh channel feeds each vertex component of a program.
struct VertexChannelBindings
{
    int32_t channels[kVertexCompCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    VertexChannelBindings();

    // With validate set, a pair outside the accepted ones is reported and changes nothing.
    void Bind(int source, int target, bool validate, ShaderErrors* errors);
    void Merge(const VertexChannelBindings& from);
    // The program's form: entries narrowed to bytes.
    ChannelAssigns ToChannelAssigns() const;
};

bool ValidateChannelBinding(int source, int target, ShaderErrors* errors);
