#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Objects/BaseObject.h"

// A loading thread registers objects while the main thread looks identifiers up and creates its
// own; every object ends up under a distinct identifier and every lookup sees a consistent map.
TEST(ObjectRegistryConcurrency, RegistrationOnAnotherThreadWhileTheMainThreadLooksUp)
{
    const int kCount = 2000;
    std::vector<Object*> loaded(kCount, nullptr);
    std::atomic<bool> done{false};

    std::thread loader([&] {
        for (int i = 0; i < kCount; ++i)
            loaded[i] = Object::Produce(18, 500000 + 2 * i, kMemBaseObject, kCreateObjectDefault);
        done = true;
    });

    std::vector<Object*> created;
    int lookups = 0;
    while (!done || lookups < kCount)
    {
        const int id = 500000 + 2 * (lookups % kCount);
        Object* found = FindInstanceIDInMap(id);
        if (found != nullptr)
        {
            EXPECT_EQ(found->GetInstanceID(), id);
        }
        if (lookups % 4 == 0)
            created.push_back(Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault));
        ++lookups;
    }
    loader.join();

    std::set<int> ids;
    for (Object* object : loaded)
        ids.insert(object->GetInstanceID());
    for (Object* object : created)
        ids.insert(object->GetInstanceID());
    EXPECT_EQ(ids.size(), loaded.size() + created.size());
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(InstanceIDToObjectThreadSafe(500000 + 2 * i, true), loaded[i]);

    for (Object* object : loaded)
        Object::DeleteObjectNow(object);
    for (Object* object : created)
        Object::DeleteObjectNow(object);
}
