// DrawText layout and painting (the rules are in DrawText.h).
//
// Layout works paragraph by paragraph (text between hard line breaks):
// prefixes are processed, the paragraph is shaped once to learn the advance
// of every code unit, lines are cut from those advances, and each line is
// then shaped on its own (bidirectional reordering is per line). Shaping
// results are cached, so a caption drawn again costs hash lookups and glyph
// blits only. The layouter's buffers are reused between calls.

#include "platform/text/DrawText.h"

#include <algorithm>

#include "platform/text/detail/Engine.h"
#include "platform/text/detail/Render.h"

namespace text {

using namespace detail;

namespace {

constexpr std::u16string_view kEllipsis = u"...";

struct TSegment {
  std::shared_ptr<const TShapedRun> Run;
  int32_t X = 0;       // from the line's left edge
  uint32_t Start = 0;  // first code unit of the segment in the line's text
};

struct TLine {
  String Text;
  int64_t X = 0;
  int64_t Y = 0;
  int32_t Width = 0;
  int32_t Prefix = -1;
  std::vector<TSegment> Segments;
};

bool IsWideBreakable(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0xD840 && c <= 0xD87F);
}

// Characters that must not start a line (closing punctuation) or end one
// (opening punctuation) when breaking between ideographs.
bool IsNoStart(char16_t c) {
  return std::u16string_view(u"，。、）」』】》〉！？：；．,.!?:;)]}%’”ー々ゝゞぁぃぅぇぉっゃゅょァィゥェォッャュョ")
             .find(c) != std::u16string_view::npos;
}
bool IsNoEnd(char16_t c) { return std::u16string_view(u"（「『【《〈([{‘“").find(c) != std::u16string_view::npos; }

// Receives the lines as they are laid out (one line object, reused).
class TLineSink {
 public:
  virtual void Line(const TLine& L) = 0;

 protected:
  ~TLineSink() = default;
};

class TLayouter {
 public:
  // Lays Text out, handing each line to Sink; returns the text height as
  // DrawText returns it and, with DT_CALCRECT, sets CalcRect's right and bottom.
  // One layouter serves every call (under the text lock), so that its
  // buffers keep their storage.
  int32_t Run(TFontInstance& Font, uint32_t Format, const TRect& Rect, std::u16string_view Text, TLineSink& Sink,
              TRect& CalcRect);

 private:
  int64_t NextTab(int64_t x) const { return (x / FTabWidth + 1) * FTabWidth; }
  bool ExpandTabs() const { return (FFormat & DT_EXPANDTABS) != 0; }
  bool RTL() const { return (FFormat & DT_RTLREADING) != 0; }
  // Width of a line with tabs expanded; Segs (when given) receives its pieces.
  int32_t Measure(std::u16string_view s, std::vector<TSegment>* Segs);
  // Cumulative widths of the first k units, k = 0..n, with tabs expanded.
  void PrefixWidths(std::u16string_view s, const TShapedRun& Run, std::vector<int64_t>& Cum) const;
  void ProcessPrefixes(std::u16string_view Raw);
  bool SoftBreakBefore(size_t q) const;
  // "text..." that fits (or the shortest possible); returns the new prefix.
  int32_t EndEllipsis(String& s, int32_t Prefix);
  // "start...\tail" that fits; returns false when even an empty start is too wide.
  bool PathEllipsis(String& s, int32_t& Prefix);
  void EmitLine(size_t s, size_t e, bool Forced, bool EndsParagraph, bool OverflowWord);

