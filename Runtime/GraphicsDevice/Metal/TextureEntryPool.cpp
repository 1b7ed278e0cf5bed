#include "Runtime/GraphicsDevice/Metal/TextureEntryPool.h"

#include <cstring>
#include <new>

#include "Runtime/Core/DeferredGlobal.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint8_t kNoEntry = 0xFF;

DeferredGlobal<TextureEntryPool> gTextureEntryPool(kMemGfxDevice, 16, "GfxDevice", "TextureEntryPool",
                                                   kDeferredGlobalCreateAtStartup);
} // namespace

struct TextureEntryPool::Block
{
    alignas(16) unsigned char entries[kEntriesPerBlock][sizeof(TextureEntryMetal)];
    Block* next = nullptr;
    uint8_t freeHead = 0;
    uint8_t freeCount = kEntriesPerBlock;

    Block()
    {
        // Free entries name the next free one in their first byte.
        for (int i = 0; i < kEntriesPerBlock; ++i) entries[i][0] = i + 1 < kEntriesPerBlock ? uint8_t(i + 1) : kNoEntry;
    }
    TextureEntryMetal* At(uint8_t index) { return reinterpret_cast<TextureEntryMetal*>(entries[index]); }
    bool Holds(const TextureEntryMetal* entry) const
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(entry), first = reinterpret_cast<uintptr_t>(entries);
        return at >= first && at < first + sizeof entries;
    }
    uint8_t IndexOf(const TextureEntryMetal* entry) const
    {
        return uint8_t((reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(entries)) /
                       sizeof(TextureEntryMetal));
    }
};

TextureEntryPool::~TextureEntryPool()
{
    for (Block* block = m_First; block != nullptr;)
    {
        bool free[kEntriesPerBlock] = {};
        for (uint8_t i = block->freeHead; i != kNoEntry; i = block->entries[i][0]) free[i] = true;
        for (int i = 0; i < kEntriesPerBlock; ++i)
            if (!free[i]) block->At(uint8_t(i))->~TextureEntryMetal();
        Block* next = block->next;
        block->~Block();
        TOVRA_FREE(kMemGfxDevice, block);
        block = next;
    }
}

TextureEntryMetal* TextureEntryPool::Allocate()
{
    Block* block = m_LastUsed != nullptr && m_LastUsed->freeCount != 0 ? m_LastUsed : nullptr;
    Block* last = nullptr;
    for (Block* candidate = m_First; block == nullptr && candidate != nullptr; candidate = candidate->next)
    {
        if (candidate->freeCount != 0) block = candidate;
        last = candidate;
    }
    if (block == nullptr)
    {
        block = new (TOVRA_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Block), 16)) Block();
        (last != nullptr ? last->next : m_First) = block;
    }
    m_LastUsed = block;
    const uint8_t index = block->freeHead;
    block->freeHead = block->entries[index][0];
    --block->freeCount;
    return new (block->entries[index]) TextureEntryMetal();
}

void TextureEntryPool::Free(TextureEntryMetal* entry)
{
    Block* block = BlockOf(entry);
    if (block == nullptr) return;
    const uint8_t index = block->IndexOf(entry);
    entry->~TextureEntryMetal();
    block->entries[index][0] = block->freeHead;
    block->freeHead = index;
    ++block->freeCount;
}

size_t TextureEntryPool::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next) ++count;
    return count;
}

size_t TextureEntryPool::GetFreeCount() const
{
    size_t count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next) count += block->freeCount;
    return count;
}

TextureEntryPool::Block* TextureEntryPool::BlockOf(const TextureEntryMetal* entry) const
{
    if (entry == nullptr) return nullptr;
    for (Block* block = m_First; block != nullptr; block = block->next)
        if (block->Holds(entry)) return block;
    return nullptr;
}

TextureEntryPool& GetTextureEntryPool()
{
    return *gTextureEntryPool.GetOrCreate();
}
