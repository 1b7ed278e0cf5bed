#include "Managed/SampleScripts/JoystickReporter.h"

#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
namespace te = TovraEngine;

void JoystickReporter::Start()
{
    Game::UIGameHud* hud = Game::UIGameHud::get_StoredInstance();
    if (te::Object::op_Equality(hud, nullptr) || te::Object::op_Equality(hud->tapScreen, nullptr) ||
        te::Object::op_Equality(hud->worldCamera, nullptr))
    {
        ScriptPrint("JoystickReporter", "no HUD with a joystick and a tap camera");
        return;
    }
    const float width = float(te::Screen::get_width()), height = float(te::Screen::get_height());
    hud->worldCamera->set_orthographicSize(height / 2.0f);
    hud->worldCamera->get_transform()->set_position({width / 2.0f, height / 2.0f, -10.0f});
    qorvax::Class* self = qorvax::ClassOf<JoystickReporter>();
    hud->tapScreen->set_DirectionCallback(Game::UIJoystick::DirectionCallback::Create(this, self->GetMethod("Direction")));
    hud->tapScreen->set_ReleaseCallback(Game::UIJoystick::ReleaseCallback::Create(this, self->GetMethod("Released")));
    hud->SetTimeText(shownSeconds);
    hud->SetCountText(shownCount);
    ScriptPrint("JoystickReporter", "time text '%s', count text '%s'",
                qorvax::StringToUTF8(hud->timeText->get_text()).c_str(),
                qorvax::StringToUTF8(hud->countText->get_text()).c_str());
}

void JoystickReporter::Update()
{
    ++updates;
    Game::UIGameHud* hud = Game::UIGameHud::get_StoredInstance();
    if (te::Object::op_Equality(hud, nullptr))
        return;
    const bool wasOpen = !te::Object::op_Equality(hud->tapScreen, nullptr) && hud->tapScreen->get_IsVisible();
    hud->HandleTap();
    if (!wasOpen && hud->tapScreen->get_IsVisible())
    {
        const te::Vector3 at = hud->tapScreen->get_transform()->get_position();
        ScriptPrint("JoystickReporter", "update %d: opened at (%.3f, %.3f)", updates, double(at.x), double(at.y));
    }
    if (te::Input::GetMouseButtonUp(0))
        ScriptPrint("JoystickReporter", "update %d: lifted at %.4f s, frame %.6f s", updates, double(te::Time::get_time()),
                    double(te::Time::get_deltaTime()));
}

void JoystickReporter::Direction(te::Vector2 direction, float strength)
{
    ScriptPrint("JoystickReporter", "update %d: direction (%.4f, %.4f) strength %.4f", updates, double(direction.x),
                double(direction.y), double(strength));
}

void JoystickReporter::Released()
{
    ScriptPrint("JoystickReporter", "update %d: released at %.4f s", updates, double(te::Time::get_time()));
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::JoystickReporter);
