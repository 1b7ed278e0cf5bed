#pragma once
// The managed object model: every managed object is a C++ object whose first 16 bytes are the
// object header (the C++ vtable pointer, then the class pointer whose low bits the collector uses).
#include <cstddef>
#include <cstdint>

namespace qorvax
{

class Class;
class String;
class Tracer;

// Sized for 64-bit: vtable pointer + class word.
inline constexpr size_t kObjectHeaderSize = 16;
// Object header + bounds pointer + pointer-sized length; elements start here.
inline constexpr size_t kArrayHeaderSize = 32;

// Base of every managed reference class. Managed fields are plain members of derived classes;
// they have no default member initialisers (allocation leaves them zero, `.ctor` sets them).
class Object
{
public:
    Object() noexcept {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Class* GetClass() const noexcept { return reinterpret_cast<Class*>(m_ClassWord & ~kStateMask); }

    // System.Object's virtual methods. The defaults serve boxed values too (by their class).
    virtual String* ToString();
    virtual bool Equals(Object* other);
    virtual int32_t GetHashCode();

    // Managed references held in native storage (a std::vector of entries, say) are invisible to
    // the field metadata; classes that keep such storage report them here.
    virtual void VisitReferences(Tracer&) {}

    // Not virtual, so that a class whose destruction does nothing is trivially destructible:
    // the collector destroys through the class's layout (`ClassLayout::destroy`), which the
    // class builder leaves null for such classes, and reclaims their dead objects unread.
    ~Object() = default;

private:
    friend class Heap;
    friend class Collector;
    static constexpr uintptr_t kMarkBit = 1;
    static constexpr uintptr_t kFinalizedBit = 2;
    static constexpr uintptr_t kStateMask = 7;
    uintptr_t m_ClassWord;
};
static_assert(sizeof(Object) == kObjectHeaderSize);

// Managed interfaces are C++ abstract classes deriving from Interface; a managed class implements
// one by deriving from it as well (and naming it to the metadata).
class Interface
{
public:
    virtual ~Interface() = default;
};

// Visits managed references during a collection or a reachability walk.
class Tracer
{
public:
    virtual void Visit(Object* object) = 0;
    template <class T> void VisitAll(T* const* slots, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Visit(slots[i]);
    }

protected:
    ~Tracer() = default;
};

// A pointer-sized integer as a managed field or argument (System.IntPtr). Its own type keeps it
// apart from Int64, which is the same C++ type on this machine.
struct IntPtr
{
    intptr_t value;
    friend bool operator==(IntPtr a, IntPtr b) { return a.value == b.value; }
};

} // namespace qorvax
