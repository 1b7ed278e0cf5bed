#pragma once
// Script logging: Debug's logger filters by kind and hands messages to its handler, which passes
// them to the engine's log through two internal calls.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
QORVAX_ENUM(LogType, "TovraEngine.dll", "TovraEngine", "LogType")
{
    c.Value("Error", LogType::Error);
    c.Value("Assert", LogType::Assert);
    c.Value("Warning", LogType::Warning);
    c.Value("Log", LogType::Log);
    c.Value("Exception", LogType::Exception);
}

class ILogSink : public qorvax::Interface
{
public:
    virtual void LogFormat(LogType kind, TovraEngine::Object* context, qorvax::String* format, qorvax::Array<qorvax::Object*>* args) = 0;
    virtual void LogException(qorvax::Exception* exception, TovraEngine::Object* context) = 0;
    QORVAX_INTERFACE(ILogSink, "TovraEngine.dll", "TovraEngine", "ILogSink")
    {
        c.VirtualMethod("LogFormat", &ILogSink::LogFormat);
        c.VirtualMethod("LogException", &ILogSink::LogException);
    }
};

// The default handler: formats and writes to the engine's log.
class DebugLogHandler : public qorvax::Object, public ILogSink
{
public:
    void ctor() {}
    void LogFormat(LogType kind, TovraEngine::Object* context, qorvax::String* format, qorvax::Array<qorvax::Object*>* args) override;
    void LogException(qorvax::Exception* exception, TovraEngine::Object* context) override;

    QORVAX_CLASS(DebugLogHandler, qorvax::Object, "TovraEngine.dll", "TovraEngine", "DebugLogHandler")
    {
        c.Implements(qorvax::type<ILogSink>);
        c.Constructor(&DebugLogHandler::ctor);
    }
};

// A logger: messages by kind, with or without a context object.
class IScriptLogger : public ILogSink
{
public:
    virtual void Log(LogType kind, qorvax::Object* message) = 0;
    virtual void Log(LogType kind, qorvax::Object* message, TovraEngine::Object* context) = 0;
    QORVAX_INTERFACE(IScriptLogger, "TovraEngine.dll", "TovraEngine", "IScriptLogger")
    {
        c.Implements(qorvax::type<ILogSink>);
        c.VirtualMethod("Log", static_cast<void (IScriptLogger::*)(LogType, qorvax::Object*)>(&IScriptLogger::Log));
        c.VirtualMethod("Log", static_cast<void (IScriptLogger::*)(LogType, qorvax::Object*, TovraEngine::Object*)>(
                                   &IScriptLogger::Log));
    }
};

class ScriptLogger : public qorvax::Object, public IScriptLogger
{
public:
    qorvax::Object* handler; // ILogSink
    bool enabled;
    LogType filter;

    void ctor(qorvax::Object* logHandler);
    qorvax::Object* get_handler() { return handler; }
    void set_handler(qorvax::Object* logHandler) { handler = logHandler; }
    bool get_enabled() { return enabled; }
    void set_enabled(bool value) { enabled = value; }
    LogType get_filter() { return filter; }
    void set_filter(LogType value) { filter = value; }
    bool AllowsLogType(LogType kind);
    void Log(LogType kind, qorvax::Object* message) override;
    void Log(LogType kind, qorvax::Object* message, TovraEngine::Object* context) override;
    void LogFormat(LogType kind, TovraEngine::Object* context, qorvax::String* format, qorvax::Array<qorvax::Object*>* args) override;
    void LogException(qorvax::Exception* exception, TovraEngine::Object* context) override;
    // The text of a message object: a fixed text for null, else its ToString.
    static qorvax::String* MessageText(qorvax::Object* message);

    QORVAX_CLASS(ScriptLogger, qorvax::Object, "TovraEngine.dll", "TovraEngine", "ScriptLogger")
    {
        c.Implements(qorvax::type<IScriptLogger>);
        c.Implements(qorvax::type<ILogSink>);
        c.Field("m_Handler", &ScriptLogger::handler, qorvax::kFieldPrivate, qorvax::type<ILogSink>);
        c.Field("m_Enabled", &ScriptLogger::enabled, qorvax::kFieldPrivate);
        c.Field("m_Filter", &ScriptLogger::filter, qorvax::kFieldPrivate);
        c.Constructor(&ScriptLogger::ctor);
        c.Property("handler", &ScriptLogger::get_handler, &ScriptLogger::set_handler);
        c.Property("enabled", &ScriptLogger::get_enabled, &ScriptLogger::set_enabled);
        c.Property("filter", &ScriptLogger::get_filter, &ScriptLogger::set_filter);
        c.Method("AllowsLogType", &ScriptLogger::AllowsLogType);
        c.VirtualMethod("Log", static_cast<void (ScriptLogger::*)(LogType, qorvax::Object*)>(&ScriptLogger::Log));
        c.VirtualMethod("Log", static_cast<void (ScriptLogger::*)(LogType, qorvax::Object*, TovraEngine::Object*)>(
                                   &ScriptLogger::Log));
        c.VirtualMethod("LogFormat", &ScriptLogger::LogFormat);
        c.VirtualMethod("LogException", &ScriptLogger::LogException);
        c.Method("MessageText", &ScriptLogger::MessageText);
    }
};

class Debug : public qorvax::Object
{
public:
    static ScriptLogger* s_Logger;

    static ScriptLogger* get_logger();
    static void Log(qorvax::Object* message);
    static void LogError(qorvax::Object* message);
    static void LogError(qorvax::Object* message, TovraEngine::Object* context);
    static void LogWarning(qorvax::Object* message);
    static void LogWarning(qorvax::Object* message, TovraEngine::Object* context);
    static void LogException(qorvax::Exception* exception);
    static void LogException(qorvax::Exception* exception, TovraEngine::Object* context);
    static bool get_isDebugBuild();
    static bool get_developerConsoleVisible();
    static void set_developerConsoleVisible(bool visible);

    QORVAX_CLASS(Debug, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Debug")
    {
        c.StaticField("s_Logger", &Debug::s_Logger, qorvax::kFieldPrivate);
        c.Method("get_logger", &Debug::get_logger);
        c.Method("Log", static_cast<void (*)(qorvax::Object*)>(&Debug::Log));
        c.Method("LogError", static_cast<void (*)(qorvax::Object*)>(&Debug::LogError));
        c.Method("LogWarning", static_cast<void (*)(qorvax::Object*)>(&Debug::LogWarning));
        c.Method("LogException", static_cast<void (*)(qorvax::Exception*)>(&Debug::LogException));
        c.Property("isDebugBuild", &Debug::get_isDebugBuild);
        c.Property("developerConsoleVisible", &Debug::get_developerConsoleVisible, &Debug::set_developerConsoleVisible);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::DebugLogHandler);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ScriptLogger);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Debug);
