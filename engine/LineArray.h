#pragma once
// A fixed-size array whose first element starts a 64-byte cache line, for the compact arrays a
// step sweeps: sized once (by a body's Build) and never resized inside a step.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace Physics {

constexpr size_t kCacheLine = 64;

template <typename T>
class LineArray {
public:
    LineArray() = default;
    LineArray(const LineArray&) = delete;
    LineArray& operator=(const LineArray&) = delete;
    ~LineArray() { Release(); }

    // Makes it `count` copies of `value`; what it held before is dropped.
    void assign(size_t count, const T& value) {
        Release();
        if (count == 0) return;
        const size_t bytes = (count * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
        data_ = static_cast<T*>(std::aligned_alloc(kCacheLine, bytes));
        if (!data_) throw std::bad_alloc();
        for (size_t n = 0; n < count; ++n) new (data_ + n) T(value);
        size_ = count;
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t n) { return data_[n]; }
    const T& operator[](size_t n) const { return data_[n]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    // Bytes the elements take (without the padding up to the last line).
    size_t Bytes() const { return size_ * sizeof(T); }

private:
    void Release() {
        for (size_t n = 0; n < size_; ++n) data_[n].~T();
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace Physics
