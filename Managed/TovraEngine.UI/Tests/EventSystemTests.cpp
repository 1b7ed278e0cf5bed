// The event system: the hit order over hand-made results, raycasting the registered raycasters,
// the per-frame choice of the input module, enabling and disabling systems, and the required
// event system under a module.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/EventSystem/TouchInputModule.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Tests/InputProbes.h"
#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"
#include "Managed/TovraEngine.UI/Tests/StoredFields.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/UI/Canvas.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::InputTestWorld;
using ui_tests::KeyedRaycaster;
using ui_tests::ProbeModule;
using ui_tests::TakeEventCalls;
using Calls = std::vector<std::string>;

// The event system as older scene data stored it: the first selection under its former name.
class FormerEventSystem : public te::QorvaxBehaviour
{
public:
    te::GameObject* m_Selected;
    bool m_SendNavigationEvents;
    int32_t m_PixelDragThreshold;
    QORVAX_CLASS(FormerEventSystem, te::QorvaxBehaviour, "UITests.dll", "UITests", "FormerEventSystem")
    {
        c.Field("m_Selected", &FormerEventSystem::m_Selected, qorvax::kFieldPrivate).Attribute(qorvax::type<te::SerializeField>);
        c.Field("m_SendNavigationEvents", &FormerEventSystem::m_SendNavigationEvents, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<te::SerializeField>);
        c.Field("m_PixelDragThreshold", &FormerEventSystem::m_PixelDragThreshold, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<te::SerializeField>);
    }
};
const ui_tests::UITestClass kFormerEventSystem{&qorvax::ClassOf<FormerEventSystem>};

// The raycaster and the two input modules as older scene data stored them.
class FormerGraphicRaycaster : public te::QorvaxBehaviour
{
public:
    bool ignoreReversedGraphics;
    ui::BlockingObjects blockingObjects;
    te::LayerMask m_BlockingMask;
    QORVAX_CLASS(FormerGraphicRaycaster, te::QorvaxBehaviour, "UITests.dll", "UITests", "FormerGraphicRaycaster")
    {
        using Self = FormerGraphicRaycaster;
        c.Field("ignoreReversedGraphics", &Self::ignoreReversedGraphics).Attribute(qorvax::type<te::SerializeField>);
        c.Field("blockingObjects", &Self::blockingObjects).Attribute(qorvax::type<te::SerializeField>);
        c.Field("m_BlockingMask", &Self::m_BlockingMask, qorvax::kFieldPrivate).Attribute(qorvax::type<te::SerializeField>);
    }
};
class FormerStandaloneInputModule : public te::QorvaxBehaviour
{
public:
    qorvax::String* m_HorizontalAxis;
    float m_RepeatDelay;
    bool m_AllowActivationOnMobileDevice;
    QORVAX_CLASS(FormerStandaloneInputModule, te::QorvaxBehaviour, "UITests.dll", "UITests", "FormerStandaloneInputModule")
    {
        using Self = FormerStandaloneInputModule;
        c.Field("m_HorizontalAxis", &Self::m_HorizontalAxis, qorvax::kFieldPrivate).Attribute(qorvax::type<te::SerializeField>);
        c.Field("m_RepeatDelay", &Self::m_RepeatDelay, qorvax::kFieldPrivate).Attribute(qorvax::type<te::SerializeField>);
        c.Field("m_AllowActivationOnMobileDevice", &Self::m_AllowActivationOnMobileDevice, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<te::SerializeField>);
    }
};
class FormerTouchInputModule : public te::QorvaxBehaviour
{
public:
    bool m_AllowActivationOnStandalone;
    QORVAX_CLASS(FormerTouchInputModule, te::QorvaxBehaviour, "UITests.dll", "UITests", "FormerTouchInputModule")
    {
        c.Field("m_AllowActivationOnStandalone", &FormerTouchInputModule::m_AllowActivationOnStandalone,
                qorvax::kFieldPrivate)
            .Attribute(qorvax::type<te::SerializeField>);
    }
};
const ui_tests::UITestClass kFormerGraphicRaycaster{&qorvax::ClassOf<FormerGraphicRaycaster>};
const ui_tests::UITestClass kFormerStandaloneInputModule{&qorvax::ClassOf<FormerStandaloneInputModule>};
const ui_tests::UITestClass kFormerTouchInputModule{&qorvax::ClassOf<FormerTouchInputModule>};

