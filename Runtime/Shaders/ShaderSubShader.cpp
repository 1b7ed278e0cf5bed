#include "Runtime/Shaders/ShaderSubShader.h"

#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderQueues.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace ShaderLang
{
SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

SubShader* SubShader::CopyShared(const SubShader& other)
{
    SubShader* copy = new SubShader();
    for (Pass* pass : other.passes)
    {
        pass->Retain();
        copy->passes.push_back(pass);
    }
    copy->passCount = other.passCount;
    copy->tags = other.tags;
    copy->lod = other.lod;
    copy->canCastShadows = other.canCastShadows;
    copy->shadowCasterPass = other.shadowCasterPass;
    return copy;
}

void SubShader::AddPass(Pass* pass)
{
    passes.push_back(pass);
    passCount = int(passes.size());
}

void SubShader::Prepare()
{
    pathMask = 0;
    hasLitPass = 0;
    forwardAddShadows = 0;
    bool sawAlways = false;
    const int kLitPaths = (1 << kPathVertexLit) | (1 << kPathForward) | (1 << kPathPrepass);
    for (const Pass* pass : passes)
    {
        const int lightMode = pass->state.lightMode;
        switch (lightMode)
        {
        case kLightModeVertex:
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
        case kLightModeForwardBase:
        case kLightModeForwardAdd:
        case kLightModePrepassBase:
        case kLightModePrepassFinal:
        case kLightModeDeferred:
            pathMask |= 1 << GetLightModePathBit(lightMode);
            break;
        case kLightModeAlways:
            sawAlways = true;
            break;
        default:
            break;
        }
        if (pathMask & kLitPaths) hasLitPass = 1;
        if (lightMode == kLightModeForwardAdd)
        {
            hasForwardAddPass = 1;
            if (pass->state.HasShadowVariants() || pass->tags.count(kTagShadowSupport) != 0)
                forwardAddShadows = 1;
        }
    }
    // Passes for no particular path serve the vertex-lit and forward paths.
    if (pathMask == 0 && sawAlways) pathMask = (1 << kPathVertexLit) | (1 << kPathForward);
    shadowCasterPass = FindShadowCasterPass();
    const auto noShadows = tags.find(kTagForceNoShadowCasting);
    if (noShadows != tags.end() && noShadows->second == kTagTrue) canCastShadows = 0;
    queue = -1;
    const auto queueTag = tags.find(kTagQueue);
    if (queueTag != tags.end() && !ParseQueueName(GetTagName(queueTag->second), queue))
        ErrorString(std::string("Undefined Queue: '") + GetTagName(queueTag->second) + "'");
}

bool SubShader::RemoveUnsupportedPasses()
{
    int removedPaths = 0;
    for (size_t i = 0; i < passes.size();)
    {
        Pass* pass = passes[i];
        pass->ParseTags();
        if (pass->IsSupported())
        {
            ++i;
            continue;
        }
        // Without its vertex-lit passes the sub-shader has nothing to fall back on.
        const auto lightMode = pass->tags.find(kTagLightMode);
        if (lightMode == pass->tags.end() || lightMode->second == kTagVertex ||
            lightMode->second == kTagVertexLM || lightMode->second == kTagVertexLMRGBM)
            return false;
        removedPaths |= 1 << GetLightModePathBit(pass->state.lightMode);
        pass->Release();
        passes.erase(passes.begin() + i);
        --passCount;
    }
    if (removedPaths != 0)
    {
        // A path that lost a pass loses the rest of its passes too.
        for (size_t i = 0; i < passes.size();)
        {
            if ((removedPaths & (1 << GetLightModePathBit(passes[i]->state.lightMode))) == 0)
            {
                ++i;
                continue;
            }
            passes[i]->Release();
            passes.erase(passes.begin() + i);
            --passCount;
        }
        if (shadowCasterPass != -1) shadowCasterPass = FindShadowCasterPass();
    }
    if (!passes.empty()) return true;
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("Unsupported: '%s' - All passes removed\n", GetCurrentShaderName().c_str());
    return false;
}

int SubShader::FindShadowCasterPass() const
{
    for (size_t i = 0; i < passes.size(); ++i)
    {
        const auto lightMode = passes[i]->tags.find(kTagLightMode);
        if (lightMode != passes[i]->tags.end() && lightMode->second == kTagShadowCaster) return int(i);
    }
    return -1;
}
} // namespace ShaderLang
