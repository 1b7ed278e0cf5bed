#include "Managed/Game/Screens/LevelPanel.h"

#include <string>

namespace Game
{
namespace te = TovraEngine;

void LevelPanel::OnAwake()
{
    s_Instance = this;
    get_gameObject()->SetActive(false);
}

void LevelPanel::Show(int32_t value)
{
    if (!te::Object::op_Equality(valueText, nullptr))
        valueText->set_text(qorvax::StringNew(std::to_string(value)));
    UIScreen::Show();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LevelPanel);
