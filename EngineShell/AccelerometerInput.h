#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Accelerometer samples of the current frame. The shell pushes them from its sensor queue's
// thread; the list is cleared by the first push of each new frame. Any thread.

struct AccelerationEvent
{
    float x = 0, y = 0, z = 0;
    // Seconds since the previous sample; 0 for the first.
    float deltaTime = 0;
};

enum
{
    kMaxAccelerationEventsPerFrame = 120
};

void InputAddAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
std::vector<AccelerationEvent> GetAccelerationEvents();
size_t GetAccelerationEventCount();
void GetAcceleration(float& x, float& y, float& z);
