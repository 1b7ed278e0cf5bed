#pragma once

// What engine start-up and clean-up ask of areas that are not part of the engine library yet:
// the screen manager of the shell, the shader system, the rendering core's shared state and the
// text module's clean-up. Each area installs its entries when it starts; an entry left null is
// a service that does not exist in this program, and its step is skipped.
struct EngineLifecycleServices
{
    // Screen manager: created by the start-up without graphics, destroyed last by the clean-up;
    // its cursor lock is released on pause and quit (the cursor-in-window flag is the player
    // loop's screen entry).
    void (*createScreenManager)() = nullptr;
    void (*destroyScreenManager)() = nullptr;
    void (*setCursorLock)(bool locked) = nullptr;

    // Shader system: its global state, set up once by the graphics start-up, and the built-in
    // error shader.
    void (*setupShaderGlobalState)() = nullptr;
    void (*loadErrorShader)() = nullptr;
    void (*releaseErrorShaderAndGlobalState)() = nullptr;

    // Rendering core: the built-in shader time and colour-space values (time < 0: the time
    // manager's clock), its two shared device buffers, the renderer scene's list of registered
    // renderers and its cached temporary texture.
    void (*setupBuiltinShaderGlobals)(float time) = nullptr;
    void (*releaseSharedDeviceBuffers)() = nullptr;
    void (*clearRendererScene)() = nullptr;
    void (*forgetCachedTemporaryTexture)() = nullptr;

    // Text module: its clean-up hook before the objects are deleted.
    void (*cleanupTextRendering)() = nullptr;
};

EngineLifecycleServices& GetEngineLifecycleServices();
