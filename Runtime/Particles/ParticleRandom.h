#pragma once
// Particle randomness is deterministic per particle. A module that needs the same random value for
// a particle on every frame seeds a fresh XorShift128 with (the particle's randomSeed + the
// module's offset below, mod 2³²) and draws from it in a fixed order; modules that need a stream
// own a generator seeded from the system's "randomSeed", or from NextAutoRandomSeed when that is 0.
#include <cstdint>

constexpr uint32_t kForceModuleRandomOffset = 0x12460F3Bu;          // x, y, z weights
constexpr uint32_t kClampVelocityModuleRandomOffset = 0x13371337u;  // magnitude, or x, y, z weights
constexpr uint32_t kInheritVelocityModuleRandomOffset = 0x0033E627u; // weight
constexpr uint32_t kColorModuleRandomOffset = 0x591BC05Cu;          // colour weight (NextByte)
constexpr uint32_t kColorBySpeedModuleRandomOffset = 0x40EB95E4u;   // colour weight (NextByte)
constexpr uint32_t kRotationDirectionRandomOffset = 0xFF2BB1A4u;    // sign test of the initial module
constexpr uint32_t kStartSpeedRandomOffset = 0x96AA4DE3u;           // weight
constexpr uint32_t kVelocityModuleRandomOffset = 0xE0FBD834u;       // x, y, z weights
constexpr uint32_t kSizeModuleRandomOffset = 0x8D2C8431u;           // curve weight
constexpr uint32_t kSizeBySpeedModuleRandomOffset = 0xF3857F6Fu;    // curve weight
constexpr uint32_t kRotationModuleRandomOffset = 0x6AED452Eu;       // curve weight
constexpr uint32_t kRotationBySpeedModuleRandomOffset = 0xDEC4AEA1u; // curve weight
constexpr uint32_t kUVModuleFrameRandomOffset = 0x13740583u;        // frame weight
constexpr uint32_t kUVModuleRowRandomOffset = 0xAF502044u;          // random row draw
constexpr uint32_t kMeshChoiceRandomOffset = 0xBC524E5Fu;           // mesh draw of mesh particles

// A process-wide counter that starts at 0x1337 and is incremented before each use: the first call
// gives 0x1338. Safe from any thread.
uint32_t NextAutoRandomSeed();

// The seed of a module's own generator: the system's "randomSeed", or the next counter value when
// that is 0, so that every module reseeded from 0 draws a seed of its own.
inline uint32_t ModuleRandomSeed(uint32_t randomSeed)
{
    return randomSeed != 0 ? randomSeed : NextAutoRandomSeed();
}
