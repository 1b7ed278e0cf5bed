#include "Runtime/Rendering/Effects/HiddenShaders.h"

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

Shader* FindHiddenShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

Shader* FindBuiltinResourceShader(const char* resourceName)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr || resources->GetResourceInstanceID(Shader::kClassID, resourceName) == 0)
        return nullptr;
    return resources->GetResource<Shader>(resourceName);
}

Material* CreateHiddenMaterial(Shader* shader)
{
    return shader != nullptr ? Material::CreateMaterial(shader, 61) : nullptr;
}
