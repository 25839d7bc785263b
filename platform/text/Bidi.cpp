// The implicit bidirectional algorithm (see Bidi.h for what is covered).

#include "platform/text/Bidi.h"

#include <algorithm>

namespace text {

namespace {

// One row of the class table: every code point from First through Last, inclusive, has Class.
// BidiClass's binary search needs the rows sorted by First and not overlapping.
struct TRange {
  char32_t First, Last;
  TBidiClass Class;
};

// Ranges that are not L, sorted by First. Characters outside every range are
// L (letters of left-to-right scripts, CJK, symbols of the private use area).
constexpr TRange kRanges[] = {
    {0x0000, 0x0008, TBidiClass::BN},   {0x0009, 0x0009, TBidiClass::S},    {0x000A, 0x000A, TBidiClass::B},
    {0x000B, 0x000B, TBidiClass::S},    {0x000C, 0x000C, TBidiClass::WS},   {0x000D, 0x000D, TBidiClass::B},
    {0x000E, 0x001B, TBidiClass::BN},   {0x001C, 0x001E, TBidiClass::B},    {0x001F, 0x001F, TBidiClass::S},
    {0x0020, 0x0020, TBidiClass::WS},   {0x0021, 0x0022, TBidiClass::ON},   {0x0023, 0x0025, TBidiClass::ET},
    {0x0026, 0x002A, TBidiClass::ON},   {0x002B, 0x002B, TBidiClass::ES},   {0x002C, 0x002C, TBidiClass::CS},
    {0x002D, 0x002D, TBidiClass::ES},   {0x002E, 0x002F, TBidiClass::CS},   {0x0030, 0x0039, TBidiClass::EN},
    {0x003A, 0x003A, TBidiClass::CS},   {0x003B, 0x0040, TBidiClass::ON},   {0x005B, 0x0060, TBidiClass::ON},
    {0x007B, 0x007E, TBidiClass::ON},   {0x007F, 0x0084, TBidiClass::BN},   {0x0085, 0x0085, TBidiClass::B},
    {0x0086, 0x009F, TBidiClass::BN},   {0x00A0, 0x00A0, TBidiClass::CS},   {0x00A1, 0x00A1, TBidiClass::ON},
    {0x00A2, 0x00A5, TBidiClass::ET},   {0x00A6, 0x00A9, TBidiClass::ON},   {0x00AB, 0x00AC, TBidiClass::ON},
    {0x00AD, 0x00AD, TBidiClass::BN},   {0x00AE, 0x00AF, TBidiClass::ON},   {0x00B0, 0x00B1, TBidiClass::ET},
    {0x00B2, 0x00B3, TBidiClass::EN},   {0x00B4, 0x00B4, TBidiClass::ON},   {0x00B6, 0x00B8, TBidiClass::ON},
    {0x00B9, 0x00B9, TBidiClass::EN},   {0x00BB, 0x00BF, TBidiClass::ON},   {0x00D7, 0x00D7, TBidiClass::ON},
    {0x00F7, 0x00F7, TBidiClass::ON},   {0x02B9, 0x02BA, TBidiClass::ON},   {0x02C2, 0x02CF, TBidiClass::ON},
    {0x02D2, 0x02DF, TBidiClass::ON},   {0x02E5, 0x02ED, TBidiClass::ON},   {0x02EF, 0x02FF, TBidiClass::ON},
    {0x0300, 0x036F, TBidiClass::NSM},  {0x0374, 0x0375, TBidiClass::ON},   {0x037E, 0x037E, TBidiClass::ON},
    {0x0384, 0x0385, TBidiClass::ON},   {0x0387, 0x0387, TBidiClass::ON},   {0x03F6, 0x03F6, TBidiClass::ON},
    {0x0483, 0x0489, TBidiClass::NSM},  {0x058A, 0x058A, TBidiClass::ON},   {0x058D, 0x058F, TBidiClass::ON},
    {0x0590, 0x0590, TBidiClass::R},    {0x0591, 0x05BD, TBidiClass::NSM},  {0x05BE, 0x05BE, TBidiClass::R},
    {0x05BF, 0x05BF, TBidiClass::NSM},  {0x05C0, 0x05C0, TBidiClass::R},    {0x05C1, 0x05C2, TBidiClass::NSM},
    {0x05C3, 0x05C3, TBidiClass::R},    {0x05C4, 0x05C5, TBidiClass::NSM},  {0x05C6, 0x05C6, TBidiClass::R},
    {0x05C7, 0x05C7, TBidiClass::NSM},  {0x05C8, 0x05FF, TBidiClass::R},    {0x0600, 0x0605, TBidiClass::AN},
    {0x0606, 0x0607, TBidiClass::ON},   {0x0608, 0x0608, TBidiClass::AL},   {0x0609, 0x060A, TBidiClass::ET},
    {0x060B, 0x060B, TBidiClass::AL},   {0x060C, 0x060C, TBidiClass::CS},   {0x060D, 0x060D, TBidiClass::AL},
    {0x060E, 0x060F, TBidiClass::ON},   {0x0610, 0x061A, TBidiClass::NSM},  {0x061B, 0x064A, TBidiClass::AL},
    {0x064B, 0x065F, TBidiClass::NSM},  {0x0660, 0x0669, TBidiClass::AN},   {0x066A, 0x066A, TBidiClass::ET},
    {0x066B, 0x066C, TBidiClass::AN},   {0x066D, 0x066F, TBidiClass::AL},   {0x0670, 0x0670, TBidiClass::NSM},
    {0x0671, 0x06D5, TBidiClass::AL},   {0x06D6, 0x06DC, TBidiClass::NSM},  {0x06DD, 0x06DD, TBidiClass::AN},
    {0x06DE, 0x06DE, TBidiClass::ON},   {0x06DF, 0x06E4, TBidiClass::NSM},  {0x06E5, 0x06E6, TBidiClass::AL},
    {0x06E7, 0x06E8, TBidiClass::NSM},  {0x06E9, 0x06E9, TBidiClass::ON},   {0x06EA, 0x06ED, TBidiClass::NSM},
    {0x06EE, 0x06EF, TBidiClass::AL},   {0x06F0, 0x06F9, TBidiClass::EN},   {0x06FA, 0x0710, TBidiClass::AL},
    {0x0711, 0x0711, TBidiClass::NSM},  {0x0712, 0x072F, TBidiClass::AL},   {0x0730, 0x074A, TBidiClass::NSM},
    {0x074B, 0x07A5, TBidiClass::AL},   {0x07A6, 0x07B0, TBidiClass::NSM},  {0x07B1, 0x07BF, TBidiClass::AL},
    {0x07C0, 0x07EA, TBidiClass::R},    {0x07EB, 0x07F3, TBidiClass::NSM},  {0x07F4, 0x07F5, TBidiClass::R},
    {0x07F6, 0x07F9, TBidiClass::ON},   {0x07FA, 0x0815, TBidiClass::R},    {0x0816, 0x082D, TBidiClass::NSM},
    {0x082E, 0x0858, TBidiClass::R},    {0x0859, 0x085B, TBidiClass::NSM},  {0x085C, 0x085F, TBidiClass::R},
    {0x0860, 0x08D2, TBidiClass::AL},   {0x08D3, 0x08FF, TBidiClass::NSM},  {0x0900, 0x0902, TBidiClass::NSM},
    {0x093A, 0x093A, TBidiClass::NSM},  {0x093C, 0x093C, TBidiClass::NSM},  {0x0941, 0x0948, TBidiClass::NSM},
    {0x094D, 0x094D, TBidiClass::NSM},  {0x0951, 0x0957, TBidiClass::NSM},  {0x0962, 0x0963, TBidiClass::NSM},
    {0x0E31, 0x0E31, TBidiClass::NSM},  {0x0E34, 0x0E3A, TBidiClass::NSM},  {0x0E3F, 0x0E3F, TBidiClass::ET},
    {0x0E47, 0x0E4E, TBidiClass::NSM},  {0x1680, 0x1680, TBidiClass::WS},   {0x1AB0, 0x1AFF, TBidiClass::NSM},
    {0x1DC0, 0x1DFF, TBidiClass::NSM},  {0x2000, 0x200A, TBidiClass::WS},   {0x200B, 0x200D, TBidiClass::BN},
    {0x200E, 0x200E, TBidiClass::L},    {0x200F, 0x200F, TBidiClass::R},    {0x2010, 0x2027, TBidiClass::ON},
    {0x2028, 0x2028, TBidiClass::WS},   {0x2029, 0x2029, TBidiClass::B},    {0x202A, 0x202E, TBidiClass::BN},
    {0x202F, 0x202F, TBidiClass::CS},   {0x2030, 0x2034, TBidiClass::ET},   {0x2035, 0x2043, TBidiClass::ON},
    {0x2044, 0x2044, TBidiClass::CS},   {0x2045, 0x205E, TBidiClass::ON},   {0x205F, 0x205F, TBidiClass::WS},
    {0x2060, 0x206F, TBidiClass::BN},   {0x2070, 0x2070, TBidiClass::EN},   {0x2074, 0x2079, TBidiClass::EN},
    {0x207A, 0x207B, TBidiClass::ES},   {0x207C, 0x207E, TBidiClass::ON},   {0x2080, 0x2089, TBidiClass::EN},
    {0x208A, 0x208B, TBidiClass::ES},   {0x208C, 0x208E, TBidiClass::ON},   {0x20A0, 0x20CF, TBidiClass::ET},
    {0x20D0, 0x20F0, TBidiClass::NSM},  {0x2100, 0x2101, TBidiClass::ON},   {0x2103, 0x2106, TBidiClass::ON},
    {0x2108, 0x2109, TBidiClass::ON},   {0x2114, 0x2114, TBidiClass::ON},   {0x2116, 0x2118, TBidiClass::ON},
    {0x211E, 0x2123, TBidiClass::ON},   {0x2125, 0x2125, TBidiClass::ON},   {0x2127, 0x2127, TBidiClass::ON},
    {0x2129, 0x2129, TBidiClass::ON},   {0x212E, 0x212E, TBidiClass::ET},   {0x213A, 0x213B, TBidiClass::ON},
    {0x2140, 0x2144, TBidiClass::ON},   {0x214A, 0x214D, TBidiClass::ON},   {0x2150, 0x215F, TBidiClass::ON},
    {0x2189, 0x218B, TBidiClass::ON},   {0x2190, 0x2211, TBidiClass::ON},   {0x2212, 0x2212, TBidiClass::ES},
    {0x2213, 0x2213, TBidiClass::ET},   {0x2214, 0x2335, TBidiClass::ON},   {0x237B, 0x2394, TBidiClass::ON},
    {0x2396, 0x2426, TBidiClass::ON},   {0x2440, 0x244A, TBidiClass::ON},   {0x2460, 0x2487, TBidiClass::ON},
    {0x2488, 0x249B, TBidiClass::EN},   {0x24EA, 0x26AB, TBidiClass::ON},   {0x26AD, 0x27FF, TBidiClass::ON},
    {0x2900, 0x2B73, TBidiClass::ON},   {0x2B76, 0x2BFF, TBidiClass::ON},   {0x2CE5, 0x2CEA, TBidiClass::ON},
    {0x2CEF, 0x2CF1, TBidiClass::NSM},  {0x2CF9, 0x2CFF, TBidiClass::ON},   {0x2DE0, 0x2DFF, TBidiClass::NSM},
    {0x2E00, 0x2E5D, TBidiClass::ON},   {0x2E80, 0x2FFB, TBidiClass::ON},   {0x3000, 0x3000, TBidiClass::WS},
    {0x3001, 0x3004, TBidiClass::ON},   {0x3008, 0x3020, TBidiClass::ON},   {0x302A, 0x302D, TBidiClass::NSM},
    {0x3030, 0x3030, TBidiClass::ON},   {0x3036, 0x3037, TBidiClass::ON},   {0x303D, 0x303F, TBidiClass::ON},
    {0x3099, 0x309A, TBidiClass::NSM},  {0x309B, 0x309C, TBidiClass::ON},   {0x30A0, 0x30A0, TBidiClass::ON},
    {0x30FB, 0x30FB, TBidiClass::ON},   {0xA490, 0xA4C6, TBidiClass::ON},   {0xA60D, 0xA60F, TBidiClass::ON},
    {0xA66F, 0xA672, TBidiClass::NSM},  {0xA674, 0xA67D, TBidiClass::NSM},  {0xA69E, 0xA69F, TBidiClass::NSM},
    {0xA6F0, 0xA6F1, TBidiClass::NSM},  {0xA700, 0xA721, TBidiClass::ON},   {0xA788, 0xA788, TBidiClass::ON},
    {0xD800, 0xDFFF, TBidiClass::L},    {0xFB1D, 0xFB1D, TBidiClass::R},    {0xFB1E, 0xFB1E, TBidiClass::NSM},
    {0xFB1F, 0xFB28, TBidiClass::R},    {0xFB29, 0xFB29, TBidiClass::ES},   {0xFB2A, 0xFB4F, TBidiClass::R},
    {0xFB50, 0xFD3D, TBidiClass::AL},   {0xFD3E, 0xFD4F, TBidiClass::ON},   {0xFD50, 0xFDCF, TBidiClass::AL},
    {0xFDF0, 0xFDFC, TBidiClass::AL},   {0xFDFD, 0xFDFF, TBidiClass::ON},   {0xFE00, 0xFE0F, TBidiClass::NSM},
    {0xFE10, 0xFE19, TBidiClass::ON},   {0xFE20, 0xFE2F, TBidiClass::NSM},  {0xFE30, 0xFE4F, TBidiClass::ON},
    {0xFE50, 0xFE50, TBidiClass::CS},   {0xFE51, 0xFE51, TBidiClass::ON},   {0xFE52, 0xFE52, TBidiClass::CS},
    {0xFE54, 0xFE54, TBidiClass::ON},   {0xFE55, 0xFE55, TBidiClass::CS},   {0xFE56, 0xFE5E, TBidiClass::ON},
    {0xFE5F, 0xFE5F, TBidiClass::ET},   {0xFE60, 0xFE61, TBidiClass::ON},   {0xFE62, 0xFE63, TBidiClass::ES},
    {0xFE64, 0xFE66, TBidiClass::ON},   {0xFE68, 0xFE68, TBidiClass::ON},   {0xFE69, 0xFE6A, TBidiClass::ET},
    {0xFE6B, 0xFE6B, TBidiClass::ON},   {0xFE70, 0xFEFE, TBidiClass::AL},   {0xFEFF, 0xFEFF, TBidiClass::BN},
    {0xFF01, 0xFF02, TBidiClass::ON},   {0xFF03, 0xFF05, TBidiClass::ET},   {0xFF06, 0xFF0A, TBidiClass::ON},
    {0xFF0B, 0xFF0B, TBidiClass::ES},   {0xFF0C, 0xFF0C, TBidiClass::CS},   {0xFF0D, 0xFF0D, TBidiClass::ES},
    {0xFF0E, 0xFF0F, TBidiClass::CS},   {0xFF10, 0xFF19, TBidiClass::EN},   {0xFF1A, 0xFF1A, TBidiClass::CS},
    {0xFF1B, 0xFF20, TBidiClass::ON},   {0xFF3B, 0xFF40, TBidiClass::ON},   {0xFF5B, 0xFF65, TBidiClass::ON},
    {0xFFE0, 0xFFE1, TBidiClass::ET},   {0xFFE2, 0xFFE4, TBidiClass::ON},   {0xFFE5, 0xFFE6, TBidiClass::ET},
    {0xFFE8, 0xFFEE, TBidiClass::ON},   {0xFFF9, 0xFFFD, TBidiClass::ON},   {0x10800, 0x10FFF, TBidiClass::R},
    {0x1D167, 0x1D169, TBidiClass::NSM}, {0x1D17B, 0x1D182, TBidiClass::NSM}, {0x1E800, 0x1EDFF, TBidiClass::R},
    {0x1EE00, 0x1EEFF, TBidiClass::AL}, {0x1EF00, 0x1EFFF, TBidiClass::R},  {0x1F000, 0x1F0FF, TBidiClass::ON},
    {0x1F300, 0x1FAFF, TBidiClass::ON}, {0xE0001, 0xE007F, TBidiClass::BN}, {0xE0100, 0xE01EF, TBidiClass::NSM},
};

// Decodes the code point starting at i; Len receives its length in units.
char32_t CodePointAt(std::u16string_view s, size_t i, size_t& Len) {
  // A high surrogate followed by a low one decodes as a pair. Any other unit, including an
  // unpaired surrogate, is returned as itself with Len 1, and the table places unpaired surrogates
  // in an L range.
  const char16_t c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    Len = 2;
    // Example: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
  }
  Len = 1;
  return c;
}

// Used by N1/N2: after the weak rules, R, EN and AN all count as right-to-left context for
// neutrals.
bool IsStrongOrNumberR(TBidiClass t) {
  return t == TBidiClass::R || t == TBidiClass::AL || t == TBidiClass::EN || t == TBidiClass::AN;
}

// B and S count as neutrals here, so N1/N2 fill them; the L1 pass later sets them back to the base
// level.
bool IsNeutral(TBidiClass t) {
  return t == TBidiClass::B || t == TBidiClass::S || t == TBidiClass::WS || t == TBidiClass::ON ||
         t == TBidiClass::BN;
}

}  // namespace

