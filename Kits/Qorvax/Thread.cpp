#include "Kits/Qorvax/HeapInternal.h"
#include "Kits/Qorvax/Thread.h"

namespace qorvax
{

Thread* ThreadCurrent()
{
    return CurrentRecord();
}

Thread* ThreadAttach(Domain* domain)
{
    return RegisterThread(domain);
}

void ThreadDetach(Thread* thread)
{
    UnregisterThread(thread);
}

ManagedFrame::ManagedFrame(const Method* method)
{
    if (ThreadRecord* record = CurrentRecord())
        record->frames.push_back({method, nullptr});
}

ManagedFrame::ManagedFrame(const char* name)
{
    if (ThreadRecord* record = CurrentRecord())
        record->frames.push_back({nullptr, name});
}

ManagedFrame::~ManagedFrame()
{
    if (ThreadRecord* record = CurrentRecord(); record && !record->frames.empty())
        record->frames.pop_back();
}

int32_t ManagedDepth()
{
    ThreadRecord* record = CurrentRecord();
    if (!record)
        return 0;
    int32_t depth = 0;
    for (const FrameEntry& frame : record->frames)
        depth += frame.IsIdle() ? 0 : 1;
    return depth;
}

namespace
{

std::string FrameText(const FrameEntry& frame)
{
    if (!frame.method)
        return frame.name;
    const Method& m = *frame.method;
    std::string text = m.GetClass()->GetFullName() + ":" + m.GetName() + " (";
    for (int32_t i = 0; i < m.GetParameterCount(); ++i)
    {
        if (i)
            text += ",";
        text += TypeName(*m.GetParameterType(i));
    }
    return text + ")";
}

} // namespace

std::vector<StackFrameInfo> CurrentStackFrames()
{
    std::vector<StackFrameInfo> frames;
    if (ThreadRecord* record = CurrentRecord())
        for (auto it = record->frames.rbegin(); it != record->frames.rend(); ++it)
            if (!it->IsIdle())
                frames.push_back({it->method, it->name});
    return frames;
}

std::string CurrentStackTrace()
{
    ThreadRecord* record = CurrentRecord();
    if (!record)
        return {};
    std::string text;
    for (auto it = record->frames.rbegin(); it != record->frames.rend(); ++it)
        if (!it->IsIdle())
            text += "  at " + FrameText(*it) + "\n";
    return text;
}

} // namespace qorvax
