#include "Runtime/Particles/ParticleCollisionEvents.h"

#include <algorithm>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Particles/ParticleSystem.h"

void ParticleCollisionEventBuffer::Add(const ParticleCollisionEvent& event)
{
    dynamic_array<ParticleCollisionEvent>& events = m_Events[m_Current];
    if (events.size() == events.capacity())
        events.reserve(std::max<size_t>(1, events.capacity() * 2));
    events.push_back(event);
}

void ParticleCollisionEventBuffer::Sort()
{
    dynamic_array<ParticleCollisionEvent>& events = m_Events[m_Current];
    std::sort(events.begin(), events.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.receiverInstanceID < b.receiverInstanceID;
    });
}

void ParticleCollisionEventBuffer::Swap()
{
    m_Current = 1 - m_Current;
    m_Events[m_Current].clear_dealloc();
}

namespace
{
GameObject* LiveGameObjectOf(int instanceID)
{
    auto* component = dynamic_cast<Tovra::Component*>(FindInstanceIDInMap(instanceID));
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

void SendParticleCollision(GameObject& to, GameObject& other)
{
    MessageData data;
    data.SetObject(&other, kParticleCollision.parameterClassID);
    to.DispatchMessage(kParticleCollision, data);
}
} // namespace

void ParticleCollisionEventBuffer::DispatchMessages(ParticleSystem& system) const
{
    const int systemID = system.GetInstanceID();
    int32_t last = -1;
    const dynamic_array<ParticleCollisionEvent>& events = GetPrevious();
    for (size_t i = 0; i < events.size(); ++i)
    {
        const int32_t receiverID = events[i].receiverInstanceID;
        // Sorted, so each receiver is told once per frame.
        if (receiverID == last)
            continue;
        GameObject* receiver = LiveGameObjectOf(receiverID);
        GameObject* own = LiveGameObjectOf(systemID);
        if (own == nullptr)
            return;
        if (receiver == nullptr)
            continue;
        SendParticleCollision(*own, *receiver);
        // A handler may destroy either side; with the system goes this buffer.
        own = LiveGameObjectOf(systemID);
        if (own == nullptr)
            return;
        if ((receiver = LiveGameObjectOf(receiverID)) != nullptr)
            SendParticleCollision(*receiver, *own);
        if (LiveGameObjectOf(systemID) == nullptr)
            return;
        last = receiverID;
    }
}

void ParticleCollisionEventBuffer::Release()
{
    m_Events[0].clear_dealloc();
    m_Events[1].clear_dealloc();
}
