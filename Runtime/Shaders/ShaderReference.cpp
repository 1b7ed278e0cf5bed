#include "Runtime/Shaders/ShaderReference.h"

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
bool HasName(Shader& shader, const std::string& name)
{
    EnsureShaderParsedKeepingParseName(shader);
    return name == shader.GetName();
}
} // namespace

Shader* FindShaderForReference(const std::string& name, std::vector<PPtr<Shader>>& dependencies, int mode)
{
    for (size_t i = 0; i < dependencies.size(); ++i)
        if (Shader* shader = dependencies[i].Resolve(); shader != nullptr && HasName(*shader, name)) return shader;
    if (mode == 1) return nullptr;
    dynamic_array<Object*> loaded(kMemTempAlloc);
    Object::CollectObjectsOfClass(Shader::kClassID, loaded, 0);
    for (Object* object : loaded)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (!HasName(*shader, name)) continue;
        dependencies.push_back(PPtr<Shader>(shader));
        return shader;
    }
    return nullptr;
}
