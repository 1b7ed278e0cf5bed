#pragma once
#include "Runtime/Threads/JobTypes.h"

class WorkerJobQueue;

// The process-wide "Tovra Job System": (processor count - 1) "Worker Thread" workers, at most
// 128; none on a single processor, where jobs run on the threads that wait for them.
void CreateJobSystem();
void DestroyJobSystem();
bool JobSystemExists();
WorkerJobQueue* GetWorkerJobQueue();
int GetWorkerThreadCount();

// Runs one ready job or else takes one pending group; answers whether it did either.
bool ExecuteOneJobIfAny();
// Runs at most one main-thread group (its first job). The player loop calls it once per frame.
void SyncMainThreadJobs();

// Waits until the group is complete, running jobs meanwhile, and clears the handle.
void WaitForJobGroup(JobGroupHandle& handle);
bool IsJobGroupDone(const JobGroupHandle& handle);

// Each enqueue first waits for and clears what the slot holds, then stores the new handle in it.
// Without a job system the jobs run at once on the calling thread and the slot stays empty.
void EnqueueJob(JobGroupHandle& slot, JobFunc* function, void* userData, int flags = kJobScheduleQueued);
void EnqueueJobAfter(JobGroupHandle& slot, JobFunc* function, void* userData, JobGroupHandle dependency,
                     int flags = kJobScheduleQueued);
// A count of 0 does nothing, not even the wait for the slot's old handle.
void EnqueueJobList(JobGroupHandle& slot, const JobListEntry* jobs, int count, int flags = kJobScheduleQueued);
void EnqueueJobListAfter(JobGroupHandle& slot, const JobListEntry* jobs, int count, JobGroupHandle dependency,
                         int flags = kJobScheduleQueued);
// function(userData, i) for i = 0 to count - 1 on any threads, then completion(userData) once.
// A count of 0 schedules nothing, leaves the slot empty and does not call the completion.
void EnqueueParallelJob(JobGroupHandle& slot, JobFunc* function, void* userData, int count,
                        JobCompletionFunc* completion, int flags = kJobScheduleQueued);
void EnqueueParallelJobAfter(JobGroupHandle& slot, JobFunc* function, void* userData, int count,
                             JobCompletionFunc* completion, JobGroupHandle dependency,
                             int flags = kJobScheduleQueued);
