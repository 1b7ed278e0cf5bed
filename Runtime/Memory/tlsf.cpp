#include "Runtime/Memory/tlsf.h"

#include <cstdint>
#include <cstring>
#include <numeric>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryUtility.h"

namespace
{
const int kAlignSizeLog2 = 3;
const size_t kAlignSize = size_t(1) << kAlignSizeLog2;
const int kSlIndexCountLog2 = 5;
const int kSlIndexCount = 1 << kSlIndexCountLog2;
const int kFlIndexMax = 32;
const int kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2;
const int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1;
const size_t kSmallBlockSize = size_t(1) << kFlIndexShift;

struct BlockHeader
{
    BlockHeader* prevPhysBlock;
    size_t size;
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

const size_t kFreeBit = 1;
const size_t kPrevFreeBit = 2;
const size_t kBlockHeaderOverhead = sizeof(size_t);
const size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
const size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
const size_t kBlockSizeMax = size_t(1) << kFlIndexMax;

struct Control
{
    BlockHeader blockNull;
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

int Fls(size_t word)
{
    return word == 0 ? -1 : 63 - __builtin_clzll(word);
}

int Ffs(uint32_t word)
{
    return word == 0 ? -1 : __builtin_ctz(word);
}

size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~(kFreeBit | kPrevFreeBit);
}

void SetBlockSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & (kFreeBit | kPrevFreeBit));
}

bool IsLast(const BlockHeader* block)
{
    return BlockSize(block) == 0;
}

bool IsFree(const BlockHeader* block)
{
    return (block->size & kFreeBit) != 0;
}

void SetFree(BlockHeader* block)
{
    block->size |= kFreeBit;
}

void SetUsed(BlockHeader* block)
{
    block->size &= ~kFreeBit;
}

bool IsPrevFree(const BlockHeader* block)
{
    return (block->size & kPrevFreeBit) != 0;
}

void SetPrevFree(BlockHeader* block)
{
    block->size |= kPrevFreeBit;
}

void SetPrevUsed(BlockHeader* block)
{
    block->size &= ~kPrevFreeBit;
}

BlockHeader* FromPtr(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(ptr)) - kBlockStartOffset);
}

void* ToPtr(const BlockHeader* block)
{
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(block)) + kBlockStartOffset;
}

BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(ptr)) + offset);
}

BlockHeader* BlockNext(const BlockHeader* block)
{
    return OffsetToBlock(ToPtr(block), ptrdiff_t(BlockSize(block) - kBlockHeaderOverhead));
}

BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    next->prevPhysBlock = block;
    return next;
}

void MarkAsFree(BlockHeader* block)
{
    BlockHeader* next = LinkNext(block);
    SetPrevFree(next);
    SetFree(block);
}

void MarkAsUsed(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    SetPrevUsed(next);
    SetUsed(block);
}

// Rounds a request up to the payload alignment; 0 for a request the heap can never hold.
size_t AdjustRequestSize(size_t size, size_t align)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignSize(size, align);
    if (aligned >= kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

void MappingInsert(size_t size, int& fl, int& sl)
{
    if (size < kSmallBlockSize)
    {
        fl = 0;
        sl = int(size / kAlignSize);
    }
    else
    {
        fl = Fls(size);
        sl = int(size >> (fl - kSlIndexCountLog2)) ^ kSlIndexCount;
        fl -= kFlIndexShift - 1;
    }
}

// Rounds up to the next list so that any block found there is large enough.
void MappingSearch(size_t size, int& fl, int& sl)
{
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (Fls(size) - kSlIndexCountLog2)) - 1;
    MappingInsert(size, fl, sl);
}

BlockHeader* SearchSuitableBlock(Control* control, int& fl, int& sl)
{
    uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        const uint32_t flMap = fl + 1 < 32 ? control->flBitmap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = Ffs(flMap);
        slMap = control->slBitmap[fl];
    }
    sl = Ffs(slMap);
    return control->blocks[fl][sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->blockNull)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->blockNull;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), fl, sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), fl, sl);
    InsertFreeBlock(control, block, fl, sl);
}

bool BlockCanSplit(const BlockHeader* block, size_t size)
{
    return BlockSize(block) >= sizeof(BlockHeader) + size;
}

