// The record codec every shared layout uses.
//
// A layout is a plain struct whose members are the fields in file order:
//   FixedText<N>  N bytes of text, blank-padded (TIS-620 bytes)
//   Bytes<N>      N bytes kept exactly as read (reserved or unread parts)
//   int16_t, int32_t   little-endian
//   float, double      IEEE single and double, little-endian
//   std::array<T, K>   K fields of type T, one after another
// and a member template that visits them in order:
//   template <class V> void Visit(V& v) { v("Code", Code); v("Name", Name); }
// (const and non-const visitors use the same function through VisitFields).
// RecordSize<R>() adds the field widths at compile time; each layout checks
// it with static_assert against its record length. Encode and Decode go
// field by field: no struct is ever copied to or from disk as memory.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/basic.hpp"
#include "text/le_bytes.hpp"

namespace payroll::records {

// A fixed-length text field. Assigning a shorter text pads it with blanks,
// a longer one is cut (BASIC's fixed-length strings).
template <std::size_t N>
struct FixedText {
  std::array<char, N> b{};
  constexpr FixedText() { b.fill(' '); }
  FixedText(std::string_view s) { Set(s); }  // NOLINT: implicit on purpose
  FixedText& operator=(std::string_view s) {
    Set(s);
    return *this;
  }
  void Set(std::string_view s) {
    b.fill(' ');
    if (!s.empty()) std::memcpy(b.data(), s.data(), s.size() < N ? s.size() : N);
  }
  std::string str() const { return std::string(b.data(), N); }
  std::string_view view() const { return {b.data(), N}; }
  std::string trimmed() const { return std::string(text::RTrim(view())); }
  char operator[](std::size_t i) const { return b[i]; }
  char& operator[](std::size_t i) { return b[i]; }
  static constexpr std::size_t size() { return N; }
  bool operator==(const FixedText&) const = default;
};

// Bytes kept exactly as read; zero bytes in a new record.
template <std::size_t N>
struct Bytes {
  std::array<char, N> b{};
  std::string str() const { return std::string(b.data(), N); }
  void Set(std::string_view s) {
    b.fill('\0');
    if (!s.empty()) std::memcpy(b.data(), s.data(), s.size() < N ? s.size() : N);
  }
  static constexpr std::size_t size() { return N; }
  bool operator==(const Bytes&) const = default;
};

namespace detail {
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t K>
struct IsArray<std::array<T, K>> : std::true_type {};
template <class T>
struct IsFixed : std::false_type {};
template <std::size_t N>
struct IsFixed<FixedText<N>> : std::true_type {};
template <std::size_t N>
struct IsFixed<Bytes<N>> : std::true_type {};

template <class T>
constexpr std::size_t WidthOf() {
  if constexpr (IsFixed<T>::value) {
    return T::size();
  } else if constexpr (IsArray<T>::value) {
    return std::tuple_size<T>::value * WidthOf<typename T::value_type>();
  } else {
    static_assert(std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> ||
                      std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::uint8_t>,
                  "unsupported field type");
    return sizeof(T);
  }
}

struct Counter {
  std::size_t total = 0;
  template <class T>
  constexpr void operator()(const char*, const T&) {
    total += WidthOf<T>();
  }
};

using text::LoadLE;
using text::StoreLE;

struct Writer {
  char* out;
  std::size_t pos = 0;
  template <class T>
  void operator()(const char* name, const T& f) {
    if constexpr (IsFixed<T>::value) {
      std::memcpy(out + pos, f.b.data(), T::size());
      pos += T::size();
    } else if constexpr (IsArray<T>::value) {
      for (const auto& e : f) (*this)(name, e);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      out[pos++] = static_cast<char>(f);
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
      StoreLE<std::uint16_t>(out + pos, static_cast<std::uint16_t>(f));
      pos += 2;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      StoreLE<std::uint32_t>(out + pos, static_cast<std::uint32_t>(f));
      pos += 4;
    } else if constexpr (std::is_same_v<T, float>) {
      StoreLE<std::uint32_t>(out + pos, std::bit_cast<std::uint32_t>(f));
      pos += 4;
    } else if constexpr (std::is_same_v<T, double>) {
      StoreLE<std::uint64_t>(out + pos, std::bit_cast<std::uint64_t>(f));
      pos += 8;
    }
  }
};

struct Reader {
  const char* in;
  std::size_t pos = 0;
  template <class T>
  void operator()(const char* name, T& f) {
    if constexpr (IsFixed<T>::value) {
      std::memcpy(f.b.data(), in + pos, T::size());
      pos += T::size();
    } else if constexpr (IsArray<T>::value) {
      for (auto& e : f) (*this)(name, e);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      f = static_cast<std::uint8_t>(in[pos++]);
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
      f = static_cast<std::int16_t>(LoadLE<std::uint16_t>(in + pos));
      pos += 2;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      f = static_cast<std::int32_t>(LoadLE<std::uint32_t>(in + pos));
      pos += 4;
    } else if constexpr (std::is_same_v<T, float>) {
      f = std::bit_cast<float>(LoadLE<std::uint32_t>(in + pos));
      pos += 4;
    } else if constexpr (std::is_same_v<T, double>) {
      f = std::bit_cast<double>(LoadLE<std::uint64_t>(in + pos));
      pos += 8;
    }
  }
};
}  // namespace detail

// Visits the fields of a record, const or not.
template <class R, class V>
constexpr void VisitFields(R& r, V& v) {
  const_cast<std::remove_const_t<R>&>(r).Visit(v);
}

// The sum of the field widths, computed at compile time.
template <class R>
constexpr std::size_t RecordSize() {
  R r{};
  detail::Counter c;
  r.Visit(c);
  return c.total;
}

template <class R>
std::string Encode(const R& r) {
  constexpr std::size_t n = RecordSize<R>();
  std::string out(n, '\0');
  detail::Writer w{out.data()};
  VisitFields(r, w);
  return out;
}

// Decodes a record; bytes missing at the end (a read past the end of the
// file) count as zero bytes.
template <class R>
R Decode(std::string_view bytes) {
  constexpr std::size_t n = RecordSize<R>();
  std::string buf(bytes.substr(0, bytes.size() < n ? bytes.size() : n));
  buf.resize(n, '\0');
  R r{};
  detail::Reader rd{buf.data()};
  r.Visit(rd);
  return r;
}

}  // namespace payroll::records
