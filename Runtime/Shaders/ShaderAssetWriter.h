#pragma once
// The stored form of a shader asset with its compiled programs, which the player never writes
// itself (it writes shaders back baked with an empty blob). Used by the tools writer and tests.
#include <cstdint>
#include <string>
#include <vector>

class SerializedFileWriter;

struct ShaderAssetSource
{
    std::string name;
    std::string text;
    // Compiled sub-program entries (WriteCompiledSubProgram), addressed from the text by index.
    std::vector<std::vector<uint8_t>> entries;
    // Other shaders of the same file, by path identifier.
    std::vector<int64_t> dependencies;
    bool baked = true;
};

// The shader's stored bytes as an object of a little-endian file; false when the entries cannot
// be compressed.
bool WriteShaderAssetBytes(const ShaderAssetSource& source, std::vector<uint8_t>& bytes);
// Adds the shader as an object of class 48; false when the entries cannot be compressed.
bool AddShaderAsset(SerializedFileWriter& writer, int64_t pathID, const ShaderAssetSource& source);
