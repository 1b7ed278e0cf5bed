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
    LockFreeNode* pointer;
    uint64_t tag;
};

class AtomicTaggedWord
{
public:
    AtomicTaggedWord() : m_Word(TaggedPointer{nullptr, 0}) {}

    void Clear() { m_Word.store(TaggedPointer{nullptr, 0}); }
    TaggedPointer Load() const { return m_Word.load(); }
    LockFreeNode* LoadPointer() const { return Load().pointer; }
    uint64_t LoadTag() const { return Load().tag; }
    void Store(LockFreeNode* pointer, uint64_t tag) { m_Word.store(TaggedPointer{pointer, tag}); }

    // Stores (null, tag) and answers the old word.
    TaggedPointer Exchange(uint64_t tag) { return m_Word.exchange(TaggedPointer{nullptr, tag}); }

    // On failure `expected` receives the word found.
    bool CompareExchange(TaggedPointer& expected, TaggedPointer desired)
    {
        return m_Word.compare_exchange_strong(expected, desired);
    }

    // Puts the chain first..last in front of the word's list, keeping the tag; fails once the tag
    // differs from `tag`.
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
    std::atomic<TaggedPointer> m_Word;
};
