#include "Runtime/Shaders/RuntimeShader.h"

#include <climits>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderReference.h"
#include "Runtime/Shaders/ShaderQueues.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace ShaderLang
{
namespace
{
int g_GlobalMaximumLOD = INT_MAX;
}

int GetGlobalMaximumShaderLOD()
{
    return g_GlobalMaximumLOD;
}

void SetGlobalMaximumShaderLOD(int lod)
{
    g_GlobalMaximumLOD = lod;
}

RuntimeShader::~RuntimeShader()
{
    if (defaultProperties != nullptr) defaultProperties->Release();
    for (SubShader* subShader : subShaders)
        delete subShader;
}

void RuntimeShader::ApplyFallback(std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    if (fallbackName.empty()) return;
    const std::string parsing = GetCurrentShaderName();
    Shader* fallback = FindShaderForReference(fallbackName, dependencies, baked ? 1 : 0);
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", parsing.c_str(), fallbackName.c_str());
        return;
    }
    const RuntimeShader* source = fallback->GetRuntimeShader();
    if (source == nullptr || source == this)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", parsing.c_str(), fallbackName.c_str());
        return;
    }
    subShaders.reserve(subShaders.size() + source->subShaders.size());
    for (const SubShader* subShader : source->subShaders)
        subShaders.push_back(SubShader::CopyShared(*subShader));
}

void RuntimeShader::ResolveDependencies(std::vector<PPtr<Shader>>& dependencies, bool baked, ShaderErrors*)
{
    const std::string parsing = GetCurrentShaderName();
    for (const auto& [name, shaderName] : this->dependencies)
        if (FindShaderForReference(shaderName, dependencies, baked ? 1 : 0) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", parsing.c_str(), name.c_str(),
                          shaderName.c_str());
    RemoveUnsupportedSubShaders();
    if (defaultProperties == nullptr) return;
    for (SubShader* subShader : subShaders)
        for (Pass* pass : subShader->passes)
            if (pass->kind == kPassNormal) pass->state.CollectStateProperties(*defaultProperties, stateProperties);
}

ShaderPropertySheet* RuntimeShader::CreatePropertySheet() const
{
    if (defaultProperties == nullptr) return new ShaderPropertySheet(kMemShader);
    return new ShaderPropertySheet(kMemShader, *defaultProperties);
}

void RuntimeShader::CreateDeviceStates(int key, const ShaderPropertySheet* material,
                                       const ShaderPropertySheet* global)
{
    for (SubShader* subShader : subShaders)
        for (Pass* pass : subShader->passes)
            if (pass->kind == kPassNormal) pass->state.CreateDeviceStates(key, material, global);
}

void RuntimeShader::ChooseSubShaders()
{
    hasLitPass = 0;
    for (SubShader* subShader : subShaders)
    {
        subShader->Prepare();
        hasLitPass |= subShader->hasLitPass;
    }

    const int limit = maximumLOD != -1 ? maximumLOD : GetGlobalMaximumShaderLOD();
    const auto qualifies = [&](const SubShader* s) { return s->passCount >= 1 && s->lod <= limit; };
    activeSubShader = 0;
    for (size_t i = 0; i < subShaders.size(); ++i)
        if (qualifies(subShaders[i]))
        {
            activeSubShader = int(i);
            break;
        }
    for (int path = 0; path < kPathCount; ++path)
    {
        pathSubShader[path] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
            if (qualifies(subShaders[i]) && (subShaders[i]->pathMask & (1 << path)) != 0)
            {
                pathSubShader[path] = int(i);
                break;
            }
        // A later path never takes a sub-shader after one already chosen for an earlier path.
        if (path < kPathForward || pathSubShader[path] == -1) continue;
        for (int earlier = 0; earlier < path; ++earlier)
            if (pathSubShader[earlier] != -1 && pathSubShader[earlier] < pathSubShader[path])
            {
                pathSubShader[path] = -1;
                break;
            }
    }

    const int disableBatching = GetTagId("DisableBatching");
    const int lodFading = GetTagId("LodFading");

    queue = 2000;
    ignoreProjector = 0;
    batchingMode = kBatchingAllowed;
    if (subShaders.empty()) return;
    const TagMap& tags = subShaders[size_t(activeSubShader)]->tags;
    const auto queueTag = tags.find(kTagQueue);
    if (queueTag != tags.end() && !ParseQueueName(GetTagName(queueTag->second), queue))
        ErrorString(std::string("Undefined Queue: '") + GetTagName(queueTag->second) + "'");
    const auto projector = tags.find(kTagIgnoreProjector);
    ignoreProjector = projector != tags.end() && projector->second == kTagTrue;
    const auto batching = tags.find(disableBatching);
    if (batching != tags.end())
        batchingMode = batching->second == kTagTrue    ? kBatchingDisabled
                       : batching->second == lodFading ? kBatchingDisabledWhenLodFading
                                                       : kBatchingAllowed;
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses()) continue;
        delete subShaders[i];
        subShaders.erase(subShaders.begin() + i);
    }
}

int RuntimeShader::GetTag(int tagId, bool activeOnly) const
{
    if (activeOnly)
    {
        if (size_t(activeSubShader) >= subShaders.size()) return -1;
        const TagMap& tags = subShaders[size_t(activeSubShader)]->tags;
        const auto found = tags.find(tagId);
        return found != tags.end() ? found->second : -1;
    }
    for (const SubShader* subShader : subShaders)
    {
        const auto found = subShader->tags.find(tagId);
        if (found != subShader->tags.end()) return found->second;
    }
    return -1;
}

int RuntimeShader::GetSubShaderQueue(int index) const
{
    const int own = subShaders[size_t(index)]->queue;
    return own != -1 ? own : queue;
}

Pass* RuntimeShader::FindShadowCasterPass(int& index) const
{
    for (const SubShader* subShader : subShaders)
    {
        const int found = subShader->FindShadowCasterPass();
        if (found != -1)
        {
            index = found;
            return subShader->passes[size_t(found)];
        }
    }
    index = 0;
    return nullptr;
}
} // namespace ShaderLang
