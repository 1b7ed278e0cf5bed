#include "EngineShell/AccelerometerInput.h"

#include <mutex>

#include "EngineShell/TouchTable.h"

namespace
{
struct AccelerometerState
{
    std::recursive_mutex lock;
    std::vector<AccelerationEvent> events;
    float x = 0, y = 0, z = 0;
    double previousTimestamp = 0;
    uint32_t frame = 0;
};

AccelerometerState& State()
{
    static AccelerometerState state;
    return state;
}
} // namespace

void InputAddAccelerationEvent(float x, float y, float z, double timestamp)
{
    AccelerometerState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    const uint32_t frame = GetTouchFrameCounter();
    if (frame != state.frame)
        ClearAccelerationEvents();
    if (state.events.size() < kMaxAccelerationEventsPerFrame)
    {
        AccelerationEvent event;
        event.x = x;
        event.y = y;
        event.z = z;
        event.deltaTime = state.previousTimestamp > 0 ? float(timestamp - state.previousTimestamp) : 0.0f;
        state.events.push_back(event);
    }
    state.previousTimestamp = timestamp;
    state.x = x;
    state.y = y;
    state.z = z;
    state.frame = frame;
}

void ClearAccelerationEvents()
{
    AccelerometerState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.events.clear();
    state.x = state.y = state.z = 0;
}

std::vector<AccelerationEvent> GetAccelerationEvents()
{
    AccelerometerState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    return state.events;
}

size_t GetAccelerationEventCount()
{
    AccelerometerState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    return state.events.size();
}

void GetAcceleration(float& x, float& y, float& z)
{
    AccelerometerState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    x = state.x;
    y = state.y;
    z = state.z;
}
