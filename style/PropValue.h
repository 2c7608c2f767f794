// One style property value: empty (not set), an integer (colours, pixels,
// the special integers), a real (font size in points) or a text.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kniga {

// Texts are immutable and shared by count: every element's stack entry
// starts as a copy of its parent's values, and the texts among them (font
// families, alignments, lengths with units) are copied far more often than
// they are made. A copy is a pointer and a count, never a string.
class TPropValue {
 public:
  enum class TKind : uint8_t { Empty, Int, Real, Text };

  TPropValue() noexcept { u_.Int = 0; }
  TPropValue(std::monostate) noexcept : TPropValue() {}
  TPropValue(int n) noexcept : kind_(TKind::Int) { u_.Int = n; }
  TPropValue(double d) noexcept : kind_(TKind::Real) { u_.Real = d; }
  TPropValue(std::string_view text);
  TPropValue(const std::string& text) : TPropValue(std::string_view(text)) {}
  TPropValue(const char* text) : TPropValue(std::string_view(text)) {}

  TPropValue(const TPropValue& other) noexcept : kind_(other.kind_), u_(other.u_) { Retain(); }
  TPropValue(TPropValue&& other) noexcept : kind_(other.kind_), u_(other.u_) { other.kind_ = TKind::Empty; }
  TPropValue& operator=(const TPropValue& other) noexcept {
    // An entry refilled from the same parent mostly receives the very texts
    // it holds: no count changes then.
    if (kind_ == TKind::Text && other.kind_ == TKind::Text && u_.Text == other.u_.Text) return *this;
    other.Retain();
    Release();
    kind_ = other.kind_;
    u_ = other.u_;
    return *this;
  }
  TPropValue& operator=(TPropValue&& other) noexcept {
    if (this != &other) {
      Release();
      kind_ = other.kind_;
      u_ = other.u_;
      other.kind_ = TKind::Empty;
    }
    return *this;
  }
  ~TPropValue() { Release(); }

  TKind Kind() const { return kind_; }
  bool IsEmpty() const { return kind_ == TKind::Empty; }
  bool IsInt() const { return kind_ == TKind::Int; }
  bool IsReal() const { return kind_ == TKind::Real; }
  bool IsText() const { return kind_ == TKind::Text; }

  const int* IntIf() const { return kind_ == TKind::Int ? &u_.Int : nullptr; }
  const double* RealIf() const { return kind_ == TKind::Real ? &u_.Real : nullptr; }
  const std::string* TextIf() const { return kind_ == TKind::Text ? &u_.Text->Text : nullptr; }
  // The integer, or 0 for a value of another kind.
  int Int() const { return kind_ == TKind::Int ? u_.Int : 0; }
  // The real, or 0 for a value of another kind.
  double Real() const { return kind_ == TKind::Real ? u_.Real : 0; }

  void SetEmpty() noexcept {
    Release();
    kind_ = TKind::Empty;
  }
  void SetInt(int n) noexcept {
    Release();
    kind_ = TKind::Int;
    u_.Int = n;
  }

  // Values of different kinds order by kind (empty, integer, real, text);
  // texts by their characters.
  friend bool operator==(const TPropValue& a, const TPropValue& b) {
    if (a.kind_ != b.kind_) return false;
    if (a.kind_ == TKind::Int) return a.u_.Int == b.u_.Int;
    return a.kind_ == TKind::Empty || SameData(a, b);
  }
  friend std::strong_ordering operator<=>(const TPropValue& a, const TPropValue& b);
  // Equal values hash alike.
  std::size_t Hash() const;
  // The same value object: the same kind and number, or the very same
  // stored text (texts with equal characters stored apart are not). A
  // cheaper test than equality where telling such texts apart costs only
  // some sharing.
  bool SameAs(const TPropValue& other) const {
    if (kind_ == TKind::Text && other.kind_ == TKind::Text) return u_.Text == other.u_.Text;
    return *this == other;
  }
  // A hash that agrees with SameAs.
  std::size_t IdentityHash() const {
    return kind_ == TKind::Text ? (reinterpret_cast<std::uintptr_t>(u_.Text) >> 4) * 3 : Hash();
  }

 private:
  struct TShared {
    std::atomic<int> Refs;
    std::string Text;
  };
  union TData {
    int Int;
    double Real;
    TShared* Text;
  };

  static bool SameData(const TPropValue& a, const TPropValue& b);
  void Retain() const noexcept {
    if (kind_ == TKind::Text) u_.Text->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept {
    if (kind_ == TKind::Text) ReleaseText();
  }
  void ReleaseText() noexcept;

  TKind kind_ = TKind::Empty;
  TData u_;
};

// A text value; the keywords pages repeat on every element (alignments,
// list marks, "none", "auto" and the like) come from one shared copy each
// rather than being made again.
TPropValue TextValue(std::string_view text);

}  // namespace kniga
