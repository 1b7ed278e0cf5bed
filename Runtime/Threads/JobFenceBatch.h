#pragma once
#include "Runtime/Threads/JobTypes.h"

// Fences several parallel jobs with one handle. Between Begin and Submit the slot holds the
// batch record instead of a group (marked by version 0, which no group handle carries).
namespace JobFenceBatch
{
// Waits for and clears the slot's old handle; with a capacity above 0 keeps a fresh record
// (label TempJobAlloc) in the slot.
void Begin(JobGroupHandle& slot, int capacity);
// EnqueueParallelJobAfter into a fresh handle appended to the slot's record. A full record or a
// slot without one waits for the job instead of losing its fence.
void AddParallelJob(JobGroupHandle& slot, JobFunc* function, void* userData, int count, JobGroupHandle dependency,
                    JobCompletionFunc* completion, int flags = kJobScheduleQueued);
// Replaces the record in the slot by the handle of a job that runs after the first appended
// handle, waits for all of them and frees the record. Nothing happens without a record.
void Submit(JobGroupHandle& slot, int flags = kJobScheduleQueued);

bool IsBatchRecord(const JobGroupHandle& slot);
} // namespace JobFenceBatch
