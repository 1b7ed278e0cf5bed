#include "Runtime/Objects/Tests/ReferenceTestObjects.h"

#include "Runtime/Objects/ObjectTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(TestAsset)
IMPLEMENT_OBJECT_SERIALIZE(LinkComponent)

namespace
{
template <int ClassID>
Object* ProduceLink(MemoryLabel label, ObjectCreationMode)
{
    return NewObjectWithLabel<LinkComponent>(label, label, ClassID);
}

template <int ClassID>
Object* ProduceAsset(MemoryLabel label, ObjectCreationMode)
{
    return NewObjectWithLabel<TestAsset>(label, label, ClassID);
}

ObjectFactory TestFactoryFor(int classID)
{
    switch (classID)
    {
    case 21: return &ProduceAsset<21>;
    case 28: return &ProduceAsset<28>;
    case 23: return &ProduceLink<23>;
    case 54: return &ProduceLink<54>;
    case 108: return &ProduceLink<108>;
    case 114: return &ProduceLink<114>;
    default: return nullptr;
    }
}
} // namespace

TestAsset* NewTestAsset(int classID, const char* name, bool persistent)
{
    TestAsset* asset = NewObjectWithLabel<TestAsset>(kMemBaseObject, kMemBaseObject, classID);
    Object::AssignNewInstanceID(asset);
    asset->SetName(name);
    asset->SetPersistent(persistent);
    return asset;
}

std::vector<std::pair<int, int>>& LinkAwakeLog()
{
    static std::vector<std::pair<int, int>> log;
    return log;
}

void LinkComponent::AwakeAfterLoad(int mode)
{
    LinkAwakeLog().push_back(std::make_pair(GetInstanceID(), mode));
}

LinkComponent* NewLinkComponent(int classID)
{
    LinkComponent* component = NewObjectWithLabel<LinkComponent>(kMemBaseObject, kMemBaseObject, classID);
    Object::AssignNewInstanceID(component);
    return component;
}

TestFactoryOverride::TestFactoryOverride(int classID)
    : m_Record(const_cast<ClassRecord*>(Object::FindClassRecord(classID))), m_Previous(m_Record->factory)
{
    m_Record->factory = TestFactoryFor(classID);
}

TestFactoryOverride::~TestFactoryOverride()
{
    m_Record->factory = m_Previous;
}
