// The shader and material answers the graphics settings ask for, installed with the material class.
#include "Runtime/Materials/Material.h"
#include "Runtime/Settings/ShaderServicesInterface.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderSubShader.h"

namespace
{
class MaterialShaderServices : public ShaderServicesInterface
{
public:
    int GetActiveSubShaderPassCount(Object& object) override
    {
        Shader* shader = dynamic_cast<Shader*>(&object);
        ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->subShaders.empty()) return -1;
        const int active = shader->GetActiveSubShaderIndex();
        if (active < 0 || size_t(active) >= runtime->subShaders.size()) return -1;
        return runtime->subShaders[size_t(active)]->passCount;
    }

    Object* CreateMaterial(Object& shader, int hideFlags) override
    {
        return Material::CreateMaterial(dynamic_cast<Shader*>(&shader), hideFlags);
    }

    Object* GetMaterialShader(Object& material) override
    {
        Material* typed = dynamic_cast<Material*>(&material);
        return typed != nullptr ? typed->GetShader() : nullptr;
    }

    void SetMaterialShader(Object& material, Object& shader) override
    {
        if (Material* typed = dynamic_cast<Material*>(&material)) typed->SetShader(dynamic_cast<Shader*>(&shader));
    }

    // Variant collections are not an engine class yet; there is nothing to warm up.
    void WarmUpShaderVariants(Object&) override {}
};

MaterialShaderServices sMaterialShaderServices;
} // namespace

void InstallMaterialShaderServices()
{
    SetShaderServicesInterface(&sMaterialShaderServices);
}

void RemoveMaterialShaderServices()
{
    if (GetShaderServicesInterface() == &sMaterialShaderServices) SetShaderServicesInterface(nullptr);
}
