// The shader module's part in engine start-up, graphics start-up and the player loop: the error
// shader loaded with graphics, the built-in time values, and the pending shader changes worked off
// once per frame; the shader system's answers to the serialized-data side.
#include <climits>

#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderModule.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSystemServicesImpl.h"
#include "Runtime/Shaders/ShaderTimeValues.h"

namespace
{
void SetupShaderGlobalState()
{
    ShaderLang::SetGlobalMaximumShaderLOD(INT_MAX);
}

void LoadErrorShader()
{
    PreloadErrorShader();
}

void ReleaseErrorShaderAndGlobalState()
{
    Shader::CleanupShaderAsset();
}

} // namespace

// Fills only empty slots: a program (or test) that put its own there keeps it.
void InstallShaderModule()
{
    EngineLifecycleServices& lifecycle = GetEngineLifecycleServices();
    if (lifecycle.loadErrorShader == nullptr)
    {
        lifecycle.setupShaderGlobalState = &SetupShaderGlobalState;
        lifecycle.loadErrorShader = &LoadErrorShader;
        lifecycle.releaseErrorShaderAndGlobalState = &ReleaseErrorShaderAndGlobalState;
    }
    if (lifecycle.setupBuiltinShaderGlobals == nullptr)
        lifecycle.setupBuiltinShaderGlobals = &SetShaderTimeAndColorSpaceValues;
    if (lifecycle.forgetCachedTemporaryTexture == nullptr)
        lifecycle.forgetCachedTemporaryTexture = &ForgetGrabTextures;
    PlayerLoopServices& loop = GetPlayerLoopServices();
    if (loop.processShaderPendingLists == nullptr)
        loop.processShaderPendingLists = &Shader::ProcessPendingChanges;
    InstallShaderSystemServices();
}

void RemoveShaderModule()
{
    EngineLifecycleServices& lifecycle = GetEngineLifecycleServices();
    if (lifecycle.loadErrorShader == &LoadErrorShader)
    {
        lifecycle.setupShaderGlobalState = nullptr;
        lifecycle.loadErrorShader = nullptr;
        lifecycle.releaseErrorShaderAndGlobalState = nullptr;
    }
    if (lifecycle.setupBuiltinShaderGlobals == &SetShaderTimeAndColorSpaceValues)
        lifecycle.setupBuiltinShaderGlobals = nullptr;
    if (lifecycle.forgetCachedTemporaryTexture == &ForgetGrabTextures)
        lifecycle.forgetCachedTemporaryTexture = nullptr;
    PlayerLoopServices& loop = GetPlayerLoopServices();
    if (loop.processShaderPendingLists == &Shader::ProcessPendingChanges)
        loop.processShaderPendingLists = nullptr;
    RemoveShaderSystemServices();
}
