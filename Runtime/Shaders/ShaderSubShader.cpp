#include "Runtime/Shaders/ShaderSubShader.h"

#include <string>

#include "Runtime/Core/Log.h"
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
