#pragma once
#include "Runtime/Core/ThreadSharedObject.h"

// Arguments of asynchronous device commands (GfxDevice::ExecuteAsync) are counted: the creator and
// the device each hold a reference, the last release destroys the argument.
struct GfxDeviceAsyncCommand
{
    class Arg : public ThreadSharedObject
    {
    public:
        ~Arg() override = default;
    };
};
