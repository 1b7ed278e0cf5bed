#pragma once

// The number of "GIKitWorker" threads for a processor count: the scene's m_RuntimeCPUUsage percent
// of the processors (25 without lightmap settings), at least 1.
int ComputeGIWorkerThreadCount(int processorCount);
