#include "Managed/TovraEngine/Debug.h"

#include "Kits/Qorvax/Text.h"

namespace TovraEngine
{
namespace
{
ILogSink* Sink(qorvax::Object* handler)
{
    if (handler == nullptr) qorvax::RaiseNullReference("");
    return dynamic_cast<ILogSink*>(handler);
}
} // namespace

ScriptLogger* Debug::s_Logger;

void DebugLogHandler::LogFormat(LogType kind, TovraEngine::Object* context, qorvax::String* format,
                                qorvax::Array<qorvax::Object*>* args)
{
    static qorvax::InternalCall<void(LogType, qorvax::String*, TovraEngine::Object*)> s_Call(
        "TovraEngine.DebugLogHandler::Internal_Log(TovraEngine.LogType,System.String,TovraEngine.Object)");
    s_Call(kind, qorvax::StringFormat(format, args), context);
}

void DebugLogHandler::LogException(qorvax::Exception* exception, TovraEngine::Object* context)
{
    static qorvax::InternalCall<void(qorvax::Exception*, TovraEngine::Object*)> s_Call(
        "TovraEngine.DebugLogHandler::Internal_LogException(System.Exception,TovraEngine.Object)");
    s_Call(exception, context);
}

void ScriptLogger::ctor(qorvax::Object* logHandler)
{
    handler = logHandler;
    enabled = true;
    filter = LogType::Log;
}

bool ScriptLogger::AllowsLogType(LogType kind)
{
    return enabled && (kind == LogType::Exception || int32_t(filter) >= int32_t(kind));
}

void ScriptLogger::Log(LogType kind, qorvax::Object* message)
{
    Log(kind, message, nullptr);
}

void ScriptLogger::Log(LogType kind, qorvax::Object* message, TovraEngine::Object* context)
{
    if (!AllowsLogType(kind)) return;
    auto* args = qorvax::NewArray<qorvax::Object*>(1);
    (*args)[0] = MessageText(message);
    Sink(handler)->LogFormat(kind, context, qorvax::StringNew(std::string("{0}")), args);
}

void ScriptLogger::LogFormat(LogType kind, TovraEngine::Object* context, qorvax::String* format, qorvax::Array<qorvax::Object*>* args)
{
    if (AllowsLogType(kind)) Sink(handler)->LogFormat(kind, context, format, args);
}

void ScriptLogger::LogException(qorvax::Exception* exception, TovraEngine::Object* context)
{
    if (enabled) Sink(handler)->LogException(exception, context);
}

qorvax::String* ScriptLogger::MessageText(qorvax::Object* message)
{
    if (message == nullptr) return qorvax::StringNew(std::string("Null"));
    return message->ToString();
}

ScriptLogger* Debug::get_logger()
{
    if (s_Logger == nullptr) s_Logger = qorvax::New<ScriptLogger>(static_cast<qorvax::Object*>(qorvax::New<DebugLogHandler>()));
    return s_Logger;
}

void Debug::Log(qorvax::Object* message)
{
    get_logger()->Log(LogType::Log, message);
}

void Debug::LogError(qorvax::Object* message)
{
    get_logger()->Log(LogType::Error, message);
}

void Debug::LogError(qorvax::Object* message, TovraEngine::Object* context)
{
    get_logger()->Log(LogType::Error, message, context);
}

void Debug::LogWarning(qorvax::Object* message)
{
    get_logger()->Log(LogType::Warning, message);
}

void Debug::LogWarning(qorvax::Object* message, TovraEngine::Object* context)
{
    get_logger()->Log(LogType::Warning, message, context);
}

void Debug::LogException(qorvax::Exception* exception)
{
    get_logger()->LogException(exception, nullptr);
}

void Debug::LogException(qorvax::Exception* exception, TovraEngine::Object* context)
{
    get_logger()->LogException(exception, context);
}

bool Debug::get_isDebugBuild()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.Debug::get_isDebugBuild()");
    return s_Call();
}

bool Debug::get_developerConsoleVisible()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.Debug::get_developerConsoleVisible()");
    return s_Call();
}

void Debug::set_developerConsoleVisible(bool visible)
{
    static qorvax::InternalCall<void(bool)> s_Call("TovraEngine.Debug::set_developerConsoleVisible(System.Boolean)");
    s_Call(visible);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::DebugLogHandler);
QORVAX_DESCRIBE_CLASS(TovraEngine::ScriptLogger);
QORVAX_DESCRIBE_CLASS(TovraEngine::Debug);