struct SystemWorld : InputTestWorld
{
    void SetUp() override
    {
        InputTestWorld::SetUp();
        TakeEventCalls();
    }
    KeyedRaycaster* Keyed(const char* name, te::Camera* camera, int32_t sortOrder, int32_t renderOrder)
    {
        auto* raycaster = AddScript<KeyedRaycaster>(NewGameObject(name));
        raycaster->camera = camera;
        raycaster->sortOrder = sortOrder;
        raycaster->renderOrder = renderOrder;
        return raycaster;
    }
    template <class M> M* Module(Tovra::GameObject& go, int32_t tag, bool wants, bool supported = true)
    {
        auto* module = AddScript<M>(go);
        module->tag = tag;
        module->wants = wants;
        module->supported = supported;
        return module;
    }
};
using EventSystemOrder = SystemWorld;
using EventSystemModules = SystemWorld;

TEST_F(EventSystemOrder, EachKeyDecidesOnlyWhenTheKeysBeforeItTie)
{
    // "Back" is drawn first though its identifier is the larger: values, not identifiers, count.
    UseSortingLayers({{"Back", 900}, {"Default", 0}, {"Front", 100}});
    te::Camera* deep = NewCamera("Deep", Vector3f(0, 0, 0), 5);
    te::Camera* shallow = NewCamera("Shallow", Vector3f(0, 0, 0), 1);
    KeyedRaycaster* plain = Keyed("Plain", nullptr, 0, 0);
    KeyedRaycaster* high = Keyed("High", nullptr, 9, 0);
    KeyedRaycaster* rendersLate = Keyed("RendersLate", nullptr, 0, 9);
    KeyedRaycaster* onDeep = Keyed("OnDeep", deep, 0, 0);
    KeyedRaycaster* onShallow = Keyed("OnShallow", shallow, 50, 50);

    // Each row's first hit wins on its key and loses on every key after it.
    auto later = [](ui::RaycasterBase* module) {
        ui::UIRaycastResult hit{};
        hit.module = module;
        hit.sortingLayer = 100;
        hit.sortingOrder = 3;
        hit.depth = 3;
        hit.distance = 1.0f;
        hit.index = 0.0f;
        return hit;
    };
    struct Row
    {
        const char* key;
        ui::UIRaycastResult first;
        ui::UIRaycastResult second;
    };
    std::vector<Row> rows;
    auto row = [&](const char* key, ui::RaycasterBase* firstModule, ui::RaycasterBase* secondModule, auto change) {
        Row r{key, later(firstModule), later(secondModule)};
        r.first.sortingLayer = r.first.sortingOrder = r.first.depth = 0;
        r.first.distance = 5.0f;
        r.first.index = 9.0f;
        change(r.first, r.second);
        rows.push_back(r);
    };
    using Hit = ui::UIRaycastResult;
    row("camera depth", onDeep, onShallow, [](Hit&, Hit&) {});
    row("sort order priority", high, plain, [](Hit&, Hit&) {});
    row("render order priority", rendersLate, plain, [](Hit&, Hit&) {});
    row("sorting layer value", plain, plain, [](Hit& a, Hit& b) { a.sortingLayer = 100, b.sortingLayer = 900; });
    row("sorting order", plain, plain, [](Hit& a, Hit& b) { a.sortingLayer = b.sortingLayer = 0, a.sortingOrder = 4; });
    row("depth (greater first)", plain, plain, [](Hit& a, Hit& b) {
        a.sortingLayer = b.sortingLayer = 0, a.sortingOrder = b.sortingOrder = 0, a.depth = 4;
    });
    row("distance (smaller first)", plain, plain, [](Hit& a, Hit& b) {
        a.sortingLayer = b.sortingLayer = a.sortingOrder = b.sortingOrder = a.depth = b.depth = 0;
        a.distance = 0.5f;
    });
    row("index", plain, plain, [](Hit& a, Hit& b) {
        a = b;
        a.index = -1.0f;
    });
    for (const Row& r : rows)
    {
        EXPECT_LT(ui::EventSystem::RaycastComparer(r.first, r.second), 0) << r.key;
        EXPECT_GT(ui::EventSystem::RaycastComparer(r.second, r.first), 0) << r.key;
    }
    EXPECT_EQ(ui::EventSystem::RaycastComparer(later(plain), later(plain)), 0);
}

