// Little-endian integers in byte buffers: the one reader and writer of the
// 16- and 32-bit fields of every file (records, indexes, help files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace payroll::text {

// Reads an unsigned integer of sizeof(U) bytes, lowest byte first.
template <class U>
constexpr U LoadLE(const char* p) {
  static_assert(std::is_unsigned_v<U>);
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

// Writes an unsigned integer of sizeof(U) bytes, lowest byte first.
template <class U>
constexpr void StoreLE(char* p, U v) {
  static_assert(std::is_unsigned_v<U>);
  for (std::size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::int16_t GetLe16(const char* p) { return static_cast<std::int16_t>(LoadLE<std::uint16_t>(p)); }
inline std::int32_t GetLe32(const char* p) { return static_cast<std::int32_t>(LoadLE<std::uint32_t>(p)); }
inline void PutLe16(char* p, std::int16_t v) { StoreLE<std::uint16_t>(p, static_cast<std::uint16_t>(v)); }
inline void PutLe32(char* p, std::int32_t v) { StoreLE<std::uint32_t>(p, static_cast<std::uint32_t>(v)); }

}  // namespace payroll::text
