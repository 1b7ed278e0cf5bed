#include "Runtime/Support/DownloadTimeEstimate.h"

#include "Platform/iOS/PlatformTime.h"

double EstimateRemainingDownloadTime(int32_t received, int32_t expected, double start, double now)
{
    double elapsed = now - start;
    if (elapsed < 0.1)
        elapsed = 0.1;
    int64_t remaining = int64_t(expected) - int64_t(received);
    if (remaining < 0)
        remaining = 0;
    // Without a received byte the rate is 0 and the quotient would be infinite or NaN.
    if (received <= 0 || remaining == 0)
        return 0.0;
    const double rate = double(received) / elapsed;
    return double(remaining) / rate;
}

double EstimateRemainingDownloadTime(int32_t received, int32_t expected, double start)
{
    return EstimateRemainingDownloadTime(received, expected, start, GetTimeSinceStartup());
}
