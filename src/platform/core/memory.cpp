// memory.cpp — movable and local memory blocks.
//
// A handle names a block record; the bytes behind it may move on ReAlloc,
// and Lock gives their current address. Handles are checked against the set
// of live blocks, so a stale or foreign handle fails instead of corrupting
// memory. Tests can make allocations fail after a given count, which is how
// the program's "out of memory" paths are exercised.
#include "platform/core/core.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace win {

struct MemoryBlock {
    BYTE* data = nullptr;
    DWORD size = 0;
    UINT flags = 0;
    int locks = 0;
};

namespace {

std::unordered_set<MemoryBlock*> blocks;
int allowed = -1;                         // allocations left before failures; -1 unlimited

MemoryBlock* Valid(HGLOBAL h) { return h && blocks.count(h) ? h : nullptr; }

}  // namespace

namespace core {

bool TakeAllocation() {
    if (allowed < 0) return true;
    if (allowed == 0) return false;
    --allowed;
    return true;
}

void StopMemory() {
    for (MemoryBlock* b : blocks) {
        std::free(b->data);
        delete b;
    }
    blocks.clear();
    allowed = -1;
}

HGLOBAL NewBlock(UINT flags, const void* data, DWORD bytes) {
    if (!TakeAllocation()) return nullptr;
    // calloc: every block starts zeroed, whatever the flags ask.
    BYTE* p = static_cast<BYTE*>(std::calloc(bytes ? bytes : 1, 1));
    if (!p) return nullptr;
    if (data && bytes) std::memcpy(p, data, bytes);
    auto* b = new MemoryBlock{p, bytes, flags, 0};
    blocks.insert(b);
    return b;
}

}  // namespace core

void FailAllocationsAfter(int count) { allowed = count < 0 ? -1 : count; }

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return core::NewBlock(flags, nullptr, bytes); }

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT) {
    MemoryBlock* b = Valid(block);
    if (!b || !core::TakeAllocation()) return nullptr;
    BYTE* p = static_cast<BYTE*>(std::realloc(b->data, bytes ? bytes : 1));
    if (!p) return nullptr;
    if (bytes > b->size) std::memset(p + b->size, 0, bytes - b->size);
    b->data = p;
    b->size = bytes;
    return b;
}

void* GlobalLock(HGLOBAL block) {
    MemoryBlock* b = Valid(block);
    if (!b) return nullptr;
    ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL block) {
    MemoryBlock* b = Valid(block);
    if (!b || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    MemoryBlock* b = Valid(block);
    if (!b) return block;
    blocks.erase(b);
    std::free(b->data);
    delete b;
    return nullptr;
}

DWORD GlobalSize(HGLOBAL block) {
    MemoryBlock* b = Valid(block);
    return b ? b->size : 0;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return core::NewBlock(flags, nullptr, DWORD(bytes)); }

void* LocalLock(HLOCAL block) { return GlobalLock(block); }

BOOL LocalUnlock(HLOCAL block) { return GlobalUnlock(block); }

HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }

}  // namespace win
