#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

// The Animation component's states for the legacy peer networking.
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Object& animation) override;
    int WriteStates(Object& animation, uint8_t* buffer, size_t size, int count) override;
    int ReadStates(Object& animation, const uint8_t* buffer, size_t size, int count) override;
};
