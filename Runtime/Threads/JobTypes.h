#pragma once
#include <cstdint>

struct JobGroup;

// A job receives its user data and, in a parallel group, its index (0 to count - 1).
typedef void JobFunc(void* userData, uint32_t index);
typedef void JobCompletionFunc(void* userData);

struct JobListEntry
{
    JobFunc* function;
    void* userData;
};

// The fence of a group of jobs: the group record and the version its tag reaches when the group
// is complete. Group records are reused, but their tags only grow, so an old handle stays
// complete.
struct JobGroupHandle
{
    JobGroup* group = nullptr;
    uint64_t version = 0;

    bool IsEmpty() const { return group == nullptr; }
};

// The last argument of every enqueue operation. kJobScheduleNoRootDependency may be added to
// any of the kinds.
enum JobScheduleFlags
{
    kJobScheduleQueued = 0,   // queued for the workers
    kJobScheduleNow = 1,      // jobs go to the ready stack at once
    kJobScheduleNoRootDependency = 2,
    kJobScheduleMainThread = 4, // run only by the main thread, one job
};
