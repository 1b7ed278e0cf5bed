#include "Runtime/Shaders/ShaderSystemServicesImpl.h"

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSystemServices.h"

namespace
{
class ShaderModuleServices : public ShaderSystemServices
{
public:
    int GetShaderKeywordIndex(const char* keyword) override { return ::GetShaderKeywordIndex(keyword); }

    ShaderKeywordSet GetGlobalShaderKeywords() override
    {
        const PassRenderContext* context = GetPassRenderContext();
        return context != nullptr ? context->keywords : ShaderKeywordSet();
    }

    void SetGlobalShaderKeywords(const ShaderKeywordSet& keywords) override
    {
        if (PassRenderContext* context = GetPassRenderContext()) context->keywords = keywords;
    }

    int GetGlobalMaximumShaderLOD() override { return ShaderLang::GetGlobalMaximumShaderLOD(); }

    int GetSubShaderCount(Object& object) override
    {
        const ShaderLang::RuntimeShader* runtime = Runtime(object);
        return runtime != nullptr ? int(runtime->subShaders.size()) : -1;
    }

    int GetSubShaderLOD(Object& object, int subShader) override
    {
        const ShaderLang::SubShader* found = FindSubShader(object, subShader);
        return found != nullptr ? found->lod : 0;
    }

    int GetPassCount(Object& object, int subShader) override
    {
        const ShaderLang::SubShader* found = FindSubShader(object, subShader);
        return found != nullptr ? found->passCount : 0;
    }

    // Pass types number like light modes.
    int GetPassType(Object& object, int subShader, int pass) override
    {
        const ShaderLang::Pass* found = FindPass(object, subShader, pass);
        return found != nullptr ? found->state.lightMode : -1;
    }

    // Only normal passes have programs to warm up.
    bool IsPassDisabled(Object& object, int subShader, int pass) override
    {
        const ShaderLang::Pass* found = FindPass(object, subShader, pass);
        return found == nullptr || found->kind != ShaderLang::kPassNormal;
    }

    uint32_t ApplyPass(Object& object, int subShader, int pass) override
    {
        ShaderLang::Pass* found = FindPass(object, subShader, pass);
        PassRenderContext* context = GetPassRenderContext();
        if (found == nullptr || context == nullptr) return 0;
        Shader& shader = static_cast<Shader&>(object);
        const ChannelAssigns* channels =
            found->ApplyPass(0, shader.GetRuntimeShader()->defaultProperties, *context, &shader);
        return channels != nullptr ? channels->sourceMask : 0;
    }

    Object* GetClearShader() override { return ::GetClearShader(); }

    int GetActiveSubShaderIndex(Object& object) override
    {
        Shader* shader = dynamic_cast<Shader*>(&object);
        return shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    }

private:
    // Null when the object is no shader or has not been parsed.
    static ShaderLang::RuntimeShader* Runtime(Object& object)
    {
        Shader* shader = dynamic_cast<Shader*>(&object);
        if (shader == nullptr || shader->NeedsParse()) return nullptr;
        return shader->GetRuntimeShader();
    }

    static ShaderLang::SubShader* FindSubShader(Object& object, int subShader)
    {
        ShaderLang::RuntimeShader* runtime = Runtime(object);
        if (runtime == nullptr || subShader < 0 || size_t(subShader) >= runtime->subShaders.size())
            return nullptr;
        return runtime->subShaders[size_t(subShader)];
    }

    static ShaderLang::Pass* FindPass(Object& object, int subShader, int pass)
    {
        ShaderLang::SubShader* found = FindSubShader(object, subShader);
        if (found == nullptr || pass < 0 || size_t(pass) >= found->passes.size()) return nullptr;
        return found->passes[size_t(pass)];
    }
};

ShaderModuleServices s_Services;
} // namespace

void InstallShaderSystemServices()
{
    if (GetShaderSystemServices() == nullptr) SetShaderSystemServices(&s_Services);
}

void RemoveShaderSystemServices()
{
    if (GetShaderSystemServices() == &s_Services) SetShaderSystemServices(nullptr);
}
