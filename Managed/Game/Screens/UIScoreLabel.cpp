#include "Managed/Game/Screens/UIScoreLabel.h"

#include <string>

#include "Managed/Game/Units/GameFlow.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void Write(te::UI::Text* text, int64_t value)
{
    if (!te::Object::op_Equality(text, nullptr))
        text->set_text(qorvax::StringNew(std::to_string(value)));
}
} // namespace

void UIScoreLabel::Refresh()
{
    GameFlow* flow = GameFlow::get_Instance();
    Write(firstScoreText, flow->get_RunAmountA());
    Write(secondScoreText, flow->get_RunAmountB());
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIScoreLabel);
