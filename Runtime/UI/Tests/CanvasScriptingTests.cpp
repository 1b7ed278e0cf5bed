// The canvas classes as scripts use them: the managed Canvas, CanvasGroup and CanvasRenderer through
// their internal calls to the native canvas, the default UI material and the will-render event the
// engine raises each frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
namespace te = TovraEngine;

std::vector<std::string>& HandlerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class CanvasEventListener : public qorvax::Object
{
public:
    static void First() { HandlerCalls().push_back("first"); }
    static void Second() { HandlerCalls().push_back("second"); }
    static void Throwing()
    {
        HandlerCalls().push_back("throwing");
        qorvax::RaiseByName("System", "InvalidOperationException", "handler refused");
    }

    QORVAX_CLASS(CanvasEventListener, qorvax::Object, "CanvasScriptingTests.dll", "CanvasScriptingTests",
                 "CanvasEventListener")
    {
        c.Method("First", &CanvasEventListener::First);
        c.Method("Second", &CanvasEventListener::Second);
        c.Method("Throwing", &CanvasEventListener::Throwing);
    }
};

te::WillRenderCanvases* Handler(const char* method)
{
    return static_cast<te::WillRenderCanvases*>(qorvax::DelegateCreate(
        qorvax::ClassOf<te::WillRenderCanvases>(), nullptr, qorvax::ClassOf<CanvasEventListener>()->GetMethod(method)));
}

struct Raised
{
    std::string className;
    std::string message;
};

Raised RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return {e.Get()->GetClass()->GetFullName(), e.Get()->GetMessage()};
    }
    return {};
}

// The messages logged while it lives.
class CanvasScriptLog
{
public:
    CanvasScriptLog()
    {
        Messages().clear();
        GetGlobalCallbacks().logMessage.Register(&Record);
    }
    ~CanvasScriptLog() { GetGlobalCallbacks().logMessage.Unregister(&Record); }
    CanvasScriptLog(const CanvasScriptLog&) = delete;
    CanvasScriptLog& operator=(const CanvasScriptLog&) = delete;

    int CountContaining(const std::string& part) const
    {
        int count = 0;
        for (const std::string& message : Messages())
            count += message.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Record(const char* message, const char*, int, bool) { Messages().push_back(message); }
};

template <class T> qorvax::List<T>* NewList()
{
    auto* list = qorvax::New<qorvax::List<T>>();
    list->ctorWithCapacity(0);
    return list;
}

class CanvasScripting : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_Runtime = std::make_unique<CanvasScriptRuntime>();
        HandlerCalls().clear();
    }
    void TearDown() override
    {
        te::Canvas::s_WillRenderCanvases = nullptr;
        CanvasFixture::TearDown();
        m_Runtime.reset();
    }

    template <class Managed> static Managed* Wrap(Object* native) { return CanvasScriptRuntime::Wrap<Managed>(native); }
    template <class Native> static Native* NativeOf(qorvax::Object* managed)
    {
        return CanvasScriptRuntime::NativeOf<Native>(managed);
    }
    Material* MakeMaterial()
    {
        Material* material = Material::CreateMaterial(nullptr, 0);
        m_Assets.push_back(material);
        return material;
    }

private:
    std::unique_ptr<CanvasScriptRuntime> m_Runtime;
};

TEST_F(CanvasScripting, TheDefaultMaterialIsOneMaterialOnUIDefaultOrElseTheErrorShader)
{
    auto* uiDefault = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* error = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Assets.push_back(uiDefault);
    m_Assets.push_back(error);
    Object* savedMapper = GetGlobalManagerSlot(kScriptMapper);
    auto* mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mapper->AddShader(uiDefault, "UI/Default");
    Shader* savedError = GetErrorShader();
    Shader::SetErrorShader(error);

    struct Case
    {
        const char* content;
        bool withMapper;
        Shader* shader;
    };
    for (const Case& c : {Case{"a UI/Default shader", true, uiDefault}, Case{"no UI/Default shader", false, error}})
    {
        SetGlobalManagerSlot(kScriptMapper, c.withMapper ? mapper : nullptr);
        te::Material* first = te::Canvas::GetDefaultCanvasMaterial();
        EXPECT_EQ(te::Canvas::GetDefaultCanvasMaterial(), first) << c.content;
        auto* material = NativeOf<Material>(first);
        ASSERT_NE(material, nullptr) << c.content;
        EXPECT_EQ(material->GetName(), std::string("Default UI Material")) << c.content;
        EXPECT_EQ(material->GetHideFlags(), 61) << c.content;
        EXPECT_EQ(material->GetShader(), c.shader) << c.content;
        // Gone with its content, it is made again at the next call.
        Object::DeleteObjectNow(material);
    }

    Shader::SetErrorShader(savedError);
    SetGlobalManagerSlot(kScriptMapper, savedMapper);
    Object::DeleteObjectNow(mapper);
}

