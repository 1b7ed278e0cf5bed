#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"

// Shaders whose one pass runs a GLSL program on the OpenGL ES device, in the stored form the tools
// write, and their loading as a player reads them.

// Program type 5: OpenGL ES 2.0 style GLSL, which the device takes at every OpenGL ES level. Each
// pair binds a mesh channel to a vertex component.
inline std::vector<uint8_t> GlslPassEntry(const std::string& glsl,
                                          const std::vector<std::pair<int, int>>& channels = {{0, 0}})
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    record.programData.assign(glsl.begin(), glsl.end());
    if (!glsl.empty())
        for (const auto& [source, target] : channels)
            record.bindings.Bind(source, target, false, nullptr);
    return WriteCompiledSubProgram(record);
}

// One pass with the state and the program in entry 0 (the fragment slot holds an empty one).
inline ShaderAssetSource GlslPassShader(const std::string& name, const std::string& state, const char* program,
                                        const std::string& properties = "",
                                        const std::vector<std::pair<int, int>>& channels = {{0, 0}})
{
    ShaderAssetSource source;
    source.name = name;
    source.text = "Shader \"" + name + "\" { " + properties + " SubShader { Pass { " + state +
                  " Program \"vp\" { SubProgram { GpuProgramIndex 0 } } "
                  "Program \"fp\" { SubProgram { GpuProgramIndex 1 } } } } }";
    source.entries = {GlslPassEntry(program, channels), GlslPassEntry("")};
    return source;
}

// Writes the shader's stored form and reads it into a new shader (null when writing fails), under
// the instance identifier given (0: a new one).
inline Shader* LoadGlslPassShader(const ShaderAssetSource& source, int instanceID = 0)
{
    std::vector<uint8_t> bytes;
    if (!WriteShaderAssetBytes(source, bytes)) return nullptr;
    Shader* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, instanceID, kMemShader, kCreateObjectDefault));
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    transfer.TransferRoot(*shader, "Shader");
    shader->AwakeAfterLoadThreaded();
    shader->AwakeAfterLoad(0);
    return shader;
}