TEST_F(EventSystemOrder, RaycastAllAsksActiveRaycastersAndSortsTheirHits)
{
    auto* system = AddScript<ui::EventSystem>(NewGameObject("System"));
    KeyedRaycaster* low = Keyed("Low", nullptr, 1, 0);
    KeyedRaycaster* high = Keyed("High", nullptr, 2, 0);
    KeyedRaycaster* off = Keyed("Off", nullptr, 3, 0);
    ui::UIRaycastResult hit{};
    hit.m_GameObject = low->get_gameObject();
    hit.distance = 2.0f;
    low->hits->Add(hit);
    hit.distance = 1.0f;
    low->hits->Add(hit);
    hit.m_GameObject = high->get_gameObject();
    high->hits->Add(hit);
    hit.m_GameObject = off->get_gameObject();
    off->hits->Add(hit);
    off->set_enabled(false);

    auto* results = qorvax::New<qorvax::List<ui::UIRaycastResult>>();
    results->Add(ui::UIRaycastResult{});
    auto* pointer = qorvax::New<ui::PointerEventData>(system);
    system->RaycastAll(pointer, results);
    ASSERT_EQ(results->get_Count(), 3) << "the list is cleared first, the disabled raycaster is skipped";
    EXPECT_EQ(results->get_Item(0).module, high);
    EXPECT_EQ(results->get_Item(1).module, low);
    EXPECT_EQ(results->get_Item(1).distance, 1.0f);
    EXPECT_EQ(results->get_Item(1).index, 1.0f) << "indices stamp the append order";
    EXPECT_EQ(results->get_Item(2).index, 0.0f);
}

TEST_F(EventSystemModules, StoredFieldsAreReadUnderTheFormerSelectionName)
{
    Tovra::GameObject& storedObject = NewGameObject("Stored");
    auto* former = AddScript<FormerEventSystem>(storedObject);
    former->m_Selected = former->get_gameObject();
    former->m_PixelDragThreshold = 9;
    auto* loaded = AddScript<ui::EventSystem>(NewGameObject("Loaded"));
    ASSERT_TRUE(ui_tests::ReadStoredFields(former, loaded));
    EXPECT_EQ(loaded->get_firstSelectedGameObject(), former->get_gameObject());
    EXPECT_FALSE(loaded->get_sendNavigationEvents());
    EXPECT_EQ(loaded->get_pixelDragThreshold(), 9);
    EXPECT_EQ(loaded->get_lastSelectedGameObject(), nullptr);
}

TEST_F(EventSystemModules, TheRaycasterAndModulesReadTheirFieldsUnderFormerNames)
{
    Tovra::GameObject& stored = NewGameObject("Stored");
    auto* formerRaycaster = AddScript<FormerGraphicRaycaster>(stored);
    formerRaycaster->blockingObjects = ui::BlockingObjects::ThreeD;
    formerRaycaster->m_BlockingMask = te::LayerMask{5};
    auto* formerStandalone = AddScript<FormerStandaloneInputModule>(stored);
    formerStandalone->m_HorizontalAxis = qorvax::StringNew("Steer");
    formerStandalone->m_RepeatDelay = 0.25f;
    formerStandalone->m_AllowActivationOnMobileDevice = true;
    auto* formerTouch = AddScript<FormerTouchInputModule>(stored);
    formerTouch->m_AllowActivationOnStandalone = true;

    Tovra::GameObject& canvas = NewUIObject("Canvas");
    AddEngineComponent(canvas, UI::Canvas::kClassID);
    auto* raycaster = AddScript<ui::GraphicRaycaster>(canvas);
    ASSERT_TRUE(ui_tests::ReadStoredFields(formerRaycaster, raycaster));
    EXPECT_FALSE(raycaster->get_ignoreReversedGraphics());
    EXPECT_EQ(raycaster->get_blockingObjects(), ui::BlockingObjects::ThreeD);
    EXPECT_EQ(raycaster->m_BlockingMask.m_Mask, 5);

    Tovra::GameObject& system = NewGameObject("System");
    AddScript<ui::EventSystem>(system);
    auto* standalone = AddScript<ui::StandaloneInputModule>(system);
    ASSERT_TRUE(ui_tests::ReadStoredFields(formerStandalone, standalone));
    EXPECT_EQ(qorvax::StringToUTF8(standalone->get_horizontalAxis()), "Steer");
    EXPECT_EQ(standalone->get_repeatDelay(), 0.25f);
    EXPECT_TRUE(standalone->get_forceModuleActive());
    auto* touch = AddScript<ui::TouchInputModule>(system);
    ASSERT_TRUE(ui_tests::ReadStoredFields(formerTouch, touch));
    EXPECT_TRUE(touch->get_forceModuleActive());
}

