#pragma once
// Assets and references the bundle writers share: the built-in resources file as files refer to
// it, its shaders, the stored form of a shader source, the sample font.
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"

class ContentFileBuilder;
class Object;
class Shader;
class TemporaryObjects;
namespace TextRenderingPrivate
{
class Font;
}

// The built-in resources file as files name it.
inline const char* const kDefaultResources = "library/tovra default resources";

// A shader standing for the one stored in the built-in resources file at the local identifier.
Shader* BuiltinShaderReference(TemporaryObjects& objects, ContentFileBuilder& file, SInt64 localIdentifier);
// The settings managers' references into the built-in resources file, as a build makes them: the
// shader name map lists its hidden shaders and the graphics settings name its render-path shaders.
bool ReferBuiltinResources(TemporaryObjects& objects, ContentFileBuilder& file, Object& manager);
// A shader object read from the stored form of the source (not parsed: it is only written, as
// `bytes`).
Shader* MakeStoredShader(TemporaryObjects& objects, const ShaderAssetSource& source, std::vector<uint8_t>& bytes);
// The dynamic font "Sample Font" carrying the fixture font at the text scene's size, with a
// material of its own on the built-in text shader, added to the file; null with a reason.
TextRenderingPrivate::Font* AddSampleFont(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                                          std::string& error);
