#pragma once
#include <cstdint>

// What an animator tells the script function of an event it fires about the state playing the
// event's clip. Stored exactly as the managed value type (36 bytes).
struct AnimatorStateInfo
{
    int32_t nameHash;
    int32_t pathHash;
    int32_t fullPathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    int32_t tagHash;
    int32_t loop;
};
static_assert(sizeof(AnimatorStateInfo) == 36);

// The clip an animator event comes from and its weight in the blend (8 bytes, as managed).
struct AnimatorClipInfo
{
    int32_t clipInstanceID;
    float weight;
};
static_assert(sizeof(AnimatorClipInfo) == 8);