TBidiClass BidiClass(char32_t C) {
  // Most text is ASCII letters: answer those without a search.
  if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')) return TBidiClass::L;
  const TRange* end = std::end(kRanges);
  // upper_bound finds the first row whose First is above C, so the row before it is the only one
  // that can hold C. Example: 0x00AA lands after the row 0x00A6..0x00A9 and, being above its Last,
  // is L.
  const TRange* it = std::upper_bound(std::begin(kRanges), end, C,
                                      [](char32_t v, const TRange& r) { return v < r.First; });
  if (it == std::begin(kRanges)) return TBidiClass::L;
  --it;
  return C <= it->Last ? it->Class : TBidiClass::L;
}

// Returns true for an RTL base. Otherwise it returns true only when some character is R or AL, or
// a BMP character is AN.
bool NeedsBidi(std::u16string_view Text, bool RTLBase) {
  if (RTLBase) return true;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    // No unit below 0x0590 is R, AL or AN in the table, so these units are skipped without a
    // search.
    if (c < 0x0590) continue;
    // A high surrogate is decoded with its partner, so a supplementary character is classed as a
    // whole, and i then skips the low half. An unpaired low surrogate takes the BMP path below.
    if (c >= 0xD800 && c <= 0xDBFF) {
      size_t len;
      const TBidiClass t = BidiClass(CodePointAt(Text, i, len));
      if (t == TBidiClass::R || t == TBidiClass::AL) return true;
      i += len - 1;
      continue;
    }
    const TBidiClass t = BidiClass(c);
    if (t == TBidiClass::R || t == TBidiClass::AL || t == TBidiClass::AN) return true;
  }
  return false;
}

