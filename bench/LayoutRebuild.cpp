// A canvas of 1,000 graphics, each with a layout element, in 20 vertical groups of 50, each group
// its own layout root. The rebuild registry's pass after one element's preferred height changed,
// beside the same canvas rebuilt from scratch (every graphic and every root marked). Target: the
// one-change pass within 0.1x of the from-scratch pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"
#include "Managed/TovraEngine.UI/Layout/VerticalLayoutGroup.h"
#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

constexpr int kGroups = 20;
constexpr int kPerGroup = 50;
constexpr float kElementHeight = 20;

// A graphic that draws the default quad.
class PlainGraphic : public ui::Graphic
{
public:
    QORVAX_CLASS(PlainGraphic, ui::Graphic, "Bench.dll", "Bench", "PlainGraphic") {}
};

void DeclareLayoutBenchClasses()
{
    qorvax::ClassOf<PlainGraphic>();
}

class LayoutScene
{
public:
    std::vector<ui::Graphic*> graphics;
    std::vector<ui::LayoutElement*> elements;
    std::vector<te::RectTransform*> roots;

    LayoutScene()
    {
        script_bench::StartObjectModel();
        InstallComponentRules();
        SetGlobalManagerSlot(kDelayedCallManager, Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject,
                                                                  kCreateObjectDefault));
        RegisterAllInternalCalls();
        RegisterTovraEngineUIAssembly();
        script_bench::StartScripting("Bench.dll", &DeclareLayoutBenchClasses, {"TovraEngine.UI.dll"});
        m_GraphicScript = Script(qorvax::ClassOf<PlainGraphic>());
        m_ElementScript = Script(qorvax::ClassOf<ui::LayoutElement>());
        m_GroupScript = Script(qorvax::ClassOf<ui::VerticalLayoutGroup>());

        GameObject& canvasObject = UIObject("Canvas", nullptr, 1000, 1200);
        AddNative(canvasObject, UI::Canvas::kClassID);
        static_cast<UI::Canvas*>(canvasObject.QueryComponentExactClassID(UI::Canvas::kClassID))
            ->SetRenderMode(UI::Canvas::kWorldSpace);
        for (int g = 0; g < kGroups; ++g)
        {
            GameObject& groupObject = UIObject("Group", &canvasObject, 50, kPerGroup * kElementHeight + 200);
            auto* group = static_cast<ui::VerticalLayoutGroup*>(AddScript(groupObject, m_GroupScript));
            group->set_childForceExpandHeight(false);
            group->set_spacing(2);
            roots.push_back(group->get_rectTransform());
            for (int i = 0; i < kPerGroup; ++i)
            {
                GameObject& item = UIObject("Item", &groupObject, 10, 10);
                AddNative(item, UI::CanvasRenderer::kClassID);
                graphics.push_back(static_cast<ui::Graphic*>(AddScript(item, m_GraphicScript)));
                auto* element = static_cast<ui::LayoutElement*>(AddScript(item, m_ElementScript));
                element->set_preferredHeight(kElementHeight);
                elements.push_back(element);
            }
        }
        te::Canvas::SendWillRenderCanvases();
    }

    // The one change: an element in the middle of the middle group grows or shrinks by one.
    void ChangeOne()
    {
        ui::LayoutElement* element = elements[size_t(kGroups / 2 * kPerGroup + kPerGroup / 2)];
        element->set_preferredHeight(element->get_preferredHeight() == kElementHeight ? kElementHeight + 1
                                                                                      : kElementHeight);
    }
    void MarkEverything()
    {
        for (ui::Graphic* graphic : graphics)
            graphic->MarkAllDirty();
        for (te::RectTransform* root : roots)
            ui::LayoutRebuildEntry::QueueLayoutRebuild(root);
    }
    ui::LayoutElement* Changed() const { return elements[size_t(kGroups / 2 * kPerGroup + kPerGroup / 2)]; }

private:
    static QorvaxScript* Script(qorvax::Class* klass)
    {
        return CreateQorvaxScriptForClass(scripting_detail::Engine(klass));
    }
    static GameObject& UIObject(const char* name, GameObject* parent, float width, float height)
    {
        GameObject* go = CreateGameObject(name, "RectTransform", nullptr);
        auto* rect = static_cast<UI::RectTransform*>(go->QueryComponentExactClassID(UI::RectTransform::kClassID));
        if (parent != nullptr) rect->SetParent(static_cast<Transform*>(parent->QueryTransform()), false);
        rect->SetSizeDelta(Vector2f(width, height));
        return *go;
    }
    static void AddNative(GameObject& go, int classID)
    {
        EngineString error;
        if (AddComponent(go, classID, nullptr, &error) == nullptr)
        {
            std::fprintf(stderr, "LayoutRebuild: %s\n", error.c_str());
            std::abort();
        }
    }
    static qorvax::Object* AddScript(GameObject& go, QorvaxScript* script)
    {
        auto* behaviour = static_cast<QorvaxBehaviour*>(
            Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->Reset();
        go.AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<QorvaxScript>(script));
        behaviour->AwakeAfterLoad(0);
        return scripting_detail::Kit(behaviour->GetInstance());
    }

    QorvaxScript* m_GraphicScript = nullptr;
    QorvaxScript* m_ElementScript = nullptr;
    QorvaxScript* m_GroupScript = nullptr;
};

LayoutScene& GetLayoutScene()
{
    static LayoutScene scene;
    return scene;
}

void BM_LayoutRebuildOneChange(benchmark::State& state)
{
    LayoutScene& scene = GetLayoutScene();
    for (auto _ : state)
    {
        scene.ChangeOne();
        te::Canvas::SendWillRenderCanvases();
    }
}
BENCHMARK(BM_LayoutRebuildOneChange);

void BM_LayoutRebuildFromScratch(benchmark::State& state)
{
    LayoutScene& scene = GetLayoutScene();
    for (auto _ : state)
    {
        scene.MarkEverything();
        te::Canvas::SendWillRenderCanvases();
    }
}
BENCHMARK(BM_LayoutRebuildFromScratch);

// The one-change pass must really lay the change out: the changed element takes its new height.
bool OneChangeLaysOut()
{
    LayoutScene& scene = GetLayoutScene();
    for (int i = 0; i < 2; ++i)
    {
        scene.ChangeOne();
        te::Canvas::SendWillRenderCanvases();
        auto* rect = static_cast<te::RectTransform*>(scene.Changed()->get_transform());
        if (rect->get_rect().get_height() != scene.Changed()->get_preferredHeight())
        {
            std::fprintf(stderr, "LayoutRebuild: the changed element is %g high, not %g\n",
                         double(rect->get_rect().get_height()), double(scene.Changed()->get_preferredHeight()));
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    if (!OneChangeLaysOut()) return 1;
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_LayoutRebuildOneChange", "BM_LayoutRebuildFromScratch", 0.1, "(one element's height changed)"}});
    return ran ? 0 : 1;
}
