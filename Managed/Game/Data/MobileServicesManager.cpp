#include "Managed/Game/Data/MobileServicesManager.h"

#include "Managed/Game/Data/NativePlugin.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
namespace te = TovraEngine;

MobileServicesManager* MobileServicesManager::get_Instance()
{
    if (te::Object::op_Equality(s_Instance, nullptr))
    {
        auto* holder = qorvax::New<te::GameObject>(qorvax::StringLiteral(Literals::kObjectMobileServices));
        s_Instance = holder->AddComponent<MobileServicesManager>();
        te::Object::DontDestroyOnLoad(holder);
    }
    return s_Instance;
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