TEST_F(EventSystemModules, TheFirstSupportedModuleStartsAndAChangeProcessesNothing)
{
    Tovra::GameObject& go = NewGameObject("System");
    auto* system = AddScript<ui::EventSystem>(go);
    ASSERT_EQ(ui::EventSystem::get_current(), system);
    auto* unsupported = Module<ui_tests::TouchProbeModule>(go, 1, false, false);
    auto* first = Module<ui_tests::MouseProbeModule>(go, 2, false);
    auto* second = Module<ui_tests::TouchProbeModule>(go, 3, false);
    (void)unsupported;
    TakeEventCalls();

    Frame(0.02);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update 1", "update 2", "update 3", "activate 2"}))
        << "neither wants activation: the first supported becomes current, nothing is processed";
    EXPECT_EQ(system->get_currentInputModule(), first);
    Frame(0.02);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update 1", "update 2", "update 3", "process 2"}));

    second->wants = true;
    Frame(0.02);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update 1", "update 2", "update 3", "deactivate 2", "activate 3"}))
        << "a frame that changes module processes nothing";
    first->wants = true;
    Frame(0.02);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update 1", "update 2", "update 3", "deactivate 3", "activate 2"}));
    Frame(0.02);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update 1", "update 2", "update 3", "process 2"}))
        << "the wanting current module is processed, the later wanting one ignored";

    first->set_enabled(false);
    EXPECT_EQ(system->m_SystemInputModules->get_Count(), 2) << "a disabled module leaves the list";
    EXPECT_FALSE(system->IsPointerOverGameObject()) << "the current module has no pointer records";
    const std::string text = qorvax::StringToUTF8(system->ToString());
    EXPECT_NE(text.find("MouseProbeModule"), std::string::npos) << text;
}

TEST_F(EventSystemModules, DisablingClearsCurrentAndASecondSystemWaitsToBeEnabled)
{
    Tovra::GameObject& one = NewGameObject("One");
    auto* system = AddScript<ui::EventSystem>(one);
    Module<ui_tests::TouchProbeModule>(one, 1, true);
    Tovra::GameObject& two = NewGameObject("Two");
    auto* other = AddScript<ui::EventSystem>(two);
    Module<ui_tests::TouchProbeModule>(two, 2, true);
    EXPECT_EQ(ui::EventSystem::get_current(), system);
    EXPECT_FALSE(system->IsPointerOverGameObject(-1));
    EXPECT_NE(qorvax::StringToUTF8(system->ToString()).find("No module"), std::string::npos);
    Frame(0.02);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update 1", "activate 1"})) << "the second system ignores its update";

    system->set_enabled(false);
    EXPECT_EQ(TakeEventCalls(), (Calls{"deactivate 1"}));
    EXPECT_EQ(system->get_currentInputModule(), nullptr);
    EXPECT_EQ(ui::EventSystem::get_current(), nullptr);
    Frame(0.02);
    EXPECT_TRUE(TakeEventCalls().empty()) << "no system takes over by itself";

    other->set_enabled(false);
    other->set_enabled(true);
    EXPECT_EQ(ui::EventSystem::get_current(), other);
    Frame(0.02);
    EXPECT_EQ(TakeEventCalls(), (Calls{"update 2", "activate 2"}));
}

TEST_F(EventSystemModules, AModuleKeepsItsEventSystem)
{
    Tovra::GameObject& go = NewGameObject("System");
    auto* system = AddScript<ui::EventSystem>(go);
    auto* module = Module<ui_tests::TouchProbeModule>(go, 1, false);
    EXPECT_EQ(module->get_eventSystem(), system);
    TakeLog();
    Destroy(*NativeOf(system));
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Can't remove EventSystem (Script) because TouchProbeModule depends on it"), std::string::npos)
        << log[0];
    EXPECT_TRUE(te::Object::op_Implicit(system));

    Destroy(*NativeOf(module));
    Destroy(*NativeOf(system));
    EXPECT_FALSE(te::Object::op_Implicit(system)) << "without the module the system goes";

    Tovra::GameObject& lonely = NewGameObject("Lonely");
    TakeLog();
    auto* orphan = Module<ui_tests::TouchProbeModule>(lonely, 2, false);
    EXPECT_EQ(orphan->get_eventSystem(), nullptr);
    EXPECT_EQ(TakeLog().size(), 1u) << "a module stored without its system says so";
}
} // namespace