TEST_F(CanvasScripting, SortingIsReadAtTheSortRootAndRootValuesAtTheRoot)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* rootCanvas = AddCanvas(root);
    rootCanvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    UI::Canvas* nestedCanvas = AddCanvas(Make("Nested", root));
    auto* outer = Wrap<te::Canvas>(rootCanvas);
    auto* nested = Wrap<te::Canvas>(nestedCanvas);

    outer->set_sortingOrder(5);
    outer->set_scaleFactor(2.0f);
    EXPECT_FALSE(nested->get_isRootCanvas());
    EXPECT_EQ(nested->get_sortingOrder(), 5);
    EXPECT_EQ(nested->get_scaleFactor(), 2.0f);
    EXPECT_EQ(nested->get_renderMode(), te::RenderMode::ScreenSpaceOverlay);
    nested->set_sortingOrder(9); // ignored: the nested canvas does not sort itself
    EXPECT_EQ(outer->get_sortingOrder(), 5);
    EXPECT_EQ(nested->get_sortingOrder(), 5);

    nested->set_overrideSorting(true);
    nested->set_sortingOrder(2);
    EXPECT_TRUE(nested->get_overrideSorting());
    EXPECT_EQ(nested->get_sortingOrder(), 2);
    EXPECT_EQ(outer->get_sortingOrder(), 5);
    EXPECT_EQ(outer->get_worldCamera(), nullptr);
}

TEST_F(CanvasScripting, MaterialSlotsAnswerNullPastTheCountAndTheTexturedSetterFillsSlotZero)
{
    UI::CanvasRenderer* native = AddRenderer(Make("Graphic"));
    auto* renderer = Wrap<te::CanvasRenderer>(native);
    auto* a = Wrap<te::Material>(MakeMaterial());
    auto* b = Wrap<te::Material>(MakeMaterial());

    EXPECT_EQ(renderer->get_materialCount(), 0);
    renderer->SetMaterial(a, static_cast<te::Texture*>(nullptr));
    EXPECT_EQ(renderer->get_materialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(), a);

    renderer->set_materialCount(3);
    renderer->SetMaterial(b, 2);
    renderer->SetMaterial(b, static_cast<te::Texture*>(nullptr));
    EXPECT_EQ(renderer->get_materialCount(), 3);
    EXPECT_EQ(renderer->GetMaterial(0), b);
    EXPECT_EQ(renderer->GetMaterial(1), nullptr);
    EXPECT_EQ(renderer->GetMaterial(2), b);
    EXPECT_EQ(renderer->GetMaterial(3), nullptr);
    EXPECT_EQ(renderer->GetMaterial(40), nullptr);

    CanvasScriptLog log;
    renderer->SetMaterial(a, 3);
    EXPECT_EQ(log.CountContaining("Failed setting material. Index is out of bounds."), 1);
    EXPECT_EQ(renderer->get_materialCount(), 3);
}

