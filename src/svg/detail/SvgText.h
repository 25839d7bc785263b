#pragma once
// Small text helpers shared by the SVG engine's source files. All of them
// work on UTF-8 bytes and treat only ASCII specially: the document syntax is
// ASCII, and bytes of multi-byte characters (>= 0x80) are ordinary
// non-blank characters everywhere, as UTF-16 units above 32 would be.

#include <string>
#include <string_view>

namespace riduze::svgdetail {

// Blanks in the loose sense used by trimming and by the scanner: every
// character with a code of 32 or less.
constexpr bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }
constexpr bool IsDigit(char C) { return C >= '0' && C <= '9'; }
constexpr bool IsAlpha(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
constexpr char ToLower(char C) { return (C >= 'A' && C <= 'Z') ? char(C + 32) : C; }

inline std::string_view Trim(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && IsBlank(S[B])) ++B;
  while (E > B && IsBlank(S[E - 1])) --E;
  return S.substr(B, E - B);
}

inline std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = ToLower(C);
  return R;
}

inline std::string TrimLower(std::string_view S) { return Lower(Trim(S)); }

inline bool IEquals(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (ToLower(A[I]) != ToLower(B[I])) return false;
  return true;
}

inline bool StartsWith(std::string_view S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && S.substr(0, Prefix.size()) == Prefix;
}

inline bool EndsWith(std::string_view S, std::string_view Suffix) {
  return S.size() >= Suffix.size() && S.substr(S.size() - Suffix.size()) == Suffix;
}

// Every occurrence of From replaced by To (From not empty).
inline std::string ReplaceAll(std::string_view S, std::string_view From, std::string_view To) {
  std::string R;
  R.reserve(S.size());
  size_t P = 0;
  for (;;) {
    const size_t Q = S.find(From, P);
    if (Q == std::string_view::npos) break;
    R.append(S.substr(P, Q - P));
    R.append(To);
    P = Q + From.size();
  }
  R.append(S.substr(P));
  return R;
}

// Calls F(part) for every part of S split at Sep (empty parts included,
// a trailing separator yields a last empty part).
template <class Fn>
void SplitEach(std::string_view S, char Sep, Fn&& F) {
  size_t P = 0;
  for (;;) {
    const size_t Q = S.find(Sep, P);
    if (Q == std::string_view::npos) {
      F(S.substr(P));
      return;
    }
    F(S.substr(P, Q - P));
    P = Q + 1;
  }
}

}  // namespace riduze::svgdetail
