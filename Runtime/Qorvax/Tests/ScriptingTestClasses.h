#pragma once
// Managed classes the bridge tests call, declared as the runtime expects, and a log recorder.
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"

namespace bridge_tests
{

class LookupBase : public qorvax::Object
{
public:
    int32_t Inherited() { return 1; }
    int32_t Hidden() { return 2; }
    static int32_t StaticOnBase() { return 3; }
    QORVAX_CLASS(LookupBase, qorvax::Object, "Tests.dll", "BridgeTests", "LookupBase")
    {
        c.Method("Inherited", &LookupBase::Inherited);
        c.Method("Hidden", &LookupBase::Hidden);
        c.Method("Shared", &LookupBase::StaticOnBase);
    }
};

class LookupDerived : public LookupBase
{
public:
    int32_t Overload() { return 10; }
    int32_t Overload(int32_t a) { return 11 + a; }
    int32_t Overload(int32_t a, int32_t b) { return 12 + a + b; }
    static int32_t Hidden() { return 20; } // static: fails an instance-only search
    int32_t Shared() { return 21; }        // instance: fails a static-only search
    int32_t Generic() { return 30; }
    int32_t Generic(int32_t a) { return 31 + a; }
    QORVAX_CLASS(LookupDerived, LookupBase, "Tests.dll", "BridgeTests", "LookupDerived")
    {
        c.Method("Overload", static_cast<int32_t (LookupDerived::*)()>(&LookupDerived::Overload));
        c.Method("Overload", static_cast<int32_t (LookupDerived::*)(int32_t)>(&LookupDerived::Overload));
        c.Method("Overload",
                 static_cast<int32_t (LookupDerived::*)(int32_t, int32_t)>(&LookupDerived::Overload));
        c.Method("Hidden", &LookupDerived::Hidden);
        c.Method("Shared", &LookupDerived::Shared);
        // The open definition comes first; lookups must take the ordinary method after it.
        c.GenericMethod("Generic", static_cast<int32_t (LookupDerived::*)()>(&LookupDerived::Generic));
        c.Method("Generic", static_cast<int32_t (LookupDerived::*)(int32_t)>(&LookupDerived::Generic));
    }
};

class LookupLeaf : public LookupDerived
{
    QORVAX_CLASS(LookupLeaf, LookupDerived, "Tests.dll", "BridgeTests", "LookupLeaf") {}
};

// What the invocation tests call.
class Callee : public qorvax::Object
{
public:
    int32_t calls;
    int32_t lastSum;
    qorvax::String* lastText;

    bool ReturnFalse() { return false; }
    bool ReturnTrue() { return true; }
    int32_t ReturnSeven() { return 7; }
    bool ThrowBool() { qorvax::RaiseInvalidOperation("bool failure"); }
    int32_t ThrowInt() { qorvax::RaiseInvalidOperation("int failure"); }
    void Throw() { qorvax::RaiseInvalidOperation("callee failure"); }
    void Nothing() { ++calls; }
    int32_t Sum(int32_t a) { return lastSum = a; }
    int32_t Sum3(int32_t a, int32_t b, int32_t c) { return lastSum = a + b + c; }
    void Text(qorvax::String* text) { lastText = text; }
    static inline int s_Takes = 0;
    static inline qorvax::Object* s_Taken = nullptr;
    static void Take(qorvax::Object* object)
    {
        ++s_Takes;
        s_Taken = object;
    }
    int64_t Mixed(bool flag, float f, int64_t big, qorvax::IntPtr pointer)
    {
        return (flag ? 1 : 0) + static_cast<int64_t>(f) + big + pointer.value;
    }