TEST_F(CanvasScripting, ColourClippingAndCullReachTheNativeRenderer)
{
    UI::CanvasRenderer* native = AddRenderer(Make("Graphic"));
    auto* renderer = Wrap<te::CanvasRenderer>(native);
    renderer->SetColor({0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(native->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    const te::Color read = renderer->GetColor();
    EXPECT_EQ(read.b, 0.75f);
    renderer->EnableRectClipping({1, 2, 3, 4});
    EXPECT_TRUE(native->HasRectClipping());
    EXPECT_EQ(native->GetClipRect(), Rectf(1, 2, 3, 4));
    renderer->DisableRectClipping();
    EXPECT_FALSE(native->HasRectClipping());
    renderer->set_cull(true);
    EXPECT_TRUE(renderer->get_cull());
    EXPECT_EQ(renderer->get_absoluteDepth(), -1);
}

TEST_F(CanvasScripting, CallsOnADestroyedObjectRaiseAnEmptyNullReference)
{
    UI::RectTransform* holder = Make("Holder");
    UI::Canvas* canvasNative = AddCanvas(holder);
    UI::CanvasGroup* groupNative = AddGroup(holder, 0.5f);
    UI::CanvasRenderer* rendererNative = AddRenderer(holder);
    auto* canvas = Wrap<te::Canvas>(canvasNative);
    auto* group = Wrap<te::CanvasGroup>(groupNative);
    auto* renderer = Wrap<te::CanvasRenderer>(rendererNative);
    EXPECT_EQ(group->get_alpha(), 0.5f);
    EXPECT_EQ(group->IsRaycastLocationValid({0, 0}, nullptr), groupNative->GetBlocksRaycasts());
    DestroyObjectWithChecks(canvasNative, true);
    DestroyObjectWithChecks(groupNative, true);
    DestroyObjectWithChecks(rendererNative, true);

    const std::function<void()> calls[] = {
        [&] { canvas->get_renderMode(); },     [&] { canvas->set_sortingOrder(1); },
        [&] { canvas->get_scaleFactor(); },    [&] { group->get_alpha(); },
        [&] { group->set_alpha(1.0f); },       [&] { renderer->GetColor(); },
        [&] { renderer->SetMaterial(nullptr, 0); }, [&] { renderer->get_materialCount(); },
        [&] { renderer->Clear(); },
    };
    for (const auto& call : calls)
    {
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.className, "System.NullReferenceException");
        EXPECT_EQ(raised.message, "");
    }
}

TEST_F(CanvasScripting, ForcingAnUpdateRunsTheHandlersOnceInTheOrderAdded)
{
    te::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(HandlerCalls().empty());

    te::WillRenderCanvases* first = Handler("First");
    te::Canvas::add_willRenderCanvases(first);
    te::Canvas::add_willRenderCanvases(Handler("Second"));
    te::WillRenderCanvases* before = te::Canvas::s_WillRenderCanvases;
    te::Canvas::remove_willRenderCanvases(Handler("Throwing"));
    EXPECT_EQ(te::Canvas::s_WillRenderCanvases, before);

    te::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{"first", "second"}));

    te::Canvas::remove_willRenderCanvases(first);
    HandlerCalls().clear();
    te::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{"second"}));
}

TEST_F(CanvasScripting, TheEngineRaisesTheEventEachUpdateAndLogsAThrowingHandler)
{
    te::Canvas::add_willRenderCanvases(Handler("First"));
    Manager().UpdateCanvases();
    Manager().UpdateCanvases();
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{"first", "first"}));

    te::Canvas::add_willRenderCanvases(Handler("Throwing"));
    te::Canvas::add_willRenderCanvases(Handler("Second"));
    HandlerCalls().clear();
    CanvasScriptLog log;
    Manager().UpdateCanvases();
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{"first", "throwing"}));
    EXPECT_EQ(log.CountContaining("handler refused"), 1);
}

TEST_F(CanvasScripting, VertexStreamsWithoutIndicesLeaveTheIndexListAlone)
{
    auto* verts = NewList<te::UIVertex>();
    te::UIVertex vertex{};
    for (int i = 0; i < 3; ++i)
    {
        vertex.position = {float(i), 0, 0};
        verts->Add(vertex);
    }
    auto* positions = NewList<te::Vector3>();
    auto* colours = NewList<te::Color32>();
    auto* uv0 = NewList<te::Vector2>();
    auto* uv1 = NewList<te::Vector2>();
    auto* normals = NewList<te::Vector3>();
    auto* tangents = NewList<te::Vector4>();
    auto* indices = NewList<int32_t>();
    indices->Add(7);

    te::CanvasRenderer::AddUIVertexStream(verts, positions, colours, uv0, uv1, normals, tangents);
    EXPECT_EQ(positions->get_Count(), 3);
    EXPECT_EQ(positions->get_Item(2).x, 2.0f);
    ASSERT_EQ(indices->get_Count(), 1);
    EXPECT_EQ(indices->get_Item(0), 7);

    te::CanvasRenderer::SplitUIVertexStreams(verts, positions, colours, uv0, uv1, normals, tangents, indices);
    ASSERT_EQ(indices->get_Count(), 3);
    EXPECT_EQ(indices->get_Item(2), 2);

    auto* rebuilt = NewList<te::UIVertex>();
    te::CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colours, uv0, uv1, normals, tangents, indices);
    ASSERT_EQ(rebuilt->get_Count(), 3);
    EXPECT_EQ(rebuilt->get_Item(1).position.x, 1.0f);
}
} // namespace
