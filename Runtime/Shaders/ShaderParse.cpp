#include <algorithm>

#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderRuntimeBuild.h"

namespace ShaderLang
{
RuntimeShader* ParseShader(const char* text, size_t length, std::vector<PPtr<Shader>>& dependencies, bool baked,
                           ParserShader*& tree, ShaderErrors* errors, int rendererKind, Shader* shader)
{
    tree = ParseShaderText(text, length, rendererKind, errors);
    if (tree == nullptr) return nullptr;
    if (std::any_of(errors->begin(), errors->end(), [](const ShaderError& e) { return !e.warning; })) return nullptr;
    RuntimeShader* runtime = BuildRuntimeShader(*tree, dependencies, baked, errors, shader);
    if (runtime == nullptr) return nullptr;
    if (!runtime->subShaders.empty()) return runtime;
    if (tree->fallbackOff == 0)
    {
        const bool persistent = shader != nullptr && shader->IsPersistent();
        errors->push_back({persistent ? "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"
                                      : "Shader is not supported. Are you creating a fixed function shader using "
                                        "Material(string) constructor?",
                           -1, true});
    }
    delete runtime;
    return nullptr;
}
} // namespace ShaderLang
