#include "Managed/Game/Tests/HudTestWorld.h"

#include "Managed/CanvasTweens/CanvasTweensAssembly.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/TimeController.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "EngineShell/TouchMouseEmulation.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace game_tests
{
namespace te = TovraEngine;

void HudWorld::SetUp()
{
    static const bool registered = (RegisterCanvasTweensAssembly(), RegisterGameAssembly(), true);
    (void)registered;
    InputTestWorld::SetUp();
    m_LayerTags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_LayerTags->Reset();
    m_LayerTags->RegisterDefaultLayer(kBlockingLayer, Game::Literals::kLayerTapBlocking);
    SetGlobalManagerSlot(kTagManager, m_LayerTags);
    // Touches drive the mouse, as in the player.
    ResetMouseEmulation();
    GetTouchInputShell().emulateMouse = [] { UpdateMouseFromTouches(0); };
    camera = NewCamera("World Camera", Vector3f(0, 0, -10), 0);
    // The clock's first frames after its reset take nominal steps.
    Frame(0.0);
    Frame(0.0);
}

void HudWorld::TearDown()
{
    Game::GameFlow::get_Instance()->SetPaused(false);
    Game::TimeController::SetFrozen(false);
    InputTestWorld::TearDown();
    ResetMouseEmulation();
    Object::DeleteObjectNow(m_LayerTags);
}

Tovra::GameObject& HudWorld::Blocker(float x, float y)
{
    Tovra::GameObject& box = NewBox("Blocker", Vector3f(x, y, 0));
    box.SetLayer(kBlockingLayer);
    return box;
}

te::UI::Text* HudWorld::Label(const char* name, Tovra::GameObject* parent)
{
    Tovra::GameObject& label = NewUIObject(name, parent);
    AddEngineComponent(label, UI::CanvasRenderer::kClassID);
    return AddScript<te::UI::Text>(label);
}

te::UI::Image* HudWorld::FilledImage(const char* name, Tovra::GameObject* parent)
{
    Tovra::GameObject& fill = NewUIObject(name, parent);
    AddEngineComponent(fill, UI::CanvasRenderer::kClassID);
    auto* image = AddScript<te::UI::Image>(fill);
    image->set_type(te::UI::ImageType::Filled);
    return image;
}

Tovra::GameObject& HudWorld::OverlayCanvas(const char* name)
{
    Tovra::GameObject& canvas = NewUIObject(name);
    static_cast<UI::Canvas&>(AddEngineComponent(canvas, UI::Canvas::kClassID)).SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    AddScript<te::UI::GraphicRaycaster>(canvas);
    return canvas;
}

void HudWorld::Finger(uikit::UITouch::Phase phase, float x, float y, double seconds)
{
    Touch(1, phase, x, y);
    InputFrame(seconds);
}
} // namespace game_tests
