#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Memory/MemoryManager.h"

// A growable array whose memory is taken under a memory label. It can also view memory it does
// not own (file data, stack buffers) without copying; the first growth copies it into owned memory.
//
// Size and capacity are 32-bit; bit 31 of the capacity word marks borrowed memory, so an array
// holds at most 0x7fffffff elements. When memory for growth cannot be had (the allocator has
// reported it already), the operation throws std::bad_alloc and leaves the array as it was.
template <class T, size_t Align = (alignof(T) > 16 ? alignof(T) : 16)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef size_t size_type;

    enum GrowthPolicy
    {
        kGrowExact,
        kGrowDouble,
    };

    static constexpr size_t kMaxCapacity = 0x7fffffff;

    dynamic_array() = default;
    // Parentheses, not braces: an array of integers brace-initialised with a label holds the label.
    explicit dynamic_array(MemoryLabel label) : m_Label(label) {}
    dynamic_array(size_t count, const T& value, MemoryLabel label = kMemDynamicArray) : m_Label(label)
    {
        resize_initialized(count, value);
    }
    explicit dynamic_array(size_t count, MemoryLabel label = kMemDynamicArray) : m_Label(label)
    {
        resize_initialized(count, T());
    }
    dynamic_array(std::initializer_list<T> items, MemoryLabel label = kMemDynamicArray) : m_Label(label)
    {
        assign(items.begin(), items.end());
    }
    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept { swap(other); }
    ~dynamic_array() { clear_dealloc(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear_dealloc();
            swap(other);
        }
        return *this;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kBorrowedBit; }
    bool owns_data() const { return (m_Capacity & kBorrowedBit) == 0; }
    MemoryLabel get_memory_label() const { return m_Label; }
    void set_memory_label(MemoryLabel label) { m_Label = label; }

    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    // Borrowed memory is copied into a new owned block; owned memory is resized in place.
    void reserve(size_t count)
    {
        if (capacity() >= count)
            return;
        Reallocate(count);
    }

    // Grows by doubling (1 from empty) and returns the new last element, value-initialised.
    T& emplace_back_slot() { return emplace_back(); }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_Size + 1 > capacity())
            GrowForInsert(std::forward<Args>(args)...);
        else
            new (m_Data + m_Size) T(std::forward<Args>(args)...);
        return m_Data[m_Size++];
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void pop_back()
    {
        --m_Size;
        m_Data[m_Size].~T();
    }

    void resize_initialized(size_t count, const T& value = T(), GrowthPolicy policy = kGrowExact)
    {
        if (count > capacity())
        {
            const T copy(value); // value may live in the block that is about to move
            reserve(GrowthTarget(count, policy));
            ConstructFill(count, copy);
        }
        else
            ConstructFill(count, value);
    }
    void resize(size_t count) { resize_initialized(count); }
    // For plain elements: new elements are left as the memory holds them.
    void resize_uninitialized(size_t count, GrowthPolicy policy = kGrowExact)
    {
        static_assert(std::is_trivially_destructible_v<T>, "resize_uninitialized needs plain elements");
        if (count > capacity())
            reserve(GrowthTarget(count, policy));
        m_Size = uint32_t(count);
    }

    template <class It>
    void assign(It first, It last)
    {
        if constexpr (std::is_pointer_v<It>)
        {
            if (first >= m_Data && first < m_Data + m_Size && first != last)
            {
                dynamic_array copy(m_Label);
                copy.assign(first, last);
                swap(copy);
                return;
            }
        }
        clear();
        reserve(size_t(std::distance(first, last)));
        for (; first != last; ++first)
            new (m_Data + m_Size++) T(*first);
    }

    T* insert(T* position, const T& value) { return insert(position, &value, &value + 1); }
    T* insert(T* position, const T* first, const T* last)
    {
        const size_t index = size_t(position - m_Data);
        const size_t count = size_t(last - first);
        if (count == 0)
            return m_Data + index;
        dynamic_array copy(m_Label);
        if (first >= m_Data && first < m_Data + m_Size)
        {
            copy.assign(first, last);
            first = copy.begin();
        }
        if (m_Size + count > capacity())
            reserve(std::max<size_t>(m_Size + count, Doubled()));
        for (size_t i = m_Size; i-- > index;)
        {
            new (m_Data + i + count) T(std::move(m_Data[i]));
            m_Data[i].~T();
        }
        for (size_t i = 0; i < count; ++i)
            new (m_Data + index + i) T(first[i]);
        m_Size += uint32_t(count);
        return m_Data + index;
    }

    T* erase(T* position) { return erase(position, position + 1); }
    T* erase(T* first, T* last)
    {
        const size_t index = size_t(first - m_Data);
        const size_t count = size_t(last - first);
        std::move(last, end(), first);
        for (size_t i = m_Size - count; i < m_Size; ++i)
            m_Data[i].~T();
        m_Size -= uint32_t(count);
        return m_Data + index;
    }

    void clear()
    {
        for (size_t i = 0; i < m_Size; ++i)
            m_Data[i].~T();
        m_Size = 0;
    }

    void clear_dealloc()
    {
        clear();
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Capacity = 0;
    }

    // Owned memory only: a borrowed view stays as it is.
    void shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_Size)
            return;
        if (m_Size == 0)
        {
            clear_dealloc();
            return;
        }
        Reallocate(m_Size);
    }

    // Views memory the array does not own; it is never freed or reallocated by the array.
    void assign_external(T* first, T* last)
    {
        clear_dealloc();
        const size_t count = size_t(last - first);
        if (count > kMaxCapacity)
            throw std::bad_alloc();
        m_Data = first;
        m_Size = uint32_t(count);
        m_Capacity = m_Size | kBorrowedBit;
    }

