#include "Managed/Game/Data/NativePlugin.h"

#include "Classes/Tovra/NativeToScriptMessages.h"

namespace Game
{
nativeservices::NativeServices& NativePlugin()
{
    nativeservices::NativeServices& plugin = nativeservices::NativeServices::Shared();
    plugin.SetMessageSink([](const std::string& object, const std::string& method, const std::string& text) {
        SendMessageToScripts(object.c_str(), method.c_str(), text.c_str());
    });
    return plugin;
}
} // namespace Game
