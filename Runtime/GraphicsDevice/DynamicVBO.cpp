#include "Runtime/GraphicsDevice/DynamicVBO.h"

// Main thread only, like every use of the dynamic buffers.
static uint32_t s_CurrentFrame = 0;
static uint32_t s_ChunksThisFrame = 0;

uint32_t DynamicVBO::AdvanceFrame()
{
    const uint32_t previous = s_CurrentFrame;
    ++s_CurrentFrame;
    s_ChunksThisFrame = 0;
    return previous;
}

uint32_t DynamicVBO::GetCurrentFrame()
{
    return s_CurrentFrame;
}

uint32_t DynamicVBO::GetChunksThisFrame()
{
    return s_ChunksThisFrame;
}

void DynamicVBO::CountChunk()
{
    ++s_ChunksThisFrame;
}
