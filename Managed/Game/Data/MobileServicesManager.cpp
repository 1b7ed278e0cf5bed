#include "Managed/Game/Data/MobileServicesManager.h"

#include "Managed/Game/Data/NativePlugin.h"
#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
MobileServicesManager* MobileServicesManager::get_Instance()
{
    return PersistentInstance(s_Instance, Literals::kObjectMobileServices);
}

void MobileServicesManager::Start()
{
    NativePlugin().StartMobileServices();
}

void MobileServicesManager::SendEvent(qorvax::String* name)
{
    NativePlugin().SendMobileEvent(qorvax::StringToUTF8(name), std::nullopt);
}

void MobileServicesManager::SendEvent(qorvax::String* name, qorvax::String* value)
{
    if (value == nullptr)
        SendEvent(name);
    else
        NativePlugin().SendMobileEvent(qorvax::StringToUTF8(name), qorvax::StringToUTF8(value));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::MobileServicesManager);
