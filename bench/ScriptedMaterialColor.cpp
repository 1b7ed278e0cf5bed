// A colour set every frame on 1,000 materials from scripts: through Material.SetColor(int, Color)
// with the identifier Shader.PropertyToID gave once, and through SetColor(string, Color), which
// looks the name up on every call. Beside them, the engine's Material::SetColor with a cached
// identifier. Goal: the identifier form within 1.5x of the engine's call; the name form is printed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kMaterialCount = 1000;

void DeclareNoClasses() {}

// 1,000 materials on one shader with a "_Color", each with its managed object.
struct MaterialScene
{
    RecordingGfxDevice device{kGfxRendererOpenGLES3x};
    std::vector<Material*> natives;
    std::vector<TovraEngine::Material*> scripted;
    qorvax::String* colorName = nullptr;
    int32_t colorID = -1;

    MaterialScene()
    {
        script_bench::StartObjectModel();
        RegisterAllInternalCalls();
        script_bench::StartScripting("Bench.dll", &DeclareNoClasses);
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&device);
        auto* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(
            "Shader \"Bench/Tinted\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
            "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
            "Program \"fp\" { SubProgram { \"f\" } } } } }");
        for (int i = 0; i < kMaterialCount; ++i)
        {
            Material* material = Material::CreateMaterial(shader, 0);
            natives.push_back(material);
            scripted.push_back(
                reinterpret_cast<TovraEngine::Material*>(GetOrCreateScriptingWrapper(material)));
        }
        // A script's literal and the identifier it keeps in a static field.
        colorName = qorvax::StringNew(std::string("_Color"));
        qorvax::GCHandleNew(colorName);
        colorID = TovraEngine::Shader::PropertyToID(colorName);
    }
};

MaterialScene& GetScene()
{
    static MaterialScene scene;
    return scene;
}

TovraEngine::Color FrameColor(int64_t frame)
{
    const float level = float(frame % 256) / 255.0f;
    return {level, 0.5f, 1.0f - level, 1.0f};
}

// The script's loop: one colour for every material each frame, the property named by `key`.
template <class Key> void ColourEveryFrame(benchmark::State& state, Key key)
{
    MaterialScene& scene = GetScene();
    int64_t frame = 0;
    for (auto _ : state)
    {
        const TovraEngine::Color color = FrameColor(frame++);
        for (TovraEngine::Material* material : scene.scripted)
            material->SetColor(key, color);
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount);
}

void BM_ScriptSetColorByID(benchmark::State& state)
{
    ColourEveryFrame(state, GetScene().colorID);
}
BENCHMARK(BM_ScriptSetColorByID);

void BM_ScriptSetColorByName(benchmark::State& state)
{
    ColourEveryFrame(state, GetScene().colorName);
}
BENCHMARK(BM_ScriptSetColorByName);

void BM_NativeSetColor(benchmark::State& state)
{
    MaterialScene& scene = GetScene();
    static ShaderPropertyID cached;
    ShaderPropertyID::Init(cached, "_Color");
    int64_t frame = 0;
    for (auto _ : state)
    {
        const TovraEngine::Color c = FrameColor(frame++);
        const ColorRGBAf color(c.r, c.g, c.b, c.a);
        for (Material* material : scene.natives)
            material->SetColor(cached, color);
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount);
}
BENCHMARK(BM_NativeSetColor);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    // Each run colours 1,000 materials, so the ratios are per material.
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_ScriptSetColorByID", "BM_NativeSetColor", 1.5, "(per material)"}},
        {{"BM_ScriptSetColorByName", "BM_NativeSetColor", "(per material, the name looked up each call)"}});
    return ran ? 0 : 1;
}
