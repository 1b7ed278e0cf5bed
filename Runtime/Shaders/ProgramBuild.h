#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ParserSubProgram.h"
#include "Runtime/Shaders/ShaderProgram.h"

// What the variant build needs of the shader asset: its compiled entries and how to name it.
class SubProgramBlobSource
{
public:
    virtual ~SubProgramBlobSource() = default;
    // False when the blob has no entry of that index.
    virtual bool GetSubProgramData(uint32_t index, const uint8_t*& data, size_t& size) = 0;
    virtual std::string GetShaderName() const = 0;
    virtual int GetInstanceID() const = 0;
};

namespace ShaderLang
{
// One variant per kept sub-program; the first one's GPU program is created at once.
Program* BuildProgram(const ParserProgramList& subPrograms, int stage, int gpuProgramID,
                      ShaderStatePropertyList* stateProperties, SubProgramBlobSource* shader);
// Null when the device does not run the sub-program's type.
ProgramVariant* CreateProgramVariant(const ParserSubProgram& subProgram, ShaderStatePropertyList* stateProperties,
                                     SubProgramBlobSource* shader);
} // namespace ShaderLang

void RegisterProgramParameters(GpuProgramParameters& parameters,
                               const std::vector<ShaderLang::ParserSubProgram::MatrixParameter>& matrixParams,
                               const std::vector<ShaderLang::ParserSubProgram::ValueParameter>& valueParams,
                               int constantBuffer, ShaderStatePropertyList* stateProperties);
