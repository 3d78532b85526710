// Fixed-size array indexed Lo..Hi, so that code keeps the program's index conventions
// (layers 1..5, branches -5..5, nodes 0..801) without offset arithmetic at every use.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>

namespace tavro {

template <class T, int Lo, int Hi>
struct OffsetArray {
  static_assert(Hi >= Lo);
  static constexpr int lo = Lo;
  static constexpr int hi = Hi;
  std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> data{};

  constexpr T& operator[](int i) { return data[index(i)]; }
  constexpr const T& operator[](int i) const { return data[index(i)]; }
  constexpr void fill(const T& v) { data.fill(v); }
  static constexpr bool inRange(int i) { return i >= Lo && i <= Hi; }

  bool operator==(const OffsetArray&) const = default;

 private:
  static constexpr std::size_t index(int i) {
#ifdef TAVRO_BOUNDS_CHECK
    if (i < Lo || i > Hi) throw std::out_of_range("OffsetArray index");
#endif
    return static_cast<std::size_t>(i - Lo);
  }
};

}  // namespace tavro

namespace tavro {

// The same indexing over storage on the heap, allocated once: large state (the engine's
// node arrays) then never lands on a caller's stack.
template <class T, int Lo, int Hi>
class HeapOffsetArray {
 public:
  static_assert(Hi >= Lo);
  static constexpr int lo = Lo;
  static constexpr int hi = Hi;
  static constexpr std::size_t size = static_cast<std::size_t>(Hi - Lo + 1);

  HeapOffsetArray() : data_(new T[size]()) {}
  HeapOffsetArray(const HeapOffsetArray& o) : HeapOffsetArray() { *this = o; }
  HeapOffsetArray& operator=(const HeapOffsetArray& o) {
    std::copy(o.data_.get(), o.data_.get() + size, data_.get());
    return *this;
  }

  T& operator[](int i) { return data_[index(i)]; }
  const T& operator[](int i) const { return data_[index(i)]; }
  void fill(const T& v) { std::fill(data_.get(), data_.get() + size, v); }
  static constexpr bool inRange(int i) { return i >= Lo && i <= Hi; }

 private:
  static constexpr std::size_t index(int i) {
#ifdef TAVRO_BOUNDS_CHECK
    if (i < Lo || i > Hi) throw std::out_of_range("HeapOffsetArray index");
#endif
    return static_cast<std::size_t>(i - Lo);
  }
  std::unique_ptr<T[]> data_;
};

}  // namespace tavro
