#include "Managed/Game/Screens/UIQuitPanel.h"

#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/TovraEngine/Application.h"

namespace te = TovraEngine;

namespace Game
{
void UIQuitPanel::Awake() { BindWithClick(quitButton, this, "QuitApp"); }

void UIQuitPanel::ShowPanel()
{
    get_gameObject()->SetActive(true);
    if (!te::Object::op_Equality(showTween, nullptr))
        showTween->Restart();
}

void UIQuitPanel::QuitApp() { te::Application::Quit(); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIQuitPanel);
