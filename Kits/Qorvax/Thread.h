#pragma once
// Threads attached to the runtime and their managed call stacks.
#include "Kits/Qorvax/Metadata.h"

#include <string>
#include <vector>

namespace qorvax
{

class Domain;
struct ThreadRecord;
using Thread = ThreadRecord;

// The runtime thread of the calling thread; null when it is not attached.
Thread* ThreadCurrent();
// Attaches the calling thread (answers its existing record when already attached).
Thread* ThreadAttach(Domain* domain);
// Detaches a runtime thread; only the thread itself can detach.
void ThreadDetach(Thread* thread);

// One frame of the managed call stack: pushed by invocation and by managed code that wants its
// own frames named in stack traces.
class ManagedFrame
{
public:
    explicit ManagedFrame(const Method* method);
    // A frame named by text, "Namespace.Class:Method (Params)".
    explicit ManagedFrame(const char* name);
    ~ManagedFrame();
    ManagedFrame(const ManagedFrame&) = delete;
    ManagedFrame& operator=(const ManagedFrame&) = delete;
};

// Number of managed frames active on the calling thread (an idle held frame, Invoke.h, is not).
int32_t ManagedDepth();
// One frame of the calling thread's managed stack: its method, or only its name for frames
// named by text. This runtime records no source locations.
struct StackFrameInfo
{
    const Method* method;
    const char* name;
};
// The calling thread's managed frames, innermost first; idle held frames are left out.
std::vector<StackFrameInfo> CurrentStackFrames();
// The calling thread's managed call stack as text, innermost frame first, one "  at ..." line each
// (idle held frames left out).
std::string CurrentStackTrace();

} // namespace qorvax
