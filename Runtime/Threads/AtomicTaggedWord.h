#pragma once
#include <atomic>
#include <cstdint>

// A link in the lock-free lists: every node starts with its next pointer. The pointer is atomic
// because a stale reader may look at a node that another thread is re-linking; such a reader's
// compare-and-exchange then fails on the tag.
struct LockFreeNode
{
    std::atomic<LockFreeNode*> next{nullptr};
};

// (pointer, tag) as one 16-byte word, updated only as a whole (cmpxchg16b through libatomic).
// A 64-bit tag never wraps in practice: the job groups derive their handle versions from it and
// an old handle must stay complete however often its group record is reused, which a 16-bit tag
// packed beside a 48-bit pointer could not promise.
struct alignas(16) TaggedPointer
{
    TaggedPointer() = default;
    TaggedPointer(LockFreeNode* pointer_, uint64_t tag_) : tag(tag_), pointer(pointer_) {}

    uint64_t tag = 0;
    LockFreeNode* pointer = nullptr;
};

class AtomicTaggedWord
{
public:
    AtomicTaggedWord() = default;

    void Clear() { Store(nullptr, 0); }
    // The halves are read one after the other: a pair torn by a concurrent update only makes the
    // compare-and-exchange that follows every such read fail and hand back the current word.
    // This spares the locked 16-byte exchange that an exact 16-byte load would cost.
#if defined(TOVRA_THREAD_SANITIZER)
    // The race detector tracks synchronisation per address and access size, so under it every
    // read is a whole 16-byte load; the behaviour is the same.
    TaggedPointer Load() const
    {
        TaggedPointer value;
        __atomic_load(const_cast<TaggedPointer*>(&m_Word), &value, __ATOMIC_SEQ_CST);
        return value;
    }
    LockFreeNode* LoadPointer() const { return Load().pointer; }
    uint64_t LoadTag() const { return Load().tag; }
#else
    TaggedPointer Load() const { return TaggedPointer{LoadPointer(), LoadTag()}; }
    LockFreeNode* LoadPointer() const { return __atomic_load_n(&m_Word.pointer, __ATOMIC_ACQUIRE); }
    uint64_t LoadTag() const { return __atomic_load_n(&m_Word.tag, __ATOMIC_ACQUIRE); }
#endif
    void Store(LockFreeNode* pointer, uint64_t tag)
    {
        TaggedPointer value{pointer, tag};
        __atomic_store(&m_Word, &value, __ATOMIC_SEQ_CST);
    }

    // Stores (null, tag) and answers the old word.
    TaggedPointer Exchange(uint64_t tag)
    {
        TaggedPointer value{nullptr, tag}, old;
        __atomic_exchange(&m_Word, &value, &old, __ATOMIC_SEQ_CST);
        return old;
    }

    // On failure `expected` receives the word found.
    bool CompareExchange(TaggedPointer& expected, TaggedPointer desired)
    {
        return __atomic_compare_exchange(&m_Word, &expected, &desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    }

    // Puts the chain first..last in front of the word's list, keeping the tag; fails once the tag
    // differs from `tag`, leaving last's next pointing at whatever list it last tried to join.
    bool AttachList(LockFreeNode* first, LockFreeNode* last, uint64_t tag)
    {
        TaggedPointer current = Load();
        while (current.tag == tag)
        {
            last->next.store(current.pointer, std::memory_order_relaxed);
            if (CompareExchange(current, TaggedPointer{first, tag}))
                return true;
        }
        return false;
    }

    // When the word is (pointer, tag), stores (null, tag + 1) and answers the pointer; else null.
    LockFreeNode* Take(LockFreeNode* pointer, uint64_t tag)
    {
        TaggedPointer expected{pointer, tag};
        return CompareExchange(expected, TaggedPointer{nullptr, tag + 1}) ? pointer : nullptr;
    }

private:
    TaggedPointer m_Word;
};
