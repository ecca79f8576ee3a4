// The corners of a polygon: a short list held inside the polygon, a longer one on the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "geometry/APoint.h"

namespace ase2bzm {

// Almost every polygon is a triangle or a quad from a split: their corners live in the polygon
// itself, so that a copy (made for every polygon at every BSP node it reaches) is one allocation,
// not two. The list has the vector operations the polygon code uses; a copy holds only the corners.
class CornerList {
public:
    static constexpr size_t kInline = 4;

    CornerList() = default;
    CornerList(const CornerList& other) { append(other.data(), other.size()); }
    CornerList& operator=(const CornerList& other) {
        if (this != &other) {
            size_ = 0;
            append(other.data(), other.size());
        }
        return *this;
    }
    CornerList(CornerList&& other) noexcept { take(other); }
    CornerList& operator=(CornerList&& other) noexcept {
        if (this != &other) take(other);
        return *this;
    }
    ~CornerList() = default;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return heap_ ? capacity_ : kInline; }
    APoint* data() { return heap_ ? heap_.get() : inlineCorners(); }
    const APoint* data() const { return heap_ ? heap_.get() : inlineCorners(); }
    APoint& operator[](size_t i) { return data()[i]; }
    const APoint& operator[](size_t i) const { return data()[i]; }
    APoint* begin() { return data(); }
    APoint* end() { return data() + size_; }
    const APoint* begin() const { return data(); }
    const APoint* end() const { return data() + size_; }

    void push_back(const APoint& p) {
        if (size_ == capacity()) {
            const APoint copy = p;  // `p` may be one of the corners that move
            reserve(2 * size_);
            data()[size_++] = copy;
            return;
        }
        data()[size_++] = p;
    }
    void reserve(size_t corners) {
        if (corners <= capacity()) return;
        auto block = std::make_unique_for_overwrite<APoint[]>(corners);
        if (size_ > 0) std::memcpy(static_cast<void*>(block.get()), data(), size_ * sizeof(APoint));
        heap_ = std::move(block);
        capacity_ = static_cast<uint32_t>(corners);
    }
    void clear() { size_ = 0; }

private:
    static_assert(std::is_trivially_copyable_v<APoint> && std::is_trivially_destructible_v<APoint>);

    // Raw storage: the corners are copied in, and a list that is made, not filled, writes nothing.
    APoint* inlineCorners() { return reinterpret_cast<APoint*>(storage_); }
    const APoint* inlineCorners() const { return reinterpret_cast<const APoint*>(storage_); }

    void append(const APoint* corners, size_t count) {
        reserve(count);
        if (count > 0) std::memcpy(static_cast<void*>(data()), corners, count * sizeof(APoint));
        size_ = static_cast<uint32_t>(count);
    }
    void take(CornerList& other) {
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
            size_ = other.size_;
        } else {
            heap_.reset();
            append(other.data(), other.size_);
        }
        other.size_ = 0;
    }

    alignas(APoint) unsigned char storage_[kInline * sizeof(APoint)];
    std::unique_ptr<APoint[]> heap_;  // the corners once there are more than kInline
    // 32 bits each, so that a polygon with its corners inside fits the allocation a polygon and its
    // separate corner array took together.
    uint32_t capacity_ = 0;  // of heap_
    uint32_t size_ = 0;
};

}  // namespace ase2bzm
