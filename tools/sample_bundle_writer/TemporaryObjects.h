#pragma once
#include <vector>

#include "Runtime/Objects/BaseObject.h"

// Objects a scene writer makes for writing only; they leave the registry when the folder is written.
class TemporaryObjects
{
public:
    TemporaryObjects() = default;
    TemporaryObjects(const TemporaryObjects&) = delete;
    TemporaryObjects& operator=(const TemporaryObjects&) = delete;
    ~TemporaryObjects()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindInstanceIDInMap(*it)) Object::DeleteObjectNow(object);
    }
    Object* Produce(int classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object != nullptr)
        {
            object->Reset();
            m_Objects.push_back(object->GetInstanceID());
        }
        return object;
    }
    void Keep(Object& object) { m_Objects.push_back(object.GetInstanceID()); }

private:
    std::vector<int> m_Objects;
};
