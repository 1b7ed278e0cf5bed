#pragma once
#include <vector>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

// An asset with references (a material, a texture, a script asset, a bundle...), answering any
// class identifier.
class TestAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    TestAsset(MemoryLabel label, int classID) : NamedObject(label), m_ClassID(classID), m_References(label) {}
    int GetClassID() const override { return m_ClassID; }
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.TransferArray(m_References, "m_References");
    }

    int m_ClassID;
    dynamic_array<PPtr<Object>> m_References;
};

TestAsset* NewTestAsset(int classID, const char* name, bool persistent = true);

// A component with references and a value that go through the transfers (a renderer, a collider, a
// script...), answering any class identifier. Its awakes are logged in LinkAwakeLog.
class LinkComponent : public Component
{
public:
    typedef Component Super;
    LinkComponent(MemoryLabel label, int classID) : Component(label), m_ClassID(classID), m_References(label) {}
    int GetClassID() const override { return m_ClassID; }
    void AwakeAfterLoad(int mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.TransferArray(m_References, "m_References");
        transfer.Transfer(m_Value, "m_Value");
    }

    int m_ClassID;
    dynamic_array<PPtr<Object>> m_References;
    SInt32 m_Value = 0;
};

// (instance identifier, awake mode) of every awake of a LinkComponent.
std::vector<std::pair<int, int>>& LinkAwakeLog();

LinkComponent* NewLinkComponent(int classID);

// Gives a registered class without a factory (the classes that are not built yet) one that makes
// LinkComponents (classes 23, 54, 108, 114) or TestAssets (21, 28), for as long as it lives.
class TestFactoryOverride
{
public:
    explicit TestFactoryOverride(int classID);
    ~TestFactoryOverride();

private:
    ClassRecord* m_Record;
    ObjectFactory m_Previous;
};
