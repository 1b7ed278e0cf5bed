#pragma once
// Writes the occlusion kit's stored form (Kits/OcclusionKit/OcclusionKit.h describes it) and
// holds the sample corridor scene that tests cull against.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kits/OcclusionKit/OcclusionKit.h"

namespace OcclusionDataWriter
{
struct Scene
{
    std::vector<OcclusionKit::StaticObject> objects;
    std::vector<OcclusionKit::Cluster> clusters;
    std::vector<OcclusionKit::Portal> portals;
};

inline void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

inline void PutBox(std::vector<uint8_t>& out, const OcclusionKit::Box& box)
{
    for (float v : box.min)
        PutFloat(out, v);
    for (float v : box.max)
        PutFloat(out, v);
}

inline std::vector<uint8_t> Write(const Scene& scene, uint32_t version = OcclusionKit::kVersion)
{
    std::vector<uint8_t> out;
    PutU32(out, OcclusionKit::kMagic);
    PutU32(out, version);
    PutU32(out, uint32_t(scene.objects.size()));
    PutU32(out, uint32_t(scene.clusters.size()));
    PutU32(out, uint32_t(scene.portals.size()));
    for (int i = 0; i < 3; ++i)
        PutU32(out, 0);
    for (const OcclusionKit::StaticObject& o : scene.objects)
    {
        PutU32(out, uint32_t(o.userID));
        PutU32(out, uint32_t(o.cluster));
        PutU32(out, o.flags);
        PutBox(out, o.bounds);
    }
    for (const OcclusionKit::Cluster& c : scene.clusters)
        PutBox(out, c.bounds);
    for (const OcclusionKit::Portal& p : scene.portals)
    {
        PutU32(out, uint32_t(p.userID));
        PutU32(out, uint32_t(p.clusters[0]));
        PutU32(out, uint32_t(p.clusters[1]));
        PutBox(out, p.bounds);
    }
    return out;
}

// A corridor along +z of three rooms, 10 units each, joined by 4 x 4 portals at z = 10 and 20
// (portal user ids 0 and 1). Objects (user id = index): 0 a box in room 0; 1 a box in room 1 in
// front of object 3, a wall occluder across room 1 at z 12-12.5; 2 a box in room 2; 4 a box in
// room 1 behind the wall; 5 a box outside every room behind z = 0 (no user id).
inline Scene SampleCorridor()
{
    using OcclusionKit::Box;
    Scene s;
    for (int room = 0; room < 3; ++room)
        s.clusters.push_back({Box{{-5, -5, 10.0f * room}, {5, 5, 10.0f * (room + 1)}}});
    s.portals.push_back({0, {0, 1}, Box{{-2, -2, 9.9f}, {2, 2, 10.1f}}});
    s.portals.push_back({1, {1, 2}, Box{{-2, -2, 19.9f}, {2, 2, 20.1f}}});
    s.objects.push_back({0, 0, 0, Box{{-1, -1, 4}, {1, 1, 5}}});
    s.objects.push_back({1, 1, 0, Box{{-0.5f, -0.5f, 10.5f}, {0.5f, 0.5f, 11}}});
    s.objects.push_back({2, 2, 0, Box{{-1, -1, 25}, {1, 1, 26}}});
    s.objects.push_back({3, 1, OcclusionKit::kObjectOccluder, Box{{-5, -5, 12}, {5, 5, 12.5f}}});
    s.objects.push_back({4, 1, 0, Box{{-1, -1, 16}, {1, 1, 17}}});
    s.objects.push_back({-1, -1, 0, Box{{-1, -1, -20}, {1, 1, -19}}});
    return s;
}

// A camera at (0, 0, 1) looking along +z with a 90-degree field of view, near 0.5 and far 100:
// column-major world-to-clip matrix.
inline void SampleCameraMatrix(float m[16])
{
    const float n = 0.5f, f = 100.0f, eyeZ = 1.0f;
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = 1.0f;                  // x_clip = x
    m[5] = 1.0f;                  // y_clip = y
    m[10] = (f + n) / (f - n);    // z_clip = a (z - eyeZ) + b
    m[14] = -(f + n) / (f - n) * eyeZ - 2.0f * f * n / (f - n);
    m[11] = 1.0f;                 // w_clip = z - eyeZ
    m[15] = -eyeZ;
}
} // namespace OcclusionDataWriter