  TFontInstance* FFont = nullptr;  // valid during Run
  uint32_t FFormat = 0;
  TRect FRect;
  int64_t FAvail = 0;
  int64_t FTabWidth = 1;
  int64_t FY = 0;
  int32_t FMaxWidth = 0;
  // The current paragraph, after prefix processing.
  String FPara;
  std::vector<int32_t> FPrefixes;  // units of FPara drawn underlined
  std::shared_ptr<const TShapedRun> FParaRun;
  TLineSink* FSink = nullptr;
  TLine FLine;
  // Scratch.
  String FWork;
  std::vector<int64_t> FCum;
};

// With DT_TABSTOP, bits 8-15 are the tab size and no flags.
uint32_t EffectiveFormat(uint32_t Format) { return (Format & DT_TABSTOP) ? Format & ~uint32_t(0xFF00) : Format; }


int32_t TLayouter::Measure(std::u16string_view s, std::vector<TSegment>* Segs) {
  if (Segs != nullptr) Segs->clear();
  if (!ExpandTabs() || s.find(u'\t') == std::u16string_view::npos) {
    auto run = Shape(*FFont, s, RTL());
    const int32_t w = run->Width;
    if (Segs != nullptr) Segs->push_back({std::move(run), 0, 0});
    return w;
  }
  int64_t x = 0;
  size_t start = 0;
  for (;;) {
    const size_t tab = s.find(u'\t', start);
    const size_t end = tab == std::u16string_view::npos ? s.size() : tab;
    auto run = Shape(*FFont, s.substr(start, end - start), RTL());
    const int32_t w = run->Width;
    if (Segs != nullptr) Segs->push_back({std::move(run), Clamp32(x), uint32_t(start)});
    x += w;
    if (tab == std::u16string_view::npos) break;
    x = NextTab(x);
    start = tab + 1;
  }
  return Clamp32(x);
}

void TLayouter::PrefixWidths(std::u16string_view s, const TShapedRun& Run, std::vector<int64_t>& Cum) const {
  Cum.resize(s.size() + 1);
  int64_t x = 0;
  Cum[0] = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\t' && ExpandTabs()) x = NextTab(x);
    else x += i < Run.UnitAdvance.size() ? Run.UnitAdvance[i] : 0;
    Cum[i + 1] = x;
  }
}

void TLayouter::ProcessPrefixes(std::u16string_view Raw) {
  FPara.clear();
  FPrefixes.clear();
  if ((FFormat & DT_NOPREFIX) || Raw.find(u'&') == std::u16string_view::npos) {
    FPara.assign(Raw);
    return;
  }
  for (size_t i = 0; i < Raw.size(); ++i) {
    if (Raw[i] == u'&' && i + 1 < Raw.size()) {
      ++i;
      if (Raw[i] != u'&') FPrefixes.push_back(int32_t(FPara.size()));
    }
    FPara.push_back(Raw[i]);
  }
}

bool TLayouter::SoftBreakBefore(size_t q) const {
  if (FFormat & DT_NOFULLWIDTHCHARBREAK) return false;
  if (q == 0 || q >= FPara.size()) return false;
  const char16_t a = FPara[q - 1], b = FPara[q];
  if (b >= 0xDC00 && b <= 0xDFFF) return false;  // inside a surrogate pair
  if (!IsWideBreakable(a) && !IsWideBreakable(b) && !(a >= 0xDC00 && a <= 0xDFFF && q >= 2 && IsWideBreakable(FPara[q - 2])))
    return false;
  if (IsNoStart(b) || IsNoEnd(a)) return false;
  if (b == u' ' || a == u' ') return false;  // spaces are breaks of their own
  return FParaRun == nullptr || q >= FParaRun->ClusterStart.size() || FParaRun->ClusterStart[q];
}

int32_t TLayouter::EndEllipsis(String& s, int32_t Prefix) {
  auto run = Shape(*FFont, s, RTL());
  PrefixWidths(s, *run, FCum);
  const int64_t wEll = Shape(*FFont, kEllipsis, RTL())->Width;
  auto boundary = [&](size_t k) { return k == 0 || k == s.size() || run->ClusterStart[k]; };
  size_t k = s.size();
  while (k > 0 && (!boundary(k) || FCum[k] + wEll > FAvail)) --k;
  // The estimate ignores kerning next to the cut: check the real string.
  for (int guard = 0; guard < 64; ++guard) {
    FWork.assign(s, 0, k);
    FWork.append(kEllipsis);
    if (k == 0 || Measure(FWork, nullptr) <= FAvail) break;
    do --k;
    while (k > 0 && !boundary(k));
  }
  s = FWork;
  return Prefix >= 0 && size_t(Prefix) < k ? Prefix : -1;
}