// Resolves one paragraph at a single embedding level into one level per code unit. It classes each
// code point, then applies weak rules W1 to W7, neutral rules N1/N2, implicit levels I1/I2 and the
// L1 reset. Levels reach at most 2: 0, 1 or 2 for an LTR base, 1 or 2 for an RTL one.
void ResolveBidiLevels(std::u16string_view Text, bool RTLBase, std::vector<uint8_t>& Levels) {
  const size_t n = Text.size();
  const uint8_t base = RTLBase ? 1 : 0;
  // Levels always gets Text.size() entries, so empty text leaves it empty and callers can index it
  // per unit.
  Levels.assign(n, base);
  if (n == 0) return;

  // Types per code point; Start maps code points back to code units.
  std::vector<TBidiClass> orig, t;
  std::vector<uint32_t> start;
  orig.reserve(n);
  start.reserve(n);
  // One entry per code point: a surrogate pair adds one class, and start records the pair's first
  // unit, so the rules never see the halves separately.
  for (size_t i = 0; i < n;) {
    size_t len;
    orig.push_back(BidiClass(CodePointAt(Text, i, len)));
    start.push_back(uint32_t(i));
    i += len;
  }
  // orig keeps the table classes for the L1 pass, which must see the original white space and
  // separators; t is rewritten by each rule.
  t = orig;
  const size_t m = t.size();
  // sos is the strong type assumed at both ends of the text: R for an RTL base, L otherwise.
  const TBidiClass sos = RTLBase ? TBidiClass::R : TBidiClass::L;

  // Boundary neutrals take the type of what they follow, so that they do not
  // separate what the rules look at (X9 removes them; this is the same for
  // the rules below).
  // W1: NSM takes the type of the previous character (sos at the start).
  TBidiClass prev = sos;
  // Example: R NSM NSM becomes R R R, and a leading NSM becomes sos. BN is carried the same way.
  for (size_t i = 0; i < m; ++i) {
    if (t[i] == TBidiClass::NSM || t[i] == TBidiClass::BN) {
      t[i] = prev;
    } else {
      prev = t[i];
    }
  }
  // W2: EN after AL (searching back to the last strong type) becomes AN.
  // W3: AL becomes R.
  TBidiClass lastStrong = sos;
  // W2 must run before the AL-to-R pass below, because it needs AL still present: in AL EN the EN
  // becomes AN, while in R EN it stays EN.
  for (size_t i = 0; i < m; ++i) {
    const TBidiClass c = t[i];
    if (c == TBidiClass::L || c == TBidiClass::R || c == TBidiClass::AL) lastStrong = c;
    if (c == TBidiClass::EN && lastStrong == TBidiClass::AL) t[i] = TBidiClass::AN;
  }
  for (auto& c : t)
    if (c == TBidiClass::AL) c = TBidiClass::R;
  // W4: a single ES between two EN becomes EN; a single CS between two
  // numbers of the same type becomes that type.
  for (size_t i = 1; i + 1 < m; ++i) {
    // Example: EN ES EN ES EN, as in "1+2+3", turns both ES into EN.
    if (t[i] == TBidiClass::ES && t[i - 1] == TBidiClass::EN && t[i + 1] == TBidiClass::EN) {
      t[i] = TBidiClass::EN;
    } else if (t[i] == TBidiClass::CS && t[i - 1] == t[i + 1] &&
               (t[i - 1] == TBidiClass::EN || t[i - 1] == TBidiClass::AN)) {
      t[i] = t[i - 1];
    }
  }
  // W5: a sequence of ET next to EN becomes EN.
  for (size_t i = 0; i < m;) {
    // Example: ET ET EN, as in "$$1", becomes EN EN EN; an ET run touching no EN is left for W6.
    if (t[i] != TBidiClass::ET) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < m && t[j] == TBidiClass::ET) ++j;
    const bool touches = (i > 0 && t[i - 1] == TBidiClass::EN) || (j < m && t[j] == TBidiClass::EN);
    if (touches)
      for (size_t k = i; k < j; ++k) t[k] = TBidiClass::EN;
    i = j;
  }
  // W6: the remaining separators and terminators become ON.
  for (auto& c : t)
    if (c == TBidiClass::ES || c == TBidiClass::ET || c == TBidiClass::CS) c = TBidiClass::ON;
  // W7: EN after L (or an L start) becomes L.
  lastStrong = sos;
  // After W3 no AL remains, so only L and R are tracked. In L ON EN the EN becomes L, while with
  // an RTL start and no L before it an EN stays EN.
  for (size_t i = 0; i < m; ++i) {
    if (t[i] == TBidiClass::L || t[i] == TBidiClass::R) lastStrong = t[i];
    if (t[i] == TBidiClass::EN && lastStrong == TBidiClass::L) t[i] = TBidiClass::L;
  }
  // N1/N2: a sequence of neutrals takes the direction of the strong types on
  // both sides when they agree (numbers count as R), else the embedding
  // direction.
  for (size_t i = 0; i < m;) {
    // Examples with an LTR base: R WS R fills the WS with R. L WS R fills it with L, the base
    // direction. R WS EN fills it with R, because numbers count as R.
    if (!IsNeutral(t[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < m && IsNeutral(t[j])) ++j;
    // The neighbours are never neutral, since the run is maximal; at either end of the text sos
    // takes their place.
    const TBidiClass before = i == 0 ? sos : (IsStrongOrNumberR(t[i - 1]) ? TBidiClass::R : TBidiClass::L);
    const TBidiClass after = j == m ? sos : (IsStrongOrNumberR(t[j]) ? TBidiClass::R : TBidiClass::L);
    const TBidiClass fill = before == after ? before : sos;
    for (size_t k = i; k < j; ++k) t[k] = fill;
    i = j;
  }
  // I1/I2 and L1 (trailing white space and white space before segment
  // separators return to the base level).
  std::vector<uint8_t> cpLevel(m);
  // I1/I2 from a single base: with base 0, R gets 1 and EN or AN gets 2; with base 1, L, EN and AN
  // get 2 and R stays at 1.
  for (size_t i = 0; i < m; ++i) {
    uint8_t lv = base;
    const TBidiClass c = t[i];
    if (base == 0) {
      if (c == TBidiClass::R) lv = 1;
      else if (c == TBidiClass::AN || c == TBidiClass::EN) lv = 2;
    } else {
      if (c == TBidiClass::L || c == TBidiClass::EN || c == TBidiClass::AN) lv = 2;
    }
    cpLevel[i] = lv;
  }
  bool trailing = true;
  // Walks back from the end using the original classes. S and B always get the base level. WS and
  // BN get it too when only such characters lie between them and the end or the next S or B. In
  // "ab  " both spaces return to base; in "a b" the space keeps its resolved level.
  for (size_t i = m; i-- > 0;) {
    const TBidiClass o = orig[i];
    if (o == TBidiClass::S || o == TBidiClass::B) {
      cpLevel[i] = base;
      trailing = true;
    } else if (trailing && (o == TBidiClass::WS || o == TBidiClass::BN)) {
      cpLevel[i] = base;
    } else {
      trailing = false;
    }
  }
  // Copies each code point's level to all its code units, so both halves of a surrogate pair get
  // the same level.
  for (size_t i = 0; i < m; ++i) {
    const size_t end = i + 1 < m ? start[i + 1] : n;
    for (size_t u = start[i]; u < end; ++u) Levels[u] = cpLevel[i];
  }
}

// Takes one level per run in logical order and writes into Order the logical index of each run in
// visual order. Example: levels [0, 1, 1, 2] give hi 2 and lowOdd 1. Level 2 reverses only run 3,
// level 1 reverses positions 1 to 3, and Order ends as [0, 3, 2, 1].
void ReorderRuns(const std::vector<uint8_t>& RunLevels, std::vector<int>& Order) {
  const int n = int(RunLevels.size());
  Order.resize(size_t(n));
  for (int i = 0; i < n; ++i) Order[size_t(i)] = i;
  if (n < 2) return;
  uint8_t hi = 0, lowOdd = 255;
  for (uint8_t l : RunLevels) {
    hi = std::max(hi, l);
    if (l & 1) lowOdd = std::min(lowOdd, l);
  }
  // Without any odd level, the identity order is kept.
  if (lowOdd == 255) return;
  // From the highest level down to the lowest odd one, reverse every maximal
  // sequence of runs at that level or higher.
  for (int lv = hi; lv >= lowOdd; --lv) {
    // lv is an int counting down to lowOdd, which is at least 1. Each pass reverses maximal
    // stretches of the current Order whose levels are at or above lv.
    for (int i = 0; i < n;) {
      if (RunLevels[size_t(Order[size_t(i)])] < lv) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && RunLevels[size_t(Order[size_t(j)])] >= lv) ++j;
      std::reverse(Order.begin() + i, Order.begin() + j);
      i = j;
    }
  }
}

}  // namespace text
