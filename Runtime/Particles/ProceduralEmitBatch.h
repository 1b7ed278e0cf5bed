#pragma once
#include <cstdint>

// One emitting sub-step as the procedural path records it instead of starting particles; its
// particles are rebuilt from it, already aged, whenever the system is rebuilt.
struct ProceduralEmitBatch
{
    float t = 0.0f;              // cycle time at the end of the emitting sub-step
    float age = 0.0f;            // time since then
    float fractionOffset = 0.0f; // the emission fraction when recorded
    float birthSpacing = 0.0f;   // time between two continuously emitted particles
    int32_t count = 0;
    int32_t continuousCount = 0; // the first particles come from the rate, the rest from bursts
};
