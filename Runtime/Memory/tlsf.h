#pragma once
#include <cstddef>

// A two-level segregated fit heap over one pool of memory: constant-time allocation and free with
// immediate coalescing. The control structure sits at the start of the pool.
//
// Parameters for x86_64: block sizes and payloads are aligned to 8 bytes (the pointer size);
// 32 second-level lists per first-level class; sizes below 256 bytes share first-level class 0
// (list = size / 8), larger sizes take class floor(log2(size)) - 7 and the 5 bits below the
// highest set bit; 25 first-level classes reach blocks of up to 4 GB. A block header is the
// previous-block pointer (valid only while that block is free) and a pointer-sized size word
// (bit 0: free, bit 1: previous block free); a free block keeps its free-list links in its first
// 16 payload bytes, so the smallest payload is 24 bytes.
typedef void* tlsf_t;
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);

tlsf_t tlsf_create(void* mem, size_t bytes);
void tlsf_destroy(tlsf_t tlsf);
void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t bytes);
void tlsf_free(tlsf_t tlsf, void* ptr);
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t align, size_t size);
size_t tlsf_block_size(void* ptr);
// 0 when the heap is consistent, else the negative number of problems found.
int tlsf_check(tlsf_t tlsf);
// A null walker prints one line per block.
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);

// Sizes that follow from the parameters.
size_t tlsf_size();
size_t tlsf_pool_overhead();
size_t tlsf_block_size_min();
size_t tlsf_block_size_max();
size_t tlsf_create_size_min();
size_t tlsf_create_size_max();
