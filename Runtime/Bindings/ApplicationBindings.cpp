// Internal calls of TovraEngine.Application: quitting, play state, platform, folders, versions,
// URLs, the target frame rate, the device's language and network reachability.
#include <string>

#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Core/ApplicationFolders.h"
#include "Runtime/Loading/EngineIdentity.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/TargetFrameRate.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/InputManager.h"

// internal call: TovraEngine.Application::Quit
void Application_CUSTOM_Quit()
{
    // A flag, not a count: the player shuts down once at the end of the frame however often it is set.
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(true);
}

// internal call: TovraEngine.Application::get_isPlaying
bool Application_Get_Custom_PropIsPlaying()
{
    return IsApplicationPlaying();
}

// internal call: TovraEngine.Application::get_isEditor
bool Application_Get_Custom_PropIsEditor()
{
    return false;
}

// internal call: TovraEngine.Application::get_platform
int Application_Get_Custom_PropPlatform()
{
    return GetRuntimePlatform();
}

// internal call: TovraEngine.Application::get_dataPath
ScriptingStringPtr Application_Get_Custom_PropDataPath()
{
    return ScriptingStringNew(GetDataPath().c_str());
}

// internal call: TovraEngine.Application::get_persistentDataPath
ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath()
{
    return ScriptingStringNew(GetPersistentDataPath().c_str());
}

// internal call: TovraEngine.Application::get_tovraVersion
ScriptingStringPtr Application_Get_Custom_PropTovraVersion()
{
    return ScriptingStringNew(GetEngineVersion());
}

// internal call: TovraEngine.Application::get_version
ScriptingStringPtr Application_Get_Custom_PropVersion()
{
    return ScriptingStringNew(GetApplicationVersion());
}

// internal call: TovraEngine.Application::OpenURL
void Application_CUSTOM_OpenURL(ScriptingStringArg url)
{
    const std::string text = url.ToUTF8();
    if (!text.empty())
        OpenURL(text.c_str());
}

// internal call: TovraEngine.Application::set_targetFrameRate
void Application_Set_Custom_PropTargetFrameRate(int framesPerSecond)
{
    SetTargetFrameRate(framesPerSecond);
}

// internal call: TovraEngine.Application::get_systemLanguage
int Application_Get_Custom_PropSystemLanguage()
{
    return GetSystemLanguage();
}

// internal call: TovraEngine.Application::get_internetReachability
int Application_Get_Custom_PropInternetReachability()
{
    return GetInternetReachability();
}
