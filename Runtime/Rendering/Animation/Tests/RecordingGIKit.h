#pragma once
// A realtime-GI module that records the emission colours handed to it, for the tests of what
// animations tell realtime GI.
#include <utility>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class BaseRenderer;

class RecordingGIKit final : public IGIKit
{
public:
    bool UpdateRendererEmission(BaseRenderer* renderer, const ColorRGBAf& colour) override
    {
        calls.push_back({renderer, colour});
        return true;
    }
    bool UpdateRendererMaterials(int32_t) override { return false; }
    void SceneLoaded(int) override {}
    void LoadSceneData(const char*) override {}
    void UpdateAllMaterials() override {}
    std::vector<std::pair<BaseRenderer*, ColorRGBAf>> calls;
};
