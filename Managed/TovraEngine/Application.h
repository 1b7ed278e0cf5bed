#pragma once
// The application as scripts see it: quitting, play state, platform, folders, versions, URLs, the
// target frame rate, language and reachability, each one internal call; and the log path's part:
// the engine calls CallLogCallback by name for each log message, which hands it to the callbacks
// scripts registered.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine
{
// The engine answers only its own platform.
enum class RuntimePlatform : int32_t
{
    IPhonePlayer = 8,
};
QORVAX_ENUM(RuntimePlatform, "TovraEngine.dll", "TovraEngine", "RuntimePlatform")
{
    c.Value("IPhonePlayer", RuntimePlatform::IPhonePlayer);
}

enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
QORVAX_ENUM(NetworkReachability, "TovraEngine.dll", "TovraEngine", "NetworkReachability")
{
    c.Value("NotReachable", NetworkReachability::NotReachable);
    c.Value("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork);
    c.Value("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);
}

// Takes the message text, the stack-trace text and the LogType.
class LogMessageCallback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(LogMessageCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine", "LogMessageCallback")
    {
    }
};

class Application : public qorvax::Object
{
public:
    // Callbacks that run only for messages logged on the main thread, and those that run for all.
    static LogMessageCallback* s_LogCallbackMainThread;
    static LogMessageCallback* s_LogCallbackAnyThread;

    static void Quit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static RuntimePlatform get_platform();
    static qorvax::String* get_dataPath();
    static qorvax::String* get_persistentDataPath();
    static qorvax::String* get_tovraVersion();
    static qorvax::String* get_version();
    static void OpenURL(qorvax::String* url);
    static void set_targetFrameRate(int32_t framesPerSecond);
    // The engine's language number of the device's first preferred language.
    static int32_t get_systemLanguage();
    static NetworkReachability get_internetReachability();
    // Obsolete shortcuts for the scene manager's single-mode loads.
    static void LoadSceneByName(qorvax::String* sceneName);
    static AsyncOperation* LoadSceneAsyncByName(qorvax::String* sceneName);

    static void CallLogCallback(qorvax::String* message, qorvax::String* stackTrace, LogType kind,
                                bool invokedOnMainThread);

    QORVAX_CLASS(Application, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Application")
    {
        c.Sealed();
        c.StaticField("s_LogCallbackHandler", &Application::s_LogCallbackMainThread, qorvax::kFieldPrivate);
        c.StaticField("s_LogCallbackHandlerThreaded", &Application::s_LogCallbackAnyThread, qorvax::kFieldPrivate);
        c.Method("Quit", &Application::Quit);
        c.Property("isPlaying", &Application::get_isPlaying);
        c.Property("isEditor", &Application::get_isEditor);
        c.Property("platform", &Application::get_platform);
        c.Property("dataPath", &Application::get_dataPath);
        c.Property("persistentDataPath", &Application::get_persistentDataPath);
        c.Property("tovraVersion", &Application::get_tovraVersion);
        c.Property("version", &Application::get_version);
        c.Method("OpenURL", &Application::OpenURL);
        c.Property("targetFrameRate", nullptr, &Application::set_targetFrameRate);
        c.Property("systemLanguage", &Application::get_systemLanguage);
        c.Property("internetReachability", &Application::get_internetReachability);
        c.Method("LoadSceneByName", &Application::LoadSceneByName);
        c.Method("LoadSceneAsyncByName", &Application::LoadSceneAsyncByName);
        c.Method("CallLogCallback", &Application::CallLogCallback);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::LogMessageCallback);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Application);
