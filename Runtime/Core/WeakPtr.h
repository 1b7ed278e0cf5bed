#pragma once
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Memory/MemoryManager.h"

// The shared block between a target and its weak pointers; it remembers the label it was
// allocated under so that the last release frees it there.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemoryLabel label) : m_Label(label) {}
    MemoryLabel GetMemoryLabel() const { return m_Label; }

protected:
    void DeleteSelf() override
    {
        const MemoryLabel label = m_Label;
        this->~WeakPtrSharedData();
        FreeWithLabel(this, label);
    }

private:
    MemoryLabel m_Label;
};

// A pointer that notices the death of its target: the target owns one reference to a SharedData
// and clears its target pointer when it dies; every WeakPtr holds another reference.
template <class T>
class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(T* target, MemoryLabel label) : WeakPtrSharedData(label), m_Target(target) {}
        T* GetTarget() const { return m_Target; }
        // Called by the target as it dies.
        void ClearTarget() { m_Target = nullptr; }

    private:
        T* m_Target;
    };

    static SharedData* CreateSharedData(T* target, MemoryLabel label)
    {
        return NewObjectWithLabel<SharedData>(label, target, label);
    }

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data)
    {
        if (m_Data != nullptr)
            m_Data->AddRef();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr(WeakPtr&& other) noexcept : m_Data(other.m_Data) { other.m_Data = nullptr; }
    ~WeakPtr() { Reset(); }

    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Data != nullptr)
            other.m_Data->AddRef();
        Reset();
        m_Data = other.m_Data;
        return *this;
    }
    WeakPtr& operator=(WeakPtr&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_Data = other.m_Data;
            other.m_Data = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_Data == nullptr ? nullptr : m_Data->GetTarget(); }
    bool IsAlive() const { return Get() != nullptr; }

    void Reset()
    {
        if (m_Data != nullptr)
            m_Data->Release();
        m_Data = nullptr;
    }

private:
    SharedData* m_Data = nullptr;
};
