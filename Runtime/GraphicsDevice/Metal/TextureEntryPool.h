#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/Metal/Metal.h"

// How a texture is sampled, compared byte by byte: four zero bytes, then the filter (0 point,
// 1 bilinear, 2 trilinear), the wrap mode (0 repeat, 1 and 2 clamp), the anisotropy (0 none) and
// flags (bit 0: the texture has mipmaps).
struct SamplerKeyMetal
{
    uint8_t reserved[4] = {};
    uint8_t filter = 0;
    uint8_t wrap = 0;
    uint8_t anisotropy = 0;
    uint8_t flags = 0;
};

// The Metal device's record of a texture ID: the texture and how it is sampled.
struct TextureEntryMetal
{
    mtl::MTLTextureRef texture;
    SamplerKeyMetal sampler;
};

// Entries in blocks of 255 (a block holds its free list in the entries' first bytes), so that a
// texture costs no allocation of its own. Allocation takes from the block used last, else from
// the first block with room, else from a new block at the end of the chain. Main thread only.
class TextureEntryPool
{
public:
    enum
    {
        kEntriesPerBlock = 255
    };

    TextureEntryPool() = default;
    // Entries still out are destroyed with their blocks.
    ~TextureEntryPool();
    TextureEntryPool(const TextureEntryPool&) = delete;
    TextureEntryPool& operator=(const TextureEntryPool&) = delete;

    // A new entry: no texture, the key all zero.
    TextureEntryMetal* Allocate();
    // Back to the block that holds it; an entry of no block of this pool is left alone.
    void Free(TextureEntryMetal* entry);

    size_t GetBlockCount() const;
    size_t GetFreeCount() const;

private:
    struct Block;
    Block* BlockOf(const TextureEntryMetal* entry) const;

    Block* m_First = nullptr;
    Block* m_LastUsed = nullptr;
};

// The process's pool, made by the start-up table (memory label 23) and destroyed at clean-up.
TextureEntryPool& GetTextureEntryPool();
