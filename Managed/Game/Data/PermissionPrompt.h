#pragma once
// Asks the player about a platform permission through the native-services plug-in: a dialog of
// texts 1 to 3 of the text table whose second button requests the permission. One prompt, on an
// object of its own that survives scene loads; the dialog's answer reaches it a frame later.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class PermissionPrompt : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kPermissionCode = 60;

    // Made on first request and again after its object was destroyed.
    static PermissionPrompt* get_Instance();
    void Prompt();
    // The dialog's answer: "1" (the first button) leaves things be, "0" requests the permission;
    // anything else is logged and requests nothing.
    void OnDialogResult(qorvax::String* text);

    QORVAX_CLASS(PermissionPrompt, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "PermissionPrompt")
    {
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Property("Instance", &PermissionPrompt::get_Instance);
        c.Method("Prompt", &PermissionPrompt::Prompt);
        c.Method("OnDialogResult", &PermissionPrompt::OnDialogResult);
    }

private:
    static inline PermissionPrompt* s_Instance = nullptr;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PermissionPrompt);
