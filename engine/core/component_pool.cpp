// Storage of components: bump-allocated chunks per size class, so components created one after the other
// lie next to each other in memory and the per-frame walks stay in cache. Sanitizer builds use the plain
// allocator so that use-after-free is still caught.

#include "engine/core/component.hpp"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace tobbin {
namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct SizeClass {
    std::vector<void*> free;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::size_t used = kChunkBytes;
};

[[maybe_unused]] std::array<SizeClass, kLargest / kGranule + 1>& classes() {
    static std::array<SizeClass, kLargest / kGranule + 1> c;
    return c;
}

} // namespace

void* Component::operator new(std::size_t size) {
#ifdef TOBBIN_SANITIZE_BUILD
    return ::operator new(size);
#else
    if (size > kLargest)
        return ::operator new(size);
    std::size_t slot = (size + kGranule - 1) / kGranule;
    SizeClass& c = classes()[slot];
    if (!c.free.empty()) {
        void* p = c.free.back();
        c.free.pop_back();
        return p;
    }
    std::size_t bytes = slot * kGranule;
    if (c.used + bytes > kChunkBytes) {
        c.chunks.push_back(std::make_unique<std::byte[]>(kChunkBytes));
        c.used = 0;
    }
    void* p = c.chunks.back().get() + c.used;
    c.used += bytes;
    return p;
#endif
}

void Component::operator delete(void* p, std::size_t size) {
#ifdef TOBBIN_SANITIZE_BUILD
    ::operator delete(p, size);
#else
    if (!p)
        return;
    if (size > kLargest)
        return ::operator delete(p, size);
    classes()[(size + kGranule - 1) / kGranule].free.push_back(p);
#endif
}

} // namespace tobbin
