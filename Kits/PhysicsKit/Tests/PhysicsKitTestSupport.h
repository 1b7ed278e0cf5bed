#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit_test
{
using namespace physkit;

// Hands out 16-byte aligned blocks and counts the live ones.
class CountingAllocator : public PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        ++total;
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* ptr) override
    {
        --live;
        std::free(ptr);
    }
    int live = 0;
    int total = 0;
};

class RecordingErrors : public PxErrorCallback
{
public:
    struct Entry
    {
        PxErrorCode::Enum code;
        std::string message;
    };
    void reportError(PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        entries.push_back({code, message});
    }
    int count(PxErrorCode::Enum code) const
    {
        int n = 0;
        for (const Entry& entry : entries)
            n += entry.code == code;
        return n;
    }
    std::vector<Entry> entries;
};

// Runs every task at once on the submitting thread.
class InlineDispatcher : public PxCpuDispatcher
{
public:
    void submitTask(PxBaseTask& task) override
    {
        task.run();
        task.release();
    }
    PxU32 getWorkerCount() const override { return 0; }
};

struct ContactRecord
{
    PxShape* shapes[2];
    PxRigidActor* actors[2];
    PxU16 headerFlags;
    PxU16 pairFlags;
    PxPairFlags events;
    std::vector<PxContactPairPoint> points;
    PxVec3 preSolverVelocities[2];
};

class RecordingEvents : public PxSimulationEventCallback
{
public:
    void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            ContactRecord record{{pairs[i].shapes[0], pairs[i].shapes[1]},
                                 {header.actors[0], header.actors[1]},
                                 header.flags,
                                 pairs[i].flags,
                                 pairs[i].events,
                                 {},
                                 {header.preSolverVelocities[0], header.preSolverVelocities[1]}};
            record.points.resize(pairs[i].contactCount);
            record.points.resize(pairs[i].extractContacts(record.points.data(), PxU32(record.points.size())));
            contacts.push_back(record);
        }
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override { triggers.insert(triggers.end(), pairs, pairs + count); }
    int countContacts(PxPairFlag::Enum event) const
    {
        int n = 0;
        for (const ContactRecord& record : contacts)
            n += (record.events & event) != 0;
        return n;
    }
    int countTriggers(PxPairFlag::Enum status) const
    {
        int n = 0;
        for (const PxTriggerPair& pair : triggers)
            n += pair.status == status;
        return n;
    }
    void clear()
    {
        contacts.clear();
        triggers.clear();
    }
    std::vector<ContactRecord> contacts;
    std::vector<PxTriggerPair> triggers;
};

// Report bits in word 0 (above the low byte, as the engine writes them) and suppression in word 2.
constexpr PxU32 kReportFoundLostPoints = 0x21400;
constexpr PxU32 kReportFoundPersistsLostPoints = 0x21C00;
constexpr PxU32 kSuppress = 0x10;

inline PxFilterFlags TestFilterShader(PxFilterObjectAttributes attributes0, PxFilterData data0,
                                      PxFilterObjectAttributes attributes1, PxFilterData data1, PxPairFlags& flags,
                                      const void*, PxU32)
{
    if ((data0.word2 | data1.word2) & kSuppress)
        return PxFilterFlag::eSUPPRESS;
    flags = PxPairFlags((data0.word0 | data1.word0) >> 8);
    if (PxFilterObjectIsTrigger(attributes0) || PxFilterObjectIsTrigger(attributes1))
        flags |= PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    else
        flags |= PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    return PxFilterFlag::eDEFAULT;
}

// A foundation, a physics object and one scene with gravity, a default material and events.
// Cooked bytes written to and read back from memory.
class ByteOutput : public PxOutputStream
{
public:
    PxU32 write(const void* src, PxU32 count) override
    {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + count);
        return count;
    }
    std::vector<uint8_t> bytes;
};

class ByteInput : public PxInputStream
{
public:
    explicit ByteInput(const std::vector<uint8_t>& bytes_) : bytes(bytes_) {}
    PxU32 read(void* dest, PxU32 count) override
    {
        const PxU32 n = std::min<PxU32>(count, PxU32(bytes.size() - at));
        if (n != 0)
            std::memcpy(dest, bytes.data() + at, n);
        at += n;
        return n;
    }
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

// A triangle mesh of the points and 16-bit indices, cooked; empty when the cooking refuses it.
inline std::vector<uint8_t> CookTriangles(PxCooking& cooking, const std::vector<PxVec3>& points,
                                          const std::vector<PxU16>& indices, PxU16 flags = PxMeshFlag::e16_BIT_INDICES)
{
    PxTriangleMeshDesc desc;
    desc.points.data = points.data();
    desc.points.stride = sizeof(PxVec3);
    desc.points.count = PxU32(points.size());
    desc.triangles.data = indices.data();
    desc.triangles.stride = 3 * sizeof(PxU16);
    desc.triangles.count = PxU32(indices.size() / 3);
    desc.flags = flags;
    ByteOutput out;
    if (!cooking.cookTriangleMesh(desc, out))
        out.bytes.clear();
    return out.bytes;
}

class KitWorld
{
public:
    static constexpr PxReal kStep = 1.0f / 60.0f;

    explicit KitWorld(PxVec3 gravity = PxVec3(0, -9.81f, 0), PxSceneFlags flags = PxSceneFlag::eENABLE_CCD)
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = gravity;
        desc.filterShader = TestFilterShader;
        desc.cpuDispatcher = &dispatcher;
        desc.simulationEventCallback = &events;
        desc.flags = flags;
        scene = physics->createScene(desc);
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
    }
    ~KitWorld()
    {
        physics->release();
        foundation->release();
    }
    KitWorld(const KitWorld&) = delete;
    KitWorld& operator=(const KitWorld&) = delete;

    PxRigidStatic* addStaticBox(const PxVec3& position, const PxVec3& halfExtents, PxU32 word0 = 0)
    {
        PxRigidStatic* actor = physics->createRigidStatic(PxTransform(position));
        PxShape* shape = actor->createShape(PxBoxGeometry(halfExtents), *material);
        shape->setSimulationFilterData(PxFilterData(word0, 0, 1, 0));
        scene->addActor(*actor);
        return actor;
    }
    PxRigidDynamic* addDynamic(const PxTransform& pose, const PxGeometry& geometry, PxU32 word0 = 0,
                               PxShapeFlags flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE)
    {
        PxRigidDynamic* actor = physics->createRigidDynamic(pose);
        PxShape* shape = actor->createShape(geometry, &material, 1, flags);
        shape->setSimulationFilterData(PxFilterData(word0, 0, 2, 0));
        PxRigidBodyExt::setMassAndUpdateInertia(*actor, 1.0f);
        scene->addActor(*actor);
        return actor;
    }
    static PxShape* firstShape(PxRigidActor& actor)
    {
        PxShape* shape = nullptr;
        actor.getShapes(&shape, 1);
        return shape;
    }
    void step(int count = 1, PxReal dt = kStep)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(dt);
            scene->fetchResults(true);
        }
    }

    CountingAllocator allocator;
    RecordingErrors errors;
    InlineDispatcher dispatcher;
    RecordingEvents events;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxScene* scene = nullptr;
    PxMaterial* material = nullptr;
};
} // namespace physkit_test
