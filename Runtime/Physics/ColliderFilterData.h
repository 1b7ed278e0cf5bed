#pragma once
#include <cstdint>

// The four filter words every collider shape carries. Word 0: the GameObject's layer in bits 0-7,
// the contact reports its scripts ask for above them (shifted right by 8 they are the kit's pair
// flags). Word 1: the collider's handle (ColliderHandles). Word 2 of the simulation data: the
// actor kind, continuous detection and disabled collisions. Word 3: 0.
constexpr uint32_t kFilterLayerMask = 0xFF;
constexpr uint32_t kFilterReportShift = 8;
// Touch found, persists and lost with contact points; found and lost with contact points.
constexpr uint32_t kFilterReportStay = 0x21C00;
constexpr uint32_t kFilterReportEnterExit = 0x21400;

constexpr uint32_t kFilterStaticActor = 0x1;
constexpr uint32_t kFilterDynamicActor = 0x2;
constexpr uint32_t kFilterContinuous = 0x4;
constexpr uint32_t kFilterContinuousDynamic = 0xC;
constexpr uint32_t kFilterCollisionsDisabled = 0x10;

// Supported-message mask bits of a GameObject's scripts.
constexpr uint32_t kMessageMaskCollisionStay = 0x1;
constexpr uint32_t kMessageMaskCollisionEnterExit = 0x2;
constexpr uint32_t kMessageMaskTriggerStay = 0x200;

inline uint32_t ContactReportBits(uint32_t messageMask)
{
    if (messageMask & kMessageMaskCollisionStay)
        return kFilterReportStay;
    if (messageMask & kMessageMaskCollisionEnterExit)
        return kFilterReportEnterExit;
    return 0;
}

// Word 2's continuous-detection bits for a Rigidbody's collision detection mode.
inline uint32_t ContinuousDetectionBits(int mode)
{
    return mode == 1 ? kFilterContinuous : mode == 2 ? kFilterContinuousDynamic : 0;
}
