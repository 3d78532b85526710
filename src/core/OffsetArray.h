// Fixed-size array indexed Lo..Hi, so that code keeps the program's index conventions
// (layers 1..5, branches -5..5, nodes 0..801) without offset arithmetic at every use.
#pragma once

#include <array>
#include <cstddef>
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
