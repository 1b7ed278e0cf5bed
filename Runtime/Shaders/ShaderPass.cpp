#include "Runtime/Shaders/ShaderPass.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace ShaderLang
{
namespace
{
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM",    "FORWARDBASE", "FORWARDADD",
    "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",    "META"};
const int kLightModePathBits[kLightModeCount] = {kPathNone,
                                                 kPathVertexLit,
                                                 kPathVertexLitLightmaps,
                                                 kPathVertexLitLightmaps,
                                                 kPathForward,
                                                 kPathForward,
                                                 kPathPrepass,
                                                 kPathPrepass,
                                                 kPathNone,
                                                 kPathNone,
                                                 kPathDeferred,
                                                 kPathNone};
} // namespace

int GetLightModePathBit(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModePathBits[lightMode] : kPathNone;
}

PassState::~PassState()
{
    for (Program*& program : programs)
    {
        if (program != nullptr) program->Release();
        program = nullptr;
    }
}

void PassState::AddProgram(int slot, Program* program)
{
    if (program == nullptr || !program->HasVariants())
    {
        broken = true;
        return;
    }
    program->AddRef();
    if (programs[slot] != nullptr) programs[slot]->Release();
    programs[slot] = program;
    for (const ShaderKeywordSet& set : program->GetFailedKeywordSets())
        failedKeywordSets.push_back(set);
    program->UpdateShadowFlag();
}

void PassState::PruneFailedVariants()
{
    if (failedKeywordSets.empty()) return;
    for (Program* program : programs)
    {
        if (program == nullptr) continue;
        program->RemoveFailedVariants(failedKeywordSets);
        if (!program->HasVariants()) broken = true;
    }
}

bool PassState::HasShadowVariants() const
{
    for (const Program* program : programs)
        if (program != nullptr && program->IsShadowReceiver()) return true;
    return false;
}

void Pass::Release()
{
    if (--refCount == 0) delete this;
}

void Pass::ParseTags()
{
    state.lightMode = kLightModeAlways;
    const auto lightMode = tags.find(kTagLightMode);
    if (lightMode != tags.end())
    {
        const char* value = GetTagName(lightMode->second);
        int found = -1;
        for (int i = 0; i < kLightModeCount && found < 0; ++i)
            if (CompareCaseInsensitive(value, kLightModeNames[i]) == 0) found = i;
        if (found < 0) ErrorString(std::string("Invalid lightMode: ") + value);
        state.lightMode = found < 0 ? kLightModeAlways : found;
    }
    needsSoftVegetation = 0;
    const auto options = tags.find(kTagRequireOptions);
    if (options != tags.end())
    {
        std::string upper = GetTagName(options->second);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        needsSoftVegetation = upper.find("SOFTVEGETATION") != std::string::npos;
    }
}
} // namespace ShaderLang
