#pragma once
// Bidirectional text: the implicit part of the Unicode bidirectional
// algorithm for one paragraph with a given base direction.
//
// What is covered: character types of the common scripts (Latin, Greek,
// Cyrillic, Hebrew, Arabic and their digits, CJK, punctuation), the weak
// type rules W1-W7, the neutral rules N1-N2, the implicit levels I1-I2,
// trailing white space to the base level (L1) and run reordering (L2).
// Not covered: explicit embeddings, overrides and isolates (their control
// characters are treated as neutral), and paragraph direction detection --
// the direction is the caller's (DT_RTLREADING), as on the platform.
// Mirrored brackets (L4) are done by the shaper in right-to-left runs.
//
// Cost: a quick scan decides whether a line needs the algorithm at all;
// left-to-right text without right-to-left characters skips it.

#include <cstdint>
#include <string_view>
#include <vector>

namespace text {

enum class TBidiClass : uint8_t { L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS, ON };

TBidiClass BidiClass(char32_t C);

// False when every code unit would get level 0: a left-to-right base and no
// right-to-left or Arabic-number characters.
bool NeedsBidi(std::u16string_view Text, bool RTLBase);

// The resolved embedding level of every UTF-16 code unit of one line (both
// halves of a surrogate pair get the same level).
void ResolveBidiLevels(std::u16string_view Text, bool RTLBase, std::vector<uint8_t>& Levels);

// L2: Order receives the visual order (left to right) of runs whose levels
// are given in logical order.
void ReorderRuns(const std::vector<uint8_t>& RunLevels, std::vector<int>& Order);

}  // namespace text