bool TLayouter::PathEllipsis(String& s, int32_t& Prefix) {
  const size_t slashPos = s.find_last_of(u"\\/");
  const size_t slash = slashPos == String::npos ? s.size() : slashPos;
  auto run = Shape(*FFont, s, RTL());
  PrefixWidths(s, *run, FCum);
  const String tail = s.substr(slash);
  const int64_t wFixed = int64_t(Shape(*FFont, kEllipsis, RTL())->Width) + Measure(tail, nullptr);
  auto boundary = [&](size_t k) { return k == 0 || k == s.size() || run->ClusterStart[k]; };
  size_t k = slash;
  while (k > 0 && (!boundary(k) || FCum[k] + wFixed > FAvail)) --k;
  bool fits = false;
  for (int guard = 0; guard < 64; ++guard) {
    FWork.assign(s, 0, k);
    FWork.append(kEllipsis);
    FWork.append(tail);
    fits = Measure(FWork, nullptr) <= FAvail;
    if (fits || k == 0) break;
    do --k;
    while (k > 0 && !boundary(k));
  }
  if (Prefix >= 0) {
    if (size_t(Prefix) < k) {
    } else if (size_t(Prefix) >= slash) {
      Prefix = int32_t(size_t(Prefix) - slash + k + kEllipsis.size());
    } else {
      Prefix = -1;
    }
  }
  s = FWork;
  return fits;
}

