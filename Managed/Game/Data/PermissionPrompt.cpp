#include "Managed/Game/Data/PermissionPrompt.h"

#include "Kits/NativeServices/CompletionText.h"
#include "Managed/Game/Data/NativePlugin.h"
#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;

PermissionPrompt* PermissionPrompt::get_Instance()
{
    return PersistentInstance(s_Instance, Literals::kObjectPermissionPrompt);
}

void PermissionPrompt::Prompt()
{
    nativeservices::NativeServices& plugin = NativePlugin();
    // The answer does not change what is asked.
    plugin.QueryPermission(kPermissionCode);
    plugin.ShowDialog("", qorvax::StringToUTF8(RecordLookups::Text(1)), qorvax::StringToUTF8(RecordLookups::Text(2)),
                      qorvax::StringToUTF8(RecordLookups::Text(3)), qorvax::StringToUTF8(get_gameObject()->get_name()));
}

void PermissionPrompt::OnDialogResult(qorvax::String* text)
{
    bool firstButton = false;
    if (!nativeservices::ReadFlag(qorvax::StringToUTF8(text), firstButton))
    {
        te::Debug::LogError(qorvax::StringLiteral("PermissionPrompt: a damaged dialog answer; nothing is requested"));
        return;
    }
    if (!firstButton)
        NativePlugin().RequestPermissions({kPermissionCode});
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PermissionPrompt);
