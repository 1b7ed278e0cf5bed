#pragma once

class Shader;

// A shader of the built-in resources by its file name ("Internal-Clear.shader"); null without
// the resources or the shader.
Shader* FindBuiltinShaderResource(const char* fileName);
