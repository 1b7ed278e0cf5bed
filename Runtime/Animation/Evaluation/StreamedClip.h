#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"

// Curves stored as one time-ordered stream of frames. A frame is its time (float), its key count
// (u32) and that many keys of 20 bytes: the curve index (u32) and c0 … c3 (floats) of the cubic
// ((c0·d + c1)·d + c2)·d + c3 in d = t − frame time, which holds until the curve's next key.
struct StreamedClip
{
    uint32_t m_DataSize; // in 32-bit words
    OffsetPtr<uint32_t> m_Data;
    uint32_t m_CurveCount;
};

// The key in force for one curve.
struct StreamedCurveKey
{
    float time;
    float coefficient[4];
};

// One sampler's position in a stream: the key in force per curve, the time of the last seek
// (minus infinity before the first) and the byte offset of the first frame not yet read.
struct StreamedClipMemory
{
    StreamedCurveKey* keys;
    uint32_t curveCount;
    float time;
    uint32_t readOffset;
};

// Curves that never change: one value each.
struct ConstantClip
{
    uint32_t m_DataSize;
    OffsetPtr<float> m_Data;
};

enum
{
    kStreamedFrameHeaderSize = 8,
    kStreamedKeySize = 20,
};

// True when every frame lies whole inside the data, every key names a curve below the curve count,
// the data can hold a key for every curve and frame times do not go back. Loaders check this once;
// sampling trusts it.
bool IsStreamedClipValid(const StreamedClip& clip);

void InitStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, pravik::memory::Allocator& allocator);
void ReleaseStreamedClipMemory(StreamedClipMemory& memory, pravik::memory::Allocator& allocator);
// Brings the keys up to time t: forward from the last seek, from the first frame when t went back.
// A frame at exactly t applies; the scan ends at the data's end whether or not a closing frame is
// there.
void StreamedClipSeek(const StreamedClip& clip, StreamedClipMemory& memory, float t);
// Every curve's value at t, in curve order.
void StreamedClipSampleAll(const StreamedClip& clip, StreamedClipMemory& memory, float t, float* output);
// One curve's value at t (the curve index below the curve count).
float StreamedClipSampleOne(const StreamedClip& clip, StreamedClipMemory& memory, uint32_t curve, float t);

void ConstantClipSampleAll(const ConstantClip& clip, uint32_t count, float* output);
float ConstantClipSampleOne(const ConstantClip& clip, uint32_t index);
