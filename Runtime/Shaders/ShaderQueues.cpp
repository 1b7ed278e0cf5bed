#include "Runtime/Shaders/ShaderQueues.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

bool ParseQueueName(const char* text, int& queue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {{"BACKGROUND", 1000},
                   {"GEOMETRY", 2000},
                   {"ALPHATEST", 2450},
                   {"TRANSPARENT", 3000},
                   {"OVERLAY", 4000}};
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const auto& entry : kQueues)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0) continue;
        if (upper.size() == length)
        {
            queue = entry.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long long offset = std::strtoll(rest, &end, 10);
        if (end == rest) continue;
        // The offset comes from shader text: saturate rather than overflow.
        const long long sum = entry.queue + (offset > INT_MAX   ? INT_MAX
                                             : offset < INT_MIN ? INT_MIN
                                                                : offset);
        queue = int(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
        return true;
    }
    return false;
}
