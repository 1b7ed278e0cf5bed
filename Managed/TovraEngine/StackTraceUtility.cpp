#include "Managed/TovraEngine/StackTraceUtility.h"

#include <algorithm>

namespace TovraEngine
{
namespace
{
const char* const kNamespaceSeparator = ".";
const char* const kMethodSeparator = ":";
const char* const kListSeparator = ", ";
const char* const kListOpen = "(";
const char* const kListClose = ")";
const char* const kLocationPrefix = " (at ";
const char* const kMessageSeparator = ": ";
const char* const kOuterExceptionPrefix = "Rethrown as ";

// Markers of raw runtime traces (Kits/Qorvax writes "  at Namespace.Class:Method (Types)").
const char* const kWrapperFrame = "(wrapper ";        // runtime-made frames: dropped
const char* const kEndOfInnerTrace = "--- End of ";   // the rest belongs to the runtime
const char* const kCodeOffset = " [0x";               // an offset into compiled code
const char* const kLoggingFrames[] = {"TovraEngine.StackTraceUtility:", "TovraEngine.DebugLogHandler:",
                                      "TovraEngine.ScriptLogger:"};
const char* const kBracketOpen = "[";
const char* const kBracketClose = "]";
const char* const kFramePrefix = "at ";               // three characters
const char* const kUnknownLocation = " in <unknown>";
const char* const kLocationMarker = " in: ";          // five characters

const char* const kEngineOrSystemPrefixes[] = {"TovraEngine.", "System.", "Microsoft.",
                                              "Qorvax.",      "Internal.", "<Module>"};

// Frames of the logging machinery itself name no source location.
bool WithoutLocation(const qorvax::Class& type)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {"Debug", "TovraEngine"}, {"ScriptLogger", "TovraEngine"}, {"DebugLogHandler", "TovraEngine"},
        {"Assert", "TovraEngine.Assertions"}};
    for (const auto& [name, nameSpace] : kTypes)
        if (type.GetName() == name && type.GetNamespace() == nameSpace) return true;
    return false;
}

