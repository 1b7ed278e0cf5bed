#pragma once
// The argument values of one RPC invocation: blocks of temporary memory handed out in aligned
// pieces and freed together when the invocation ends.
#include <cstddef>
#include <vector>

class RPCArgumentArena
{
public:
    RPCArgumentArena() = default;
    ~RPCArgumentArena();
    RPCArgumentArena(const RPCArgumentArena&) = delete;
    RPCArgumentArena& operator=(const RPCArgumentArena&) = delete;

    // `size` bytes at `alignment` (a power of two up to 16), zeroed: the next aligned place of the
    // newest block, or a new block of at least 1024 bytes.
    void* Allocate(size_t size, size_t alignment);
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        unsigned char* data;
        size_t size;
        size_t used;
    };
    std::vector<Block> m_Blocks;
};
