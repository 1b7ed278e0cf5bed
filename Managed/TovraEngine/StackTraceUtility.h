#pragma once
// Managed stack traces as the engine logs them: the stack of the calling code, the text of an
// exception chain, and the cleaning of raw runtime traces. The engine calls these by name.
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
// One frame to format: its method (frames without one are left out) and its source location,
// when the runtime knows it.
struct StackTraceFrame
{
    const qorvax::Method* method = nullptr;
    std::string file;
    int line = 0;
};

class StackTraceUtility : public qorvax::Object
{
public:
    static qorvax::String* s_ProjectFolder;

    static void SetProjectFolder(qorvax::String* folder);
    // The stack of the caller, one line per frame, innermost first.
    static qorvax::String* ExtractStackTrace();
    // The innermost exception's "Type: message" and the chain's traces, innermost first, followed by
    // the stack of the code asking.
    static void ExtractStringFromExceptionInternal(qorvax::Object* exception, qorvax::String*& message,
                                                   qorvax::String*& stackTrace);
    static qorvax::String* PostprocessStacktrace(qorvax::String* trace, bool stripEngineFrames);

    static qorvax::String* FormatStackTrace(const std::vector<StackTraceFrame>& frames);
    static bool IsEngineOrSystemFrame(qorvax::Object* line);
    // The project folder as UTF-8; empty until the engine sets it.
    static std::string ProjectFolder();

    QORVAX_CLASS(StackTraceUtility, qorvax::Object, "TovraEngine.dll", "TovraEngine", "StackTraceUtility")
    {
        c.StaticField("projectFolder", &StackTraceUtility::s_ProjectFolder, qorvax::kFieldPrivate);
        c.Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder);
        c.Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace);
        c.Method("ExtractStringFromExceptionInternal", &StackTraceUtility::ExtractStringFromExceptionInternal);
        c.Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace);
        c.Method("IsEngineOrSystemFrame", &StackTraceUtility::IsEngineOrSystemFrame);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::StackTraceUtility);
