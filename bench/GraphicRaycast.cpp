// The event system's raycast over one overlay canvas of 1,000 graphics, the pointer over ten of
// them, beside a plain loop over the same rect transforms calling the engine's containment test
// and sorting the hits by depth. Goal: within 1.5x of that loop. The ratio to a C++ loop over
// precomputed screen rectangles is printed for the record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kGraphicCount = 1000;
// In a gap of the grid, so only the ten lie under it.
constexpr float kPointerX = 522.0f;
constexpr float kPointerY = 310.0f;

class BenchScreen : public ScreenManager
{
public:
    int GetWidth() override { return 1000; }
    int GetHeight() override { return 600; }
};

// A graphic that draws the default quad.
class BenchGraphic : public TovraEngine::UI::Graphic
{
public:
    void ctor() { Graphic::ctor(); }
    QORVAX_CLASS(BenchGraphic, TovraEngine::UI::Graphic, "GraphicBench.dll", "GraphicBench", "BenchGraphic")
    {
        c.Constructor(&BenchGraphic::ctor);
    }
};

void DeclareBenchClasses()
{
    qorvax::ClassOf<BenchGraphic>();
}

QorvaxBehaviour& AddScript(Tovra::GameObject& gameObject, qorvax::Class* klass)
{
    QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(klass));
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    gameObject.AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
    return *behaviour;
}

// 990 graphics of 20 x 20 pixels in a grid of 25 x 24-pixel cells, and ten, drawn last, under the
// pointer.
struct GraphicScene
{
    RecordingGfxDevice device{kGfxRendererOpenGLES3x};
    BenchScreen screen;
    TovraEngine::UI::EventSystem* system = nullptr;
    TovraEngine::UI::PointerEventData* pointer = nullptr;
    qorvax::List<TovraEngine::UI::UIRaycastResult>* results = nullptr;
    std::vector<UI::RectTransform*> rects;
    std::vector<UI::CanvasRenderer*> renderers;
    // Screen rectangles (x0, y0, x1, y1) and depths, for the plain C++ loop.
    std::vector<std::array<float, 4>> screenRects;
    std::vector<int> depths;

    GraphicScene()
    {
        InstallScriptingEngineSlots();
        script_bench::StartObjectModel();
        RegisterAllInternalCalls();
        InstallComponentRules();
        RegisterTovraEngineUIAssembly();
        script_bench::StartScripting("GraphicBench.dll", &DeclareBenchClasses, {"TovraEngine.UI.dll"});
        script_bench::StartFrameManagers();
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&device);
        SetScreenManager(&screen);

        Tovra::GameObject* root = CreateGameObjectWithHideFlags("Canvas", true, 0, "RectTransform", nullptr);
        EngineString error;
        auto* canvas = static_cast<UI::Canvas*>(AddComponent(*root, UI::Canvas::kClassID, nullptr, &error));
        canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        AddScript(*root, qorvax::ClassOf<TovraEngine::UI::GraphicRaycaster>());
        for (int i = 0; i < kGraphicCount; ++i)
        {
            const bool under = i >= kGraphicCount - 10;
            const float x = under ? kPointerX - 10.0f - float(i % 10) : float(i % 40) * 25.0f;
            const float y = under ? kPointerY - 10.0f : float(i / 40) * 24.0f;
            const float w = 20.0f, h = 20.0f;
            Tovra::GameObject* go = CreateGameObjectWithHideFlags("Graphic", true, 0, "RectTransform", nullptr);
            auto* rect = static_cast<UI::RectTransform*>(go->QueryTransform());
            rect->SetParent(static_cast<Transform*>(root->QueryTransform()), false);
            rect->SetAnchorMin(Vector2f(0, 0));
            rect->SetAnchorMax(Vector2f(0, 0));
            rect->SetPivot(Vector2f(0, 0));
            rect->SetAnchoredPosition(Vector2f(x, y));
            rect->SetSizeDelta(Vector2f(w, h));
            renderers.push_back(static_cast<UI::CanvasRenderer*>(AddComponent(*go, UI::CanvasRenderer::kClassID, nullptr, &error)));
            AddScript(*go, qorvax::ClassOf<BenchGraphic>());
            rects.push_back(rect);
            screenRects.push_back({x, y, x + w, y + h});
        }
        Tovra::GameObject* eventObject = CreateGameObjectWithHideFlags("EventSystem", true, 0, "Transform", nullptr);
        system = static_cast<TovraEngine::UI::EventSystem*>(scripting_detail::Kit(
            AddScript(*eventObject, qorvax::ClassOf<TovraEngine::UI::EventSystem>()).GetInstance()));
        // The canvas lays its rectangles out and numbers its renderers as it batches.
        GetCanvasManagerPtr()->UpdateCanvases();
        for (UI::CanvasRenderer* renderer : renderers)
            depths.push_back(renderer->GetAbsoluteDepth());
        pointer = qorvax::New<TovraEngine::UI::PointerEventData>(system);
        pointer->position = {kPointerX, kPointerY};
        results = qorvax::New<qorvax::List<TovraEngine::UI::UIRaycastResult>>();
        qorvax::GCHandleNew(pointer);
        qorvax::GCHandleNew(results);
    }
};

GraphicScene& GetScene()
{
    static GraphicScene scene;
    return scene;
}

void BM_EventSystemRaycastAll(benchmark::State& state)
{
    GraphicScene& scene = GetScene();
    for (auto _ : state)
    {
        scene.system->RaycastAll(scene.pointer, scene.results);
        benchmark::DoNotOptimize(scene.results->get_Count());
    }
    if (scene.results->get_Count() != 10) state.SkipWithError("the pointer should lie over ten graphics");
}
BENCHMARK(BM_EventSystemRaycastAll);

void BM_EngineContainmentLoop(benchmark::State& state)
{
    GraphicScene& scene = GetScene();
    std::vector<std::pair<int, UI::RectTransform*>> hits;
    for (auto _ : state)
    {
        hits.clear();
        for (size_t i = 0; i < scene.rects.size(); ++i)
            if (UI::RectangleContainsScreenPoint(scene.rects[i], Vector2f(kPointerX, kPointerY), nullptr))
                hits.emplace_back(scene.renderers[i]->GetAbsoluteDepth(), scene.rects[i]);
        std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(hits.data());
    }
    if (hits.size() != 10) state.SkipWithError("the pointer should lie over ten rectangles");
}
BENCHMARK(BM_EngineContainmentLoop);

void BM_PrecomputedRectangles(benchmark::State& state)
{
    GraphicScene& scene = GetScene();
    std::vector<int> hits;
    for (auto _ : state)
    {
        hits.clear();
        for (size_t i = 0; i < scene.screenRects.size(); ++i)
        {
            const auto& r = scene.screenRects[i];
            if (kPointerX >= r[0] && kPointerX <= r[2] && kPointerY >= r[1] && kPointerY <= r[3])
                hits.push_back(scene.depths[i]);
        }
        std::sort(hits.begin(), hits.end(), std::greater<int>());
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_PrecomputedRectangles);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_EventSystemRaycastAll", "BM_EngineContainmentLoop", 1.5, "(per raycast of 1,000 graphics)"}},
        {{"BM_EventSystemRaycastAll", "BM_PrecomputedRectangles", "(per raycast, against precomputed rectangles)"}});
    return ran ? 0 : 1;
}
