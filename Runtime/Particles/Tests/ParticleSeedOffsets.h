#pragma once
// The per-particle seed offsets written out, for tests to seed their own generators with: the
// production constants are what the tests check, never what they compute their expectations from.
#include <cstdint>

namespace particle_seed_offsets
{
constexpr uint32_t kForce = 0x12460F3Bu;
constexpr uint32_t kClampVelocity = 0x13371337u;
constexpr uint32_t kInheritVelocity = 0x0033E627u;
constexpr uint32_t kColor = 0x591BC05Cu;
constexpr uint32_t kColorBySpeed = 0x40EB95E4u;
constexpr uint32_t kRotationDirection = 0xFF2BB1A4u;
constexpr uint32_t kStartSpeed = 0x96AA4DE3u;
constexpr uint32_t kVelocity = 0xE0FBD834u;
constexpr uint32_t kSize = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeed = 0xF3857F6Fu;
constexpr uint32_t kRotation = 0x6AED452Eu;
constexpr uint32_t kRotationBySpeed = 0xDEC4AEA1u;
constexpr uint32_t kUVFrame = 0x13740583u;
constexpr uint32_t kUVRow = 0xAF502044u;
constexpr uint32_t kMeshChoice = 0xBC524E5Fu;
} // namespace particle_seed_offsets
