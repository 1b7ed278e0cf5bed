#include "Managed/CanvasTweens/Tests/TweenKitWorld.h"

#include "Managed/CanvasTweens/CanvasTweensAssembly.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace kit_tests
{
namespace
{
const ui_tests::UITestClass kKitListener{&qorvax::ClassOf<KitListener>};
} // namespace

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::vector<std::string> TakeHeard()
{
    std::vector<std::string> heard;
    heard.swap(Heard());
    return heard;
}

void KitListener::Finished()
{
    Heard().push_back(std::to_string(tag) + " finished");
    if (next) next->Restart();
}

void TweenKitWorld::SetUp()
{
    static const bool registered = (RegisterCanvasTweensAssembly(), true);
    (void)registered;
    UITestWorld::SetUp();
    Heard().clear();
    m_Root = &NewUIObject("Canvas");
    static_cast<UI::Canvas&>(AddEngineComponent(*m_Root, UI::Canvas::kClassID)).SetEnabled(false);
    // The first frame after the world's reset takes a nominal step; the cases' frames are their own.
    Frame(0.25);
}

void TweenKitWorld::TearDown()
{
    Heard().clear();
    UITestWorld::TearDown();
}

Tovra::GameObject& TweenKitWorld::Panel(const char* name, bool graphic, bool group)
{
    Tovra::GameObject& go = NewUIObject(name, m_Root);
    if (graphic)
    {
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        AddScript<TovraEngine::UI::Image>(go);
    }
    if (group) AddEngineComponent(go, UI::CanvasGroup::kClassID);
    return go;
}

CanvasTweens::CanvasTween* TweenKitWorld::AddTween(Tovra::GameObject& gameObject,
                                                   CanvasTweens::TweenedProperty property, float delay,
                                                   float duration, CanvasTweens::TweenEasing easing)
{
    auto* tween = AddScript<CanvasTweens::CanvasTween>(gameObject);
    tween->property = property;
    tween->delay = delay;
    tween->duration = duration;
    tween->easing = easing;
    return tween;
}

KitListener* TweenKitWorld::Listen(CanvasTweens::TweenFinishedEvent* event, int32_t tag)
{
    auto* listener = AddScript<KitListener>(NewGameObject("Listener"));
    listener->tag = tag;
    event->AddListener(
        te::Events::NewEventCallback<>(listener, qorvax::ClassOf<KitListener>()->GetMethod("Finished")));
    return listener;
}

te::Color TweenKitWorld::GraphicColor(Tovra::GameObject& gameObject)
{
    return Managed<te::GameObject>(gameObject)->GetComponent<TovraEngine::UI::Graphic>()->get_color();
}

float TweenKitWorld::GroupAlpha(Tovra::GameObject& gameObject)
{
    return Managed<te::GameObject>(gameObject)->GetComponent<te::CanvasGroup>()->get_alpha();
}
} // namespace kit_tests
