#pragma once
#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Threads/EngineThread.h"

// Its own namespace: test programs of several areas include it.
namespace device_test
{
// The names of this process's threads, as the system keeps them.
inline std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(tasks))
        {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names.push_back(name);
        }
        closedir(tasks);
    }
    return names;
}

// The render worker's name as the system shows it (cut to its length).
inline std::string WorkerThreadOSName()
{
    char name[kMaxOSThreadNameLength + 1];
    CutThreadNameForOS("TovraGfxDeviceWorker", name);
    return name;
}
} // namespace device_test
using device_test::ThreadNames;
using device_test::WorkerThreadOSName;
