#pragma once
// The UI tween kit's tests: the UI library's world with "CanvasTweens.dll" loaded, canvas objects
// under a root canvas, and a listener that records the finished events it hears.
#include <string>
#include <vector>

#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

namespace kit_tests
{
namespace te = TovraEngine;

std::vector<std::string>& Heard();
std::vector<std::string> TakeHeard();

// Records "<tag> finished"; its `next` tween, when set, is restarted from the event.
class KitListener : public te::QorvaxBehaviour
{
public:
    int32_t tag;
    CanvasTweens::CanvasTween* next;
    void Finished();
    QORVAX_CLASS(KitListener, te::QorvaxBehaviour, "UITests.dll", "UITests", "KitListener")
    {
        c.Field("tag", &KitListener::tag);
        c.Field("next", &KitListener::next);
        c.Method("Finished", &KitListener::Finished);
    }
};

class TweenKitWorld : public ui_tests::UITestWorld
{
protected:
    TweenKitWorld() { m_ExtraAssemblies = {"CanvasTweens.dll"}; }
    void SetUp() override;
    void TearDown() override;

public:
    // A canvas object with an image (white) and, when asked, a canvas group; or a bare one.
    Tovra::GameObject& Panel(const char* name, bool graphic, bool group);
    CanvasTweens::CanvasTween* AddTween(Tovra::GameObject& gameObject, CanvasTweens::TweenedProperty property,
                                        float delay, float duration,
                                        CanvasTweens::TweenEasing easing = CanvasTweens::TweenEasing::Linear);
    KitListener* Listen(CanvasTweens::TweenFinishedEvent* event, int32_t tag);
    static te::Color GraphicColor(Tovra::GameObject& gameObject);
    static float GroupAlpha(Tovra::GameObject& gameObject);

private:
    Tovra::GameObject* m_Root = nullptr;
};
} // namespace kit_tests
