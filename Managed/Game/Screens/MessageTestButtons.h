#pragma once
// Immediate-mode buttons that exercise by-name messages to the scripts of their own object, every
// message requiring a receiver (the engine logs an error when none has the method). They are kept
// out of the game's play scenes.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class MessageTestButtons : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr const char* kStartMessage = "LogFirst";
    static constexpr const char* kNumberMessage = "ReceiveNumber";
    static constexpr const char* kTextMessage = "ReceiveText";
    static constexpr const char* kNumberCaption = "Send number";
    static constexpr const char* kTextCaption = "Send texts";
    static constexpr const char* kFirstText = "first";
    static constexpr const char* kSecondText = "second";
    static constexpr const char* kSeparator = "+";
    static constexpr int32_t kNumber = 100;

    void Start();
    void OnGUI();
    // What each button sends, for the GUI pass and for callers without one.
    void SendNumber();
    void SendTexts();

    QORVAX_CLASS(MessageTestButtons, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "MessageTestButtons")
    {
        c.Method("Start", &MessageTestButtons::Start);
        c.Method("OnGUI", &MessageTestButtons::OnGUI);
        c.Method("SendNumber", &MessageTestButtons::SendNumber);
        c.Method("SendTexts", &MessageTestButtons::SendTexts);
    }
};

class MessageTestReceiver : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr const char* kButtonMessage = "LogSecond";
    static constexpr const char* kCaption = "Send to receiver";
    static constexpr const char* kFirstLine = "MessageTestReceiver: first message arrived";
    static constexpr const char* kSecondLine = "MessageTestReceiver: second message arrived";

    void OnGUI();
    void LogFirst();
    void LogSecond();

    QORVAX_CLASS(MessageTestReceiver, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "MessageTestReceiver")
    {
        c.Method("OnGUI", &MessageTestReceiver::OnGUI);
        c.Method("LogFirst", &MessageTestReceiver::LogFirst);
        c.Method("LogSecond", &MessageTestReceiver::LogSecond);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::MessageTestButtons);
QORVAX_DESCRIBED_IN_SOURCE(Game::MessageTestReceiver);
