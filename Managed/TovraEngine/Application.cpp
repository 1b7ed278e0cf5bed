#include "Managed/TovraEngine/Application.h"

#include "Managed/TovraEngine/SceneManagement.h"

namespace TovraEngine
{
LogMessageCallback* Application::s_LogCallbackMainThread;
LogMessageCallback* Application::s_LogCallbackAnyThread;

void Application::Quit()
{
    static qorvax::InternalCall<void()> s_Call("TovraEngine.Application::Quit()");
    s_Call();
}

bool Application::get_isPlaying()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.Application::get_isPlaying()");
    return s_Call();
}

bool Application::get_isEditor()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.Application::get_isEditor()");
    return s_Call();
}

RuntimePlatform Application::get_platform()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Application::get_platform()");
    return RuntimePlatform(s_Call());
}

qorvax::String* Application::get_dataPath()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.Application::get_dataPath()");
    return s_Call();
}

qorvax::String* Application::get_persistentDataPath()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.Application::get_persistentDataPath()");
    return s_Call();
}

qorvax::String* Application::get_tovraVersion()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.Application::get_tovraVersion()");
    return s_Call();
}

qorvax::String* Application::get_version()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.Application::get_version()");
    return s_Call();
}

void Application::OpenURL(qorvax::String* url)
{
    static qorvax::InternalCall<void(qorvax::String*)> s_Call("TovraEngine.Application::OpenURL(System.String)");
    s_Call(url);
}

void Application::set_targetFrameRate(int32_t framesPerSecond)
{
    static qorvax::InternalCall<void(int32_t)> s_Call("TovraEngine.Application::set_targetFrameRate(System.Int32)");
    s_Call(framesPerSecond);
}

int32_t Application::get_systemLanguage()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Application::get_systemLanguage()");
    return s_Call();
}

NetworkReachability Application::get_internetReachability()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Application::get_internetReachability()");
    return NetworkReachability(s_Call());
}

void Application::CallLogCallback(qorvax::String* message, qorvax::String* stackTrace, LogType kind,
                                  bool invokedOnMainThread)
{
    void* args[] = {message, stackTrace, &kind};
    if (invokedOnMainThread && s_LogCallbackMainThread != nullptr)
        qorvax::DelegateInvoke(s_LogCallbackMainThread, args);
    if (s_LogCallbackAnyThread != nullptr)
        qorvax::DelegateInvoke(s_LogCallbackAnyThread, args);
}
void Application::LoadSceneByName(qorvax::String* sceneName)
{
    SceneManagement::SceneManager::LoadScene(sceneName, SceneManagement::LoadSceneMode::Single);
}

AsyncOperation* Application::LoadSceneAsyncByName(qorvax::String* sceneName)
{
    return SceneManagement::SceneManager::LoadSceneAsync(sceneName, SceneManagement::LoadSceneMode::Single);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::LogMessageCallback);
QORVAX_DESCRIBE_CLASS(TovraEngine::Application);