void TLayouter::EmitLine(size_t s, size_t e, bool Forced, bool EndsParagraph, bool OverflowWord) {
  TLine& line = FLine;
  line.Text.assign(FPara, s, e - s);
  line.Prefix = -1;
  for (int32_t p : FPrefixes)
    if (size_t(p) >= s && size_t(p) < e) line.Prefix = int32_t(size_t(p) - s);

  const uint32_t ellipses = FFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  const bool endOrWord = (FFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
  int32_t width = Measure(line.Text, &line.Segments);
  bool changed = false;
  if (Forced && endOrWord) {
    // Text goes on below the rectangle: this line says so.
    line.Prefix = EndEllipsis(line.Text, line.Prefix);
    changed = true;
  } else if (ellipses != 0 && width > FAvail && (EndsParagraph || (OverflowWord && (FFormat & DT_WORD_ELLIPSIS)))) {
    bool fits = false;
    if ((FFormat & DT_PATH_ELLIPSIS) && !OverflowWord) fits = PathEllipsis(line.Text, line.Prefix);
    if (!fits && endOrWord) line.Prefix = EndEllipsis(line.Text, line.Prefix);
    changed = true;
  }
  if (changed) width = Measure(line.Text, &line.Segments);

  line.Width = width;
  line.Y = FY;
  if (FFormat & DT_CENTER) line.X = (int64_t(FRect.Left) + FRect.Right - width) / 2;
  else if (FFormat & DT_RIGHT) line.X = int64_t(FRect.Right) - width;
  else line.X = FRect.Left;
  FMaxWidth = std::max(FMaxWidth, width);
  FSink->Line(line);
}

int32_t TLayouter::Run(TFontInstance& Font, uint32_t Format, const TRect& Rect, std::u16string_view Text,
                       TLineSink& Sink, TRect& CalcRect) {
  FFont = &Font;
  FFormat = EffectiveFormat(Format);
  FRect = Rect;
  FAvail = int64_t(Rect.Right) - Rect.Left;
  const int32_t tabChars = (Format & DT_TABSTOP) ? int32_t((Format >> 8) & 0xFF) : 8;
  FTabWidth = std::max<int64_t>(1, int64_t(tabChars) * Font.Metrics().tmAveCharWidth);
  FSink = &Sink;
  const TTextMetric& tm = FFont->Metrics();
  const int64_t lh = int64_t(tm.tmHeight) + ((FFormat & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const bool single = (FFormat & DT_SINGLELINE) != 0;
  const bool calc = (FFormat & DT_CALCRECT) != 0;
  const bool wrap = !single && (FFormat & DT_WORDBREAK) != 0;
  const bool limited = !(FFormat & DT_NOCLIP) && !calc;
  const bool edit = (FFormat & DT_EDITCONTROL) != 0;
  const bool centreOrRight = (FFormat & (DT_CENTER | DT_RIGHT)) != 0;

  FY = FRect.Top;
  FMaxWidth = 0;
  if (single && !calc) {
    if (FFormat & DT_VCENTER) FY = FRect.Top + (int64_t(FRect.Bottom) - FRect.Top - lh) / 2;
    else if (FFormat & DT_BOTTOM) FY = int64_t(FRect.Bottom) - lh;
  }

  size_t pos = 0;
  bool last = false;
  do {
    // The next paragraph.
    size_t brk = pos;
    if (single) brk = Text.size();
    else
      while (brk < Text.size() && Text[brk] != u'\r' && Text[brk] != u'\n') ++brk;
    size_t after = brk;
    if (after < Text.size()) after += (Text[after] == u'\r' && after + 1 < Text.size() && Text[after + 1] == u'\n') ? 2 : 1;
    const bool moreParagraphs = after < Text.size();
    ProcessPrefixes(Text.substr(pos, brk - pos));
    FParaRun = wrap ? Shape(*FFont, FPara, RTL()) : nullptr;
    const size_t end = FPara.size();

    size_t s = 0;
    do {
      last = limited && (edit ? FY + 2 * lh > FRect.Bottom : FY + lh >= FRect.Bottom);
      size_t e = end, next = end;
      bool overflow = false;
      if (wrap && s < end) {
        // How many units fit, whole clusters only.
        const TShapedRun& run = *FParaRun;
        int64_t x = 0;
        size_t i = s;
        while (i < end) {
          size_t j = i + 1;
          while (j < end && !run.ClusterStart[j] && FPara[j] != u'\t') ++j;
          const int64_t nx = (FPara[i] == u'\t' && ExpandTabs()) ? NextTab(x) : x + run.UnitAdvance[i];
          if (nx > FAvail) break;
          x = nx;
          i = j;
        }
        const size_t fit = i - s;
        if (i < end) {
          const size_t p = s + fit;
          size_t q = 0;
          bool space = false;
          if (fit > 0 && FPara[p] == u' ') {
            e = p;
            next = p + 1;
          } else {
            if (fit > 0) {
              for (q = p; q > s; --q) {
                if (FPara[q - 1] == u' ') {
                  space = true;
                  break;
                }
                if (SoftBreakBefore(q)) break;
              }
            }
            if (fit > 0 && q > s) {
              if (space && !centreOrRight) {
                e = q;  // the line keeps its trailing space
                next = q + (q < end && FPara[q] == u' ' ? 1 : 0);
              } else if (space) {
                e = q - 1;
                next = q;
              } else {
                e = q;
                next = q;
              }
            } else {
              // One word wider than the line.
              overflow = true;
              if ((FFormat & DT_EDITCONTROL) && !(FFormat & DT_WORD_ELLIPSIS)) {
                e = p;
                if (e == s) {
                  e = s + 1;
                  while (e < end && !run.ClusterStart[e]) ++e;
                }
                next = e;
              } else {
                e = s;
                while (e < end && FPara[e] != u' ' && !(e > s && SoftBreakBefore(e))) ++e;
                next = e < end && FPara[e] == u' ' ? e + 1 : e;
              }
            }
          }
        }
      }
      const bool moreText = next < end || moreParagraphs;
      const bool forced = last && moreText && (FFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS));
      if (forced) e = end;
      EmitLine(s, e, forced, forced || next >= end, overflow);
      FY += lh;
      s = next;
    } while (s < end && !last);

    pos = after;
    if (!moreParagraphs) break;
  } while (!last && !single);

  if (calc) {
    CalcRect.Right = Clamp32(int64_t(CalcRect.Left) + FMaxWidth);
    CalcRect.Bottom = Clamp32(FY);
  }
  return Clamp32(FY - FRect.Top);
}

TLayouter& Layouter() {
  static TLayouter l;
  return l;
}

// Paints each line as it is laid out.
class TPainter final : public TLineSink {
 public:
  TPainter(const TPaintClip& Clip, TFontInstance& Font, uint32_t Format, TColor32 Color)
      : FClip(Clip), FFont(Font), FFormat(Format), FColor(Color) {}

  void Line(const TLine& L) override {
    const int64_t baseline = L.Y + FFont.Metrics().tmAscent;
    // Lines wholly above or below the clip cost nothing more.
    if (L.Y >= FClip.Bounds().Bottom || baseline + FFont.Metrics().tmDescent <= FClip.Bounds().Top) return;
    if (!(FFormat & DT_PREFIXONLY)) {
      for (const TSegment& seg : L.Segments) PaintRun(FClip, FFont, *seg.Run, L.X + seg.X, baseline, FColor);
      PaintDecorations(FClip, FFont, L.X, L.Width, baseline, FColor);
    }
    if (L.Prefix < 0 || (FFormat & (DT_HIDEPREFIX | DT_NOPREFIX))) return;
    for (const TSegment& seg : L.Segments) {
      const size_t segLen = seg.Run->UnitAdvance.size();
      if (size_t(L.Prefix) < seg.Start || size_t(L.Prefix) >= seg.Start + segLen) continue;
      int32_t left, right;
      if (seg.Run->ClusterExtent(size_t(L.Prefix) - seg.Start, left, right))
        PaintBar(FClip, L.X + seg.X + left, L.X + seg.X + right, baseline + FFont.UnderlineTop(),
                 FFont.UnderlineThickness(), FColor);
    }
  }

 private:
  const TPaintClip& FClip;
  TFontInstance& FFont;
  uint32_t FFormat;
  TColor32 FColor;
};

class TCollector final : public TLineSink {
 public:
  explicit TCollector(std::vector<TLayoutLine>& Out) : FOut(Out) {}
  void Line(const TLine& L) override {
    FOut.push_back({L.Text, Clamp32(L.X), Clamp32(L.Y), L.Width, L.Prefix});
  }

 private:
  std::vector<TLayoutLine>& FOut;
};

class TNoSink final : public TLineSink {
 public:
  void Line(const TLine&) override {}
};

}  // namespace

void LayoutText(std::u16string_view Text, const TRect& Rect, uint32_t Format, const TFontDesc& Font,
                TTextLayout& Out) {
  std::lock_guard lock(TextLock());
  auto inst = GetFontInstance(Font);
  Out.Rect = Rect;
  Out.Lines.clear();
  TCollector sink(Out.Lines);
  Out.Result = Layouter().Run(*inst, Format, Rect, Text, sink, Out.Rect);
}

int32_t DrawText(const TTextTarget& Target, std::u16string_view Text, TRect& Rect, uint32_t Format,
                 const TFontDesc& Font, TColor32 Color) {
  std::lock_guard lock(TextLock());
  auto inst = GetFontInstance(Font);
  TLayouter& lay = Layouter();
  const uint32_t format = EffectiveFormat(Format);
  TRect calc = Rect;
  if (format & DT_CALCRECT) {
    TNoSink none;
    const int32_t result = lay.Run(*inst, Format, Rect, Text, none, calc);
    Rect = calc;
    return result;
  }
  const TPaintClip clip(Target, (format & DT_NOCLIP) ? nullptr : &Rect);
  if (clip.Empty()) {
    TNoSink none;
    return lay.Run(*inst, Format, Rect, Text, none, calc);
  }
  TPainter painter(clip, *inst, format, Color);
  return lay.Run(*inst, Format, Rect, Text, painter, calc);
}

int32_t DrawText(gr32::TCustomBitmap32& Target, std::u16string_view Text, TRect& Rect, uint32_t Format,
                 const TFontDesc& Font, TColor32 Color) {
  return DrawText(TTextTarget{&Target, {}}, Text, Rect, Format, Font, Color);
}

TSize MeasureText(std::u16string_view Text, uint32_t Format, const TFontDesc& Font, int32_t Width) {
  TRect r{0, 0, Width, 0};
  DrawText(TTextTarget{}, Text, r, Format | DT_CALCRECT, Font, 0);
  return {r.Width(), r.Height()};
}

}  // namespace text
