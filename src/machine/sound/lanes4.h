#pragma once
// Four lanes in the compiler's vector types, for loops -O2 leaves scalar (trip counts it does
// not know); loads and stores through memcpy so any alignment will do.
#include <cstdint>
#include <cstring>

namespace zovi::sound::lanes4 {

using I4 = int32_t __attribute__((vector_size(16)));
using F4 = float __attribute__((vector_size(16)));

template <typename V, typename T>
inline V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename V, typename T>
inline void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace zovi::sound::lanes4