private:
    static constexpr uint32_t kBorrowedBit = 0x80000000u;

    size_t Doubled() const { return std::min(capacity() * 2, kMaxCapacity); }

    size_t GrowthTarget(size_t count, GrowthPolicy policy) const
    {
        return policy == kGrowDouble && count < Doubled() ? Doubled() : count;
    }

    void ConstructFill(size_t count, const T& value)
    {
        for (size_t i = m_Size; i < count; ++i)
            new (m_Data + i) T(value);
        for (size_t i = count; i < m_Size; ++i)
            m_Data[i].~T();
        m_Size = uint32_t(count);
    }

    // Either the array holds room for count elements afterwards, or it is unchanged and the call
    // throws: nothing is ever written past the block.
    void Reallocate(size_t count)
    {
        if (count > kMaxCapacity || count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        const size_t bytes = count * sizeof(T);
        if (std::is_trivially_copyable_v<T> && owns_data())
        {
            void* block = ReallocWithLabel(m_Data, bytes, Align, m_Label, 0, __FILE__, __LINE__);
            if (block == nullptr)
                throw std::bad_alloc();
            m_Data = static_cast<T*>(block);
        }
        else
        {
            T* block = static_cast<T*>(MallocWithLabel(bytes, Align, m_Label, 0, __FILE__, __LINE__));
            if (block == nullptr)
                throw std::bad_alloc();
            if (owns_data())
            {
                for (size_t i = 0; i < m_Size; ++i)
                {
                    new (block + i) T(std::move(m_Data[i]));
                    m_Data[i].~T();
                }
                if (m_Data != nullptr)
                    FreeWithLabel(m_Data, m_Label);
            }
            else
            {
                // Borrowed elements belong to someone else: copy them, leave them alone.
                for (size_t i = 0; i < m_Size; ++i)
                    new (block + i) T(m_Data[i]);
            }
            m_Data = block;
        }
        m_Capacity = uint32_t(count);
    }

    // The argument may live inside this array, so it is built before the old block goes away.
    template <class... Args>
    void GrowForInsert(Args&&... args)
    {
        T value(std::forward<Args>(args)...);
        reserve(capacity() == 0 ? 1 : std::max<size_t>(Doubled(), m_Size + 1));
        new (m_Data + m_Size) T(std::move(value));
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label = kMemDynamicArray;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};

template <class T, size_t Align>
void DynamicArrayAssignExternal(dynamic_array<T, Align>& array, T* first, T* last)
{
    array.assign_external(first, last);
}

template <class T, size_t Align>
void DynamicArrayClearDealloc(dynamic_array<T, Align>& array)
{
    array.clear_dealloc();
}
