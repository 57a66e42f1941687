// What token lists and origins share to refer to a block that several holders
// share (internal): the count of its holders, which several threads may copy
// and release at once, and the handle a holder keeps: the block's address
// with a small tag in its low bits, in bytes, so that it packs beside a
// 4-byte field without padding.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

namespace zorvat::argvane::detail {

// The number of holders of a block; a new block has one, its maker.
class holder_count {
 public:
  // One holder more. Needs no ordering: whoever copies holds a share already.
  void retain() noexcept { holders.fetch_add(1, std::memory_order_relaxed); }
  // One holder less; true for the last, which must then delete the block. The
  // last release sees every use the other holders made of the block.
  bool release() noexcept { return holders.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  // Whether the caller's share is the only one: no other holder then uses the
  // block, and none can appear, for only a holder can make one.
  bool only_holder() const noexcept { return holders.load(std::memory_order_acquire) == 1; }
  // The number of holders, for reports; another thread may change it.
  long count() const noexcept { return holders.load(std::memory_order_relaxed); }

 private:
  std::atomic<long> holders{1};
};

// A holder more for `block`, a type with a holder_count named `holders`.
template <class block_type>
void retain(block_type* block) noexcept {
  block->holders.retain();
}

// A holder less for `block`; the last one deletes it.
template <class block_type>
void release(block_type* block) noexcept {
  if (block->holders.release()) delete block;
}

// A block's address, or null, with a tag of `tag_bits` bits that the block's
// alignment leaves free. Trivially copyable: a copy is another handle to the
// same block, which takes no share of it.
template <unsigned tag_bits>
class tagged_address {
 public:
  // The bits of the tag; a block must be aligned to tag_mask + 1 bytes.
  static constexpr std::uintptr_t tag_mask = (std::uintptr_t{1} << tag_bits) - 1;

  // Refers to `block` (null allowed) with `tag`, which must fit in tag_mask.
  void set(const void* block, std::uintptr_t tag) noexcept {
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(block) | tag;
    std::memcpy(bytes, &value, sizeof value);
  }
  // The block, or null.
  void* block() const noexcept {
    // The address was kept as a number with the tag added; taking the tag
    // away gives the address back.
    return reinterpret_cast<void*>(bits() & ~tag_mask);  // NOLINT(performance-no-int-to-ptr)
  }
  std::uintptr_t tag() const noexcept { return bits() & tag_mask; }

 private:
  std::uintptr_t bits() const noexcept {
    std::uintptr_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

  unsigned char bytes[sizeof(std::uintptr_t)];
};

}  // namespace zorvat::argvane::detail
