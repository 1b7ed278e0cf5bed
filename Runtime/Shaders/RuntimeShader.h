#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSubShader.h"

class Shader;
class ShaderPropertySheet;

namespace ShaderLang
{
// A parsed shader at run time: its sub-shaders best first (own ones, then the fallback's), and
// the renderer's choices among them.
class RuntimeShader
{
public:
    RuntimeShader() = default;
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;
    ~RuntimeShader();

    // Prepares every sub-shader, then picks the active one, one per render path, the queue,
    // the projector and batching behaviour.
    void ChooseSubShaders();
    // Destroys the sub-shaders left without a usable pass, last to first.
    void RemoveUnsupportedSubShaders();
    // The value id of the tag on the active sub-shader, or on the first that has it; -1 if none.
    int GetTag(int tagId, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    // The first pass of any sub-shader with light mode tag SHADOWCASTER; null and 0 when none.
    Pass* FindShadowCasterPass(int& index) const;
    // Appends shared copies of the fallback shader's sub-shaders.
    void ApplyFallback(std::vector<PPtr<Shader>>& dependencies, bool baked);
    // Loads the named dependency shaders, drops what the device cannot run and collects the
    // properties the passes' render states name.
    void ResolveDependencies(std::vector<PPtr<Shader>>& dependencies, bool baked, ShaderErrors* errors);
    // A new sheet (one reference for the caller) holding the default values.
    ShaderPropertySheet* CreatePropertySheet() const;
    // The device states of every normal pass for a material's state key (once per key).
    void CreateDeviceStates(int key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);

    std::vector<SubShader*> subShaders;
    int pathSubShader[kPathCount] = {-1, -1, -1, -1, -1};
    int activeSubShader = 0;
    int queue = 2000;
    // -1: the global maximum LOD applies.
    int maximumLOD = -1;
    int ignoreProjector = 0;
    int batchingMode = 0;
    uint8_t hasLitPass = 0;
    std::vector<int> stateProperties;
    // Owned reference; the values of the text's property block.
    ShaderPropertySheet* defaultProperties = nullptr;
    std::vector<std::pair<std::string, std::string>> dependencies;
    std::string fallbackName;
    std::string customEditorName;
};

enum BatchingMode
{
    kBatchingAllowed = 0,
    kBatchingDisabled = 1,
    kBatchingDisabledWhenLodFading = 2
};

// The LOD limit of shaders without their own; the largest int unless changed.
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int lod);
} // namespace ShaderLang