std::string SimpleTypeName(const qorvax::Type& type)
{
    std::string name = qorvax::TypeName(type);
    size_t generic = name.find('<');
    size_t dot = name.rfind('.', generic == std::string::npos ? std::string::npos : generic);
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void RemoveAll(std::string& text, const std::string& what)
{
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// The calling thread's frames with the innermost ones of `own` (the asking method) left out.
std::vector<StackTraceFrame> CallerFrames(const qorvax::Method* own)
{
    std::vector<StackTraceFrame> frames;
    bool skipping = true;
    for (const qorvax::StackFrameInfo& frame : qorvax::CurrentStackFrames())
    {
        if (skipping && frame.method == own) continue;
        skipping = false;
        frames.push_back({frame.method, {}, 0});
    }
    return frames;
}

bool IsEngineOrSystemLine(const std::string& line)
{
    return std::any_of(std::begin(kEngineOrSystemPrefixes), std::end(kEngineOrSystemPrefixes),
                       [&](const char* prefix) { return StartsWith(line, prefix); });
}
} // namespace

qorvax::String* StackTraceUtility::s_ProjectFolder;

void StackTraceUtility::SetProjectFolder(qorvax::String* folder)
{
    s_ProjectFolder = folder;
}

std::string StackTraceUtility::ProjectFolder()
{
    return qorvax::StringToUTF8(s_ProjectFolder);
}

qorvax::String* StackTraceUtility::FormatStackTrace(const std::vector<StackTraceFrame>& frames)
{
    std::string text;
    text.reserve(255);
    const std::string folder = ProjectFolder();
    for (const StackTraceFrame& frame : frames)
    {
        if (frame.method == nullptr || frame.method->GetClass() == nullptr) continue;
        const qorvax::Class& type = *frame.method->GetClass();
        if (!type.GetNamespace().empty()) text += type.GetNamespace() + kNamespaceSeparator;
        text += type.GetName() + kMethodSeparator + frame.method->GetName() + kListOpen;
        for (int32_t i = 0; i < frame.method->GetParameterCount(); ++i)
        {
            if (i > 0) text += kListSeparator;
            text += SimpleTypeName(*frame.method->GetParameterType(i));
        }
        text += kListClose;
        if (!frame.file.empty() && !WithoutLocation(type))
        {
            std::string file = frame.file;
            if (!folder.empty() && StartsWith(file, folder)) file.erase(0, folder.size());
            text += kLocationPrefix + file + kMethodSeparator + std::to_string(frame.line) + kListClose;
        }
        text += "\n";
    }
    return qorvax::StringNew(text);
}

qorvax::String* StackTraceUtility::ExtractStackTrace()
{
    static const qorvax::Method* const own = qorvax::ClassOf<StackTraceUtility>()->GetMethod("ExtractStackTrace");
    return FormatStackTrace(CallerFrames(own));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(qorvax::Object* exceptionObject, qorvax::String*& message,
                                                           qorvax::String*& stackTrace)
{
    static const qorvax::Method* const own =
        qorvax::ClassOf<StackTraceUtility>()->GetMethod("ExtractStringFromExceptionInternal");
    if (exceptionObject == nullptr)
        qorvax::RaiseArgument("ExtractStringFromExceptionInternal called with a null exception");
    if (!exceptionObject->GetClass()->IsSubclassOf(qorvax::ClassOf<qorvax::Exception>()))
        qorvax::RaiseArgument("ExtractStringFromExceptionInternal called with an object that is not an exception");

    auto* exception = static_cast<qorvax::Exception*>(exceptionObject);
    std::string trace;
    std::string innermostMessage;
    for (qorvax::Exception* each = exception; each != nullptr; each = each->_innerException)
    {
        const std::string ownTrace = each->GetStackTrace();
        trace = trace.empty() ? ownTrace : ownTrace + "\n" + trace;
        std::string text = each->GetClass()->GetName();
        const std::string raw = each->GetMessage();
        if (!Trim(raw).empty()) text += kMessageSeparator + raw;
        innermostMessage = text;
        if (each->_innerException != nullptr) trace = kOuterExceptionPrefix + text + "\n" + trace;
    }
    message = qorvax::StringNew(innermostMessage);
    stackTrace = qorvax::StringNew(trace + "\n" + qorvax::StringToUTF8(FormatStackTrace(CallerFrames(own))));
}

qorvax::String* StackTraceUtility::PostprocessStacktrace(qorvax::String* traceString, bool strip)
{
    if (traceString == nullptr) return qorvax::StringNew(std::string());
    const std::string input = qorvax::StringToUTF8(traceString);
    std::vector<std::string> lines;
    for (size_t start = 0;;)
    {
        size_t end = input.find('\n', start);
        lines.push_back(Trim(input.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::string folder = ProjectFolder();
    std::string output;
    output.reserve(input.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (line.empty() || line[0] == '\n' || StartsWith(line, kWrapperFrame)) continue;
        if (strip && StartsWith(line, kEndOfInnerTrace)) break;
        if (strip && i + 1 < lines.size() && IsEngineOrSystemLine(line))
        {
            if (IsEngineOrSystemLine(lines[i + 1])) continue;
            size_t offset = line.find(kCodeOffset);
            if (offset != std::string::npos) line.erase(offset);
        }
        if (std::any_of(std::begin(kLoggingFrames), std::end(kLoggingFrames),
                        [&](const char* marker) { return line.find(marker) != std::string::npos; }))
            continue;
        if (strip && StartsWith(line, kBracketOpen) && EndsWith(line, kBracketClose)) continue;
        if (StartsWith(line, kFramePrefix)) line.erase(0, 3);
        if (size_t offset = line.find(kCodeOffset); offset != std::string::npos)
            if (size_t close = line.find(kBracketClose, offset); close != std::string::npos)
                line.erase(offset, close + 1 - offset);
        RemoveAll(line, kUnknownLocation);
        RemoveAll(line, folder);
        std::replace(line.begin(), line.end(), '\\', '/');
        if (size_t marker = line.rfind(kLocationMarker); marker != std::string::npos)
            line = line.substr(0, marker) + kLocationPrefix + line.substr(marker + 5) + kListClose;
        output += line + "\n";
    }
    return qorvax::StringNew(output);
}

bool StackTraceUtility::IsEngineOrSystemFrame(qorvax::Object* line)
{
    return IsEngineOrSystemLine(qorvax::StringToUTF8(qorvax::DownCast<qorvax::String>(line)));
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::StackTraceUtility);