BlockHeader* BlockSplit(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(ToPtr(block), ptrdiff_t(size - kBlockHeaderOverhead));
    const size_t remainSize = BlockSize(block) - (size + kBlockHeaderOverhead);
    remaining->size = 0;
    SetBlockSize(remaining, remainSize);
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

BlockHeader* BlockAbsorb(BlockHeader* prev, BlockHeader* block)
{
    prev->size += BlockSize(block) + kBlockHeaderOverhead;
    LinkNext(prev);
    return prev;
}

BlockHeader* BlockMergePrev(Control* control, BlockHeader* block)
{
    if (IsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhysBlock;
        BlockRemove(control, prev);
        block = BlockAbsorb(prev, block);
    }
    return block;
}

BlockHeader* BlockMergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = BlockAbsorb(block, next);
    }
    return block;
}

void BlockTrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        LinkNext(block);
        SetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

void BlockTrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        SetPrevUsed(remaining);
        remaining = BlockMergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

BlockHeader* BlockTrimFreeLeading(Control* control, BlockHeader* block, size_t size)
{
    BlockHeader* remaining = block;
    if (BlockCanSplit(block, size))
    {
        remaining = BlockSplit(block, size - kBlockHeaderOverhead);
        SetPrevFree(remaining);
        LinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

BlockHeader* BlockLocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, fl, sl);
    if (fl >= kFlIndexCount)
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, fl, sl);
    if (block != nullptr)
        RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* BlockPrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    BlockTrimFree(control, block, size);
    MarkAsUsed(block);
    return ToPtr(block);
}

BlockHeader* FirstBlock(tlsf_t tlsf)
{
    return OffsetToBlock(static_cast<unsigned char*>(tlsf) + sizeof(Control), -ptrdiff_t(kBlockHeaderOverhead));
}

void DefaultWalker(void* ptr, size_t size, int used, void*)
{
    ConsolePrintf("\t%p %s size: %zx (%p)\n", ptr, used ? "used" : "free", size, static_cast<void*>(FromPtr(ptr)));
}
}

size_t tlsf_size()
{
    return sizeof(Control);
}

size_t tlsf_pool_overhead()
{
    return 2 * kBlockHeaderOverhead;
}

size_t tlsf_block_size_min()
{
    return kBlockSizeMin;
}

size_t tlsf_block_size_max()
{
    return kBlockSizeMax;
}

size_t tlsf_create_size_min()
{
    return tlsf_size() + tlsf_pool_overhead() + kBlockSizeMin;
}

size_t tlsf_create_size_max()
{
    return tlsf_size() + tlsf_pool_overhead() + kBlockSizeMax;
}

tlsf_t tlsf_create(void* mem, size_t bytes)
{
    if (mem == nullptr || reinterpret_cast<uintptr_t>(mem) % kAlignSize != 0 || bytes < tlsf_create_size_min() ||
        bytes > tlsf_create_size_max())
    {
        ConsolePrintf("tlsf_create: Pool size must be between %zu and %zu bytes.\n", tlsf_create_size_min(),
                      tlsf_create_size_max());
        return nullptr;
    }
    Control* control = static_cast<Control*>(mem);
    control->blockNull.prevPhysBlock = nullptr;
    control->blockNull.size = 0;
    control->blockNull.nextFree = &control->blockNull;
    control->blockNull.prevFree = &control->blockNull;
    control->flBitmap = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->blockNull;
    }

    const size_t poolBytes = (bytes - tlsf_size() - tlsf_pool_overhead()) & ~(kAlignSize - 1);
    // The first block's previous-block pointer overlaps the end of the control structure; it is
    // never read because nothing lies before the first block.
    BlockHeader* block = FirstBlock(control);
    block->size = 0;
    SetBlockSize(block, poolBytes);
    SetFree(block);
    SetPrevUsed(block);
    BlockInsert(control, block);

    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return control;
}

void tlsf_destroy(tlsf_t)
{
}