    QORVAX_CLASS(Callee, qorvax::Object, "Tests.dll", "BridgeTests", "Callee")
    {
        c.Field("calls", &Callee::calls);
        c.Field("lastSum", &Callee::lastSum);
        c.Field("lastText", &Callee::lastText);
        c.Method("ReturnFalse", &Callee::ReturnFalse);
        c.Method("ReturnTrue", &Callee::ReturnTrue);
        c.Method("ReturnSeven", &Callee::ReturnSeven);
        c.Method("ThrowBool", &Callee::ThrowBool);
        c.Method("ThrowInt", &Callee::ThrowInt);
        c.Method("Throw", &Callee::Throw);
        c.Method("Nothing", &Callee::Nothing);
        c.Method("Sum", &Callee::Sum);
        c.Method("Sum3", &Callee::Sum3);
        c.Method("Text", &Callee::Text);
        c.Method("Take", &Callee::Take);
        c.Method("Mixed", &Callee::Mixed);
    }
};

class ThrowingConstructor : public qorvax::Object
{
public:
    void ctor() { qorvax::RaiseInvalidOperation("constructor failure"); }
    QORVAX_CLASS(ThrowingConstructor, qorvax::Object, "Tests.dll", "BridgeTests", "ThrowingConstructor")
    {
        c.Constructor(&ThrowingConstructor::ctor);
    }
};

// The managed side of stack traces, as the engine's managed API will declare it; the tests steer
// each routine to answer or to raise.
class StackTraceUtility : public qorvax::Object
{
public:
    static inline bool s_FailExtractException = false;
    static inline bool s_FailExtractStackTrace = false;
    static inline bool s_FailPostprocess = false;
    static inline std::string s_StackTrace;
    static inline int s_SetProjectFolderCalls = 0;
    static inline std::string s_ProjectFolder;

    static void ExtractStringFromExceptionInternal(qorvax::Object* exception, qorvax::String*& message,
                                                   qorvax::String*& stackTrace)
    {
        if (s_FailExtractException) qorvax::RaiseArgument("cannot extract");
        auto* raised = static_cast<qorvax::Exception*>(exception);
        message = qorvax::StringNew(raised->GetClass()->GetName() + ": " + raised->GetMessage());
        stackTrace = qorvax::StringNew(std::string("BridgeTests.Callee:Throw ()"));
    }
    static qorvax::String* ExtractStackTrace()
    {
        if (s_FailExtractStackTrace) qorvax::RaiseInvalidOperation("no trace");
        return qorvax::StringNew(s_StackTrace);
    }
    static qorvax::String* PostprocessStacktrace(qorvax::String* trace, bool strip)
    {
        if (s_FailPostprocess) qorvax::RaiseInvalidOperation("no postprocess");
        return qorvax::StringNew((strip ? "post:" : "raw:") + qorvax::StringToUTF8(trace));
    }
    static void SetProjectFolder(qorvax::String* folder)
    {
        ++s_SetProjectFolderCalls;
        s_ProjectFolder = qorvax::StringToUTF8(folder);
    }
    static void Reset()
    {
        s_FailExtractException = s_FailExtractStackTrace = s_FailPostprocess = false;
        s_StackTrace.clear();
    }

    QORVAX_CLASS(StackTraceUtility, qorvax::Object, "TovraEngine.dll", "TovraEngine", "StackTraceUtility")
    {
        c.Method("ExtractStringFromExceptionInternal",
                 &StackTraceUtility::ExtractStringFromExceptionInternal);
        c.Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace);
        c.Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace);
        c.Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder);
    }
};

// The same managed routines under another class, as a reloaded runtime would present them.
class ReloadedStackTraceUtility : public StackTraceUtility
{
public:
    QORVAX_CLASS(ReloadedStackTraceUtility, StackTraceUtility, "TovraEngine.dll", "TovraEngine",
                 "ReloadedStackTraceUtility") {}
};

// The engine's assembly holds the real utility; tests put the steerable one in its place by name,
// and the real one back afterwards.
inline void NameStackTraceUtility(qorvax::Class* klass)
{
    qorvax::GetOrCreateImage("TovraEngine.dll")->AddClass(klass, "StackTraceUtility");
}

// Log entries and console lines written while it lives.
class LogRecorder
{
public:
    struct Entry
    {
        std::string message;
        std::string strippedStackTrace;
        int logType;
    };
    LogRecorder();
    ~LogRecorder();
    std::vector<Entry> entries;
    std::vector<std::string> console; // ConsolePrintf lines
    std::vector<std::string> printed; // what log entries printed
};

template <class T> ScriptingClassPtr ClassPtr()
{
    return scripting_detail::Engine(qorvax::ClassOf<T>());
}

} // namespace bridge_tests
