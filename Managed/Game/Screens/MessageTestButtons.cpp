#include "Managed/Game/Screens/MessageTestButtons.h"

#include "Managed/TextItems/TextItemList.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/GUI.h"

namespace Game
{
namespace te = TovraEngine;

void MessageTestButtons::Start()
{
    get_gameObject()->SendMessage(qorvax::StringNew(kStartMessage), te::SendMessageOptions::RequireReceiver);
}

void MessageTestButtons::OnGUI()
{
    if (te::GUI::Button(te::Rect{10.0f, 10.0f, 150.0f, 40.0f}, qorvax::StringNew(kNumberCaption)))
        SendNumber();
    if (te::GUI::Button(te::Rect{10.0f, 60.0f, 150.0f, 40.0f}, qorvax::StringNew(kTextCaption)))
        SendTexts();
}

void MessageTestButtons::SendNumber()
{
    get_gameObject()->SendMessage(qorvax::StringNew(kNumberMessage), qorvax::BoxValue(kNumber),
                                  te::SendMessageOptions::RequireReceiver);
}

void MessageTestButtons::SendTexts()
{
    auto* texts = qorvax::New<TextItems::TextItemList>();
    texts->Add(qorvax::StringNew(kFirstText));
    texts->Add(qorvax::StringNew(kSecondText));
    get_gameObject()->SendMessage(qorvax::StringNew(kTextMessage), texts->Join(qorvax::StringNew(kSeparator)),
                                  te::SendMessageOptions::RequireReceiver);
}

void MessageTestReceiver::OnGUI()
{
    if (te::GUI::Button(te::Rect{10.0f, 70.0f, 200.0f, 70.0f}, qorvax::StringNew(kCaption)))
        get_gameObject()->SendMessage(qorvax::StringNew(kButtonMessage), te::SendMessageOptions::RequireReceiver);
}

void MessageTestReceiver::LogFirst()
{
    te::Debug::Log(qorvax::StringNew(kFirstLine));
}

void MessageTestReceiver::LogSecond()
{
    te::Debug::Log(qorvax::StringNew(kSecondLine));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::MessageTestButtons);
QORVAX_DESCRIBE_CLASS(Game::MessageTestReceiver);