void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    if (align == 0)
        align = kAlignSize;
    // Alignments that are not multiples of the payload alignment would break the block layout.
    if (align % kAlignSize != 0)
        align = std::lcm(align, kAlignSize);
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    const size_t gapMinimum = sizeof(BlockHeader);
    size_t alignedSize = adjust;
    if (align > kAlignSize)
    {
        if (__builtin_add_overflow(adjust, align + gapMinimum, &alignedSize))
            return nullptr;
        alignedSize = AdjustRequestSize(alignedSize, kAlignSize);
        if (alignedSize == 0)
            return nullptr;
    }
    BlockHeader* block = BlockLocateFree(control, alignedSize);
    if (block != nullptr && align > kAlignSize)
    {
        const uintptr_t ptr = reinterpret_cast<uintptr_t>(ToPtr(block));
        uintptr_t aligned = AlignAddress(ptr, align);
        size_t gap = aligned - ptr;
        // A leading gap must be able to hold a free block of its own.
        if (gap != 0 && gap < gapMinimum)
        {
            const size_t gapRemain = gapMinimum - gap;
            const size_t offset = gapRemain > align ? gapRemain : align;
            aligned = AlignAddress(aligned + offset, align);
            gap = aligned - ptr;
        }
        if (gap != 0)
            block = BlockTrimFreeLeading(control, block, gap);
    }
    return BlockPrepareUsed(control, block, adjust);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FromPtr(ptr);
    MarkAsFree(block);
    block = BlockMergePrev(control, block);
    block = BlockMergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t align, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    if (ptr != nullptr && size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_memalign(tlsf, align, size);

    BlockHeader* block = FromPtr(ptr);
    BlockHeader* next = BlockNext(block);
    const size_t current = BlockSize(block);
    const size_t combined = current + BlockSize(next) + kBlockHeaderOverhead;
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;

    const bool aligned = align == 0 || IsAligned(ptr, align);
    if (!aligned || (adjust > current && (!IsFree(next) || adjust > combined)))
    {
        void* moved = tlsf_memalign(tlsf, align, size);
        if (moved != nullptr)
        {
            std::memcpy(moved, ptr, current < size ? current : size);
            tlsf_free(tlsf, ptr);
        }
        return moved;
    }
    if (adjust > current)
    {
        BlockMergeNext(control, block);
        MarkAsUsed(block);
    }
    BlockTrimUsed(control, block, adjust);
    return ptr;
}

size_t tlsf_block_size(void* ptr)
{
    return ptr == nullptr ? 0 : BlockSize(FromPtr(ptr));
}

int tlsf_check(tlsf_t tlsf)
{
    Control* control = static_cast<Control*>(tlsf);
    int status = 0;
    auto expect = [&status](bool condition) {
        if (!condition)
            --status;
    };

    // Free lists against the bitmaps.
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        for (int j = 0; j < kSlIndexCount; ++j)
        {
            const bool flListed = (control->flBitmap & (1u << i)) != 0;
            const bool slListed = (control->slBitmap[i] & (1u << j)) != 0;
            BlockHeader* block = control->blocks[i][j];
            if (!slListed)
            {
                expect(block == &control->blockNull);
                continue;
            }
            expect(flListed);
            expect(block != &control->blockNull);
            for (int guard = 0; block != &control->blockNull && guard < (1 << 24); ++guard)
            {
                expect(IsFree(block));
                expect(!IsPrevFree(block));
                expect(!IsFree(BlockNext(block)));
                expect(IsPrevFree(BlockNext(block)));
                expect(BlockSize(block) >= kBlockSizeMin);
                int fl, sl;
                MappingInsert(BlockSize(block), fl, sl);
                expect(fl == i && sl == j);
                block = block->nextFree;
            }
        }
    }

    // Physical chain: sizes, links and the free bits of neighbours agree.
    BlockHeader* block = FirstBlock(tlsf);
    bool prevFree = false;
    BlockHeader* prev = nullptr;
    while (!IsLast(block))
    {
        expect(BlockSize(block) % kAlignSize == 0);
        expect(IsPrevFree(block) == prevFree);
        if (prevFree)
        {
            expect(block->prevPhysBlock == prev);
            expect(!IsFree(block));
        }
        prevFree = IsFree(block);
        prev = block;
        block = BlockNext(block);
    }
    expect(IsPrevFree(block) == prevFree);
    return status;
}

void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = DefaultWalker;
    BlockHeader* block = FirstBlock(tlsf);
    while (block != nullptr && !IsLast(block))
    {
        walker(ToPtr(block), BlockSize(block), !IsFree(block), user);
        block = BlockNext(block);
    }
}
