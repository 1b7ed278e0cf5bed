#pragma once

// The installed physical memory in megabytes; 0 when it cannot be determined.
int GetPhysicalMemoryMB();
