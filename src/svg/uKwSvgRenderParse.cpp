// uKwSvgRender, front end: the tolerant scanner that turns SVG text into a
// node tree, and the number, colour, length and view-box readers.
//
// The scanner never reports a syntax error. It makes one pass over the text
// with a stack of open elements; elements nested deeper than kSvgMaxDepth
// are counted but not created, so every later walk over the tree (painting,
// styling, destruction) has a bounded recursion depth.

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/gr32/Bitmap32.h"
#include "src/svg/detail/SvgText.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

using namespace svgdetail;

namespace {

const std::string kEmpty;

// Numbers beyond this magnitude read as this magnitude, so that a few
// products of document numbers stay finite.
constexpr double kMaxNumber = 1e30;

}  // namespace

// --- TSvgNode ------------------------------------------------------------------

TSvgNode::TSvgNode() = default;
TSvgNode::~TSvgNode() = default;

const std::string& TSvgNode::Attr(std::string_view Name) const {
  for (const TSvgAttr& A : Attrs)
    if (IEquals(A.first, Name)) return A.second;
  return kEmpty;
}

bool TSvgNode::HasAttr(std::string_view Name) const {
  for (const TSvgAttr& A : Attrs)
    if (IEquals(A.first, Name)) return true;
  return false;
}

void TSvgNode::SetAttr(std::string_view Name, std::string_view Value) {
  for (auto It = Attrs.begin(); It != Attrs.end(); ++It) {
    if (!IEquals(It->first, Name)) continue;
    if (Value.empty())
      Attrs.erase(It);
    else
      It->second.assign(Value);
    return;
  }
  if (Value.empty() || Name.empty() || Attrs.size() >= size_t(kSvgMaxAttrs)) return;
  Attrs.emplace_back(std::string(Name), std::string(Value));
}

TSvgNode* TSvgNode::AddChild(std::unique_ptr<TSvgNode> Child) {
  Child->Parent = this;
  Children.push_back(std::move(Child));
  return Children.back().get();
}

TSvgNode* TSvgNode::InsertChild(size_t Index, std::unique_ptr<TSvgNode> Child) {
  Child->Parent = this;
  Index = std::min(Index, Children.size());
  return Children.insert(Children.begin() + std::ptrdiff_t(Index), std::move(Child))->get();
}

const std::string* TSvgOverrides::Find(std::string_view Name) const {
  for (const TSvgAttr& A : FItems)
    if (IEquals(A.first, Name)) return &A.second;
  return nullptr;
}

void TSvgOverrides::Set(std::string_view Name, std::string_view Value) {
  for (auto It = FItems.begin(); It != FItems.end(); ++It) {
    if (!IEquals(It->first, Name)) continue;
    if (Value.empty())
      FItems.erase(It);
    else
      It->second.assign(Value);
    return;
  }
  if (!Value.empty()) FItems.emplace_back(std::string(Name), std::string(Value));
}

// --- scanner -------------------------------------------------------------------

std::string_view StripNS(std::string_view S) {
  const size_t P = S.find(':');
  return P == std::string_view::npos ? S : S.substr(P + 1);
}

std::string DecodeEntities(std::string_view S) {
  // One left-to-right pass gives the same result as replacing &lt; &gt;
  // &quot; &apos; and then &amp; in separate passes: no replacement
  // character can take part in another entity.
  if (S.find('&') == std::string_view::npos) return std::string(S);
  static constexpr struct {
    std::string_view Name;
    char Ch;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string R;
  R.reserve(S.size());
  size_t I = 0;
  while (I < S.size()) {
    if (S[I] == '&') {
      bool Done = false;
      for (const auto& E : kEntities) {
        if (S.compare(I, E.Name.size(), E.Name) == 0) {
          R.push_back(E.Ch);
          I += E.Name.size();
          Done = true;
          break;
        }
      }
      if (Done) continue;
    }
    R.push_back(S[I++]);
  }
  return R;
}

void ParseAttrs(std::string_view Body, TSvgNode& Node) {
  const size_t N = Body.size();
  size_t I = 0;
  for (;;) {
    while (I < N && IsBlank(Body[I])) ++I;
    if (I >= N) return;
    const size_t NameStart = I;
    while (I < N && Body[I] != '=' && !IsBlank(Body[I]) && Body[I] != '/') ++I;
    const std::string_view Name = Body.substr(NameStart, I - NameStart);
    if (Name.empty() && Body[I] == '/') {
      // A stray slash outside a quoted value (an unquoted a/b, or a slash
      // before the end of the tag) is skipped.
      ++I;
      continue;
    }
    while (I < N && IsBlank(Body[I])) ++I;
    if (I >= N || Body[I] != '=') {
      Node.SetAttr(StripNS(Name), {});  // valueless: absent
      continue;
    }
    ++I;  // '='
    while (I < N && IsBlank(Body[I])) ++I;
    std::string_view Value;
    if (I < N && (Body[I] == '"' || Body[I] == '\'')) {
      const char Q = Body[I++];
      size_t E = Body.find(Q, I);
      if (E == std::string_view::npos) E = N;
      Value = Body.substr(I, E - I);
      I = std::min(E + 1, N);
    } else {
      const size_t VStart = I;
      while (I < N && !IsBlank(Body[I]) && Body[I] != '/') ++I;
      Value = Body.substr(VStart, I - VStart);
    }
    if (!Name.empty()) Node.SetAttr(StripNS(Name), DecodeEntities(Value));
  }
}

std::unique_ptr<TSvgNode> ParseSvg(std::string_view Src) {
  const size_t N = Src.size();
  std::unique_ptr<TSvgNode> Root;
  std::vector<TSvgNode*> Stack;
  size_t Dropped = 0;  // open elements below kSvgMaxDepth that were not created
  size_t I = 0;
  auto SkipPast = [&](char Ch, size_t From) {
    const size_t P = Src.find(Ch, From);
    return P == std::string_view::npos ? N : P + 1;
  };
  while (I < N) {
    if (Src[I] != '<') {
      const size_t P = Src.find('<', I);
      I = P == std::string_view::npos ? N : P;
      continue;
    }
    // Src[I] == '<'
    if (I + 1 < N && Src[I + 1] == '!' && I + 3 < N) {  // <! and two more characters
      I = SkipPast('>', I + 2);
      continue;
    }
    if (I + 1 < N && Src[I + 1] == '?') {
      I = SkipPast('>', I + 2);
      continue;
    }
    if (I + 1 < N && Src[I + 1] == '/') {
      I = SkipPast('>', I + 2);
      if (Dropped > 0)
        --Dropped;
      else if (!Stack.empty())
        Stack.pop_back();
      continue;
    }
    // An element: the body runs to the next '>' (quotes are not respected).
    size_t E = Src.find('>', I + 1);
    if (E == std::string_view::npos) E = N;
    std::string_view Body = Src.substr(I + 1, E - I - 1);
    I = std::min(E + 1, N);
    bool Empty = false;
    if (!Body.empty() && Body.back() == '/') {
      Body.remove_suffix(1);
      Empty = true;
    }
    size_t NameEnd = 0;
    while (NameEnd < Body.size() && !IsBlank(Body[NameEnd])) ++NameEnd;
    std::string Tag = Lower(StripNS(Body.substr(0, NameEnd)));
    const bool StyleText = Tag == "style" && !Empty;

    if (Root && Stack.empty()) return nullptr;  // an element after the closed root
    const bool TooDeep = Dropped > 0 || Stack.size() >= size_t(kSvgMaxDepth);
    TSvgNode* Node = nullptr;
    if (!TooDeep) {
      auto New = std::make_unique<TSvgNode>();
      New->Tag = std::move(Tag);
      if (NameEnd < Body.size()) ParseAttrs(Body.substr(NameEnd + 1), *New);
      if (!Root) {
        Root = std::move(New);
        Node = Root.get();
      } else {
        Node = Stack.back()->AddChild(std::move(New));
      }
    }
    if (StyleText) {
      // The sheet text runs to the next "</"; its closing tag is consumed here.
      size_t T = Src.find("</", I);
      if (T == std::string_view::npos) T = N;
      if (Node) Node->Text.assign(Src.substr(I, T - I));
      I = T < N ? SkipPast('>', T + 2) : N;
      continue;
    }
    if (TooDeep) {
      if (!Empty) ++Dropped;
      continue;
    }
    if (!Empty || Node == Root.get()) Stack.push_back(Node);
  }
  return Root;
}

std::unique_ptr<TSvgNode> ParseSvg(const rtl::String& Src) { return ParseSvg(rtl::UTF8Encode(Src)); }

// --- numbers -------------------------------------------------------------------

double SvgStrToFloat(std::string_view S) {
  const size_t N = S.size();
  size_t I = 0;
  while (I < N && S[I] == ' ') ++I;
  bool Neg = false;
  if (I < N && (S[I] == '+' || S[I] == '-')) Neg = S[I++] == '-';
  const size_t MStart = I;
  size_t Digits = 0;
  while (I < N && IsDigit(S[I])) ++I, ++Digits;
  if (I < N && S[I] == '.') {
    ++I;
    while (I < N && IsDigit(S[I])) ++I, ++Digits;
  }
  if (Digits == 0) return 0;
  size_t End = I;
  if (I < N && (S[I] == 'e' || S[I] == 'E')) {
    size_t J = I + 1;
    if (J < N && (S[J] == '+' || S[J] == '-')) ++J;
    if (J < N && IsDigit(S[J])) {
      while (J < N && IsDigit(S[J])) ++J;
      End = J;
    }
  }
  // Fast path (most document numbers): up to 15 significant digits and a
  // small power of ten. Both are exact in a double, so one multiplication
  // or division rounds correctly, as from_chars would.
  {
    uint64_t M = 0;
    int Sig = 0, Exp10 = 0;
    bool Frac = false, Simple = true;
    for (size_t K = MStart; K < I; ++K) {
      const char C = S[K];
      if (C == '.') {
        Frac = true;
        continue;
      }
      if (M == 0 && C == '0') {
        if (Frac) --Exp10;
        continue;
      }
      if (++Sig > 15) {
        Simple = false;
        break;
      }
      M = M * 10 + uint64_t(C - '0');
      if (Frac) --Exp10;
    }
    if (Simple && End > I) {
      size_t J = I + 1;
      bool ENeg = false;
      if (S[J] == '+' || S[J] == '-') ENeg = S[J++] == '-';
      int E = 0;
      for (; J < End && E < 1000; ++J) E = E * 10 + (S[J] - '0');
      if (J < End) Simple = false;
      Exp10 += ENeg ? -E : E;
    }
    if (Simple && Exp10 >= -22 && Exp10 <= 22) {
      static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      double V = Exp10 >= 0 ? double(M) * kPow10[Exp10] : double(M) / kPow10[-Exp10];
      if (V > kMaxNumber) V = kMaxNumber;
      return Neg ? -V : V;
    }
  }
  // The mantissa starts with a digit or '.', which from_chars accepts;
  // the sign was taken off above.
  double V = 0;
  const char* First = S.data() + MStart;
  const auto Res = std::from_chars(First, S.data() + End, V, std::chars_format::general);
  if (Res.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: tell them apart by the exponent's sign.
    const std::string_view Exp = S.substr(I, End - I);
    V = (Exp.size() > 1 && Exp[1] == '-') ? 0.0 : kMaxNumber;
    // A mantissa of zeros stays zero.
    bool AllZero = true;
    for (size_t K = MStart; K < I; ++K)
      if (IsDigit(S[K]) && S[K] != '0') AllZero = false;
    if (AllZero) V = 0;
  } else if (Res.ec != std::errc()) {
    V = 0;
  }
  if (!(V <= kMaxNumber)) V = kMaxNumber;
  return Neg ? -V : V;
}

void NumInit(TNumScanner& Scanner, std::string_view S) {
  Scanner.S = S;
  Scanner.Pos = 0;
  Scanner.Len = S.size();
}

bool NumNext(TNumScanner& Scanner, double& Value) {
  const std::string_view S = Scanner.S;
  const size_t N = Scanner.Len;
  size_t I = Scanner.Pos;
  while (I < N && (S[I] == ' ' || S[I] == '\t' || S[I] == '\n' || S[I] == '\r' || S[I] == ',')) ++I;
  if (I >= N) return false;
  const char C = S[I];
  if (!(IsDigit(C) || C == '+' || C == '-' || C == '.')) return false;
  const size_t Start = I;
  if (C == '+' || C == '-') ++I;
  bool Dot = false, Exp = false;
  while (I < N) {
    const char D = S[I];
    if (IsDigit(D)) {
      ++I;
    } else if (D == '.' && !Dot && !Exp) {
      Dot = true;
      ++I;
    } else if ((D == 'e' || D == 'E') && !Exp) {
      Exp = true;
      ++I;
      if (I < N && (S[I] == '+' || S[I] == '-')) ++I;
    } else {
      break;
    }
  }
  Value = SvgStrToFloat(S.substr(Start, I - Start));
  Scanner.Pos = I;
  return true;
}

int HexVal(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  return 0;
}

// --- colours -------------------------------------------------------------------

namespace {

uint8_t ClampByte(double V) {
  V = std::nearbyint(V);
  if (!(V > 0)) return 0;
  if (V > 255) return 255;
  return uint8_t(V);
}

double Clamp01(double V) { return V < 0 ? 0 : (V > 1 ? 1 : V); }

struct TNamedColor {
  std::string_view Name;
  TColor32 Color;
};
constexpr TNamedColor kNamedColors[] = {
    {"black", 0xFF000000u},  {"white", 0xFFFFFFFFu},   {"red", 0xFFFF0000u},    {"green", 0xFF008000u},
    {"lime", 0xFF00FF00u},   {"blue", 0xFF0000FFu},    {"yellow", 0xFFFFFF00u}, {"cyan", 0xFF00FFFFu},
    {"magenta", 0xFFFF00FFu}, {"gray", 0xFF808080u},   {"grey", 0xFF808080u},   {"silver", 0xFFC0C0C0u},
    {"orange", 0xFFFFA500u},
};

// Reads up to three numbers of a colour function whose name (and '%'
// signs) have been blanked out; missing numbers are 0.
void ReadThree(const std::string& Args, double V[3]) {
  TNumScanner Sc;
  NumInit(Sc, Args);
  for (int K = 0; K < 3; ++K) {
    V[K] = 0;
    if (!NumNext(Sc, V[K])) V[K] = 0;
  }
}

}  // namespace

TColor32 HslToColor32(double H, double S, double L) {
  H = H - std::floor(H / 360) * 360;
  if (!(H >= 0 && H <= 360)) H = 0;  // precision loss on huge hues
  S = Clamp01(S / 100);
  L = Clamp01(L / 100);
  const double C = (1 - std::fabs(2 * L - 1)) * S;
  const double Hp = H / 60;
  const double X = C * (1 - std::fabs((Hp - 2 * std::floor(Hp / 2)) - 1));
  const double M = L - C / 2;
  const double Sector = std::trunc(Hp);
  double R, G, B;
  if (Sector == 0) R = C, G = X, B = 0;
  else if (Sector == 1) R = X, G = C, B = 0;
  else if (Sector == 2) R = 0, G = C, B = X;
  else if (Sector == 3) R = 0, G = X, B = C;
  else if (Sector == 4) R = X, G = 0, B = C;
  else R = C, G = 0, B = X;
  return gr32::Color32(ClampByte((R + M) * 255), ClampByte((G + M) * 255), ClampByte((B + M) * 255));
}

bool ParseSvgColor(std::string_view S, TColor32& Color) {
  Color = 0xFF000000u;
  const std::string_view T = Trim(S);
  if (T.empty()) return false;
  const std::string L = Lower(T);
  if (L == "none" || L == "transparent") return false;
  if (L == "currentcolor") return true;
  if (L[0] == '#') {
    if (L.size() >= 7) {
      Color = gr32::Color32(uint8_t(HexVal(L[1]) * 16 + HexVal(L[2])), uint8_t(HexVal(L[3]) * 16 + HexVal(L[4])),
                            uint8_t(HexVal(L[5]) * 16 + HexVal(L[6])));
      return true;
    }
    if (L.size() >= 4) {
      Color = gr32::Color32(uint8_t(HexVal(L[1]) * 17), uint8_t(HexVal(L[2]) * 17), uint8_t(HexVal(L[3]) * 17));
      return true;
    }
    return false;
  }
  if (StartsWith(L, "rgb(") || StartsWith(L, "rgba(")) {
    const std::string A = ReplaceAll(ReplaceAll(ReplaceAll(L, "rgba(", " "), "rgb(", " "), "%", " ");
    double V[3];
    ReadThree(A, V);
    Color = gr32::Color32(ClampByte(V[0]), ClampByte(V[1]), ClampByte(V[2]));
    return true;
  }
  if (StartsWith(L, "hsl(") || StartsWith(L, "hsla(")) {
    const std::string A = ReplaceAll(ReplaceAll(ReplaceAll(L, "hsla(", " "), "hsl(", " "), "%", " ");
    double V[3];
    ReadThree(A, V);
    Color = HslToColor32(V[0], V[1], V[2]);
    return true;
  }
  for (const TNamedColor& NC : kNamedColors) {
    if (L == NC.Name) {
      Color = NC.Color;
      return true;
    }
  }
  return true;  // any other word or paint-server reference: black
}

// --- lengths, view box, intrinsic size ----------------------------------------

double ParseLen(std::string_view S) {
  std::string_view T = Trim(S);
  if (T.size() >= 2 && IEquals(T.substr(T.size() - 2), "px")) T.remove_suffix(2);
  return SvgStrToFloat(T);
}

bool GetViewBox(const TSvgNode& Root, double& X, double& Y, double& W, double& H) {
  X = Y = W = H = 0;
  TNumScanner Sc;
  NumInit(Sc, Root.Attr("viewBox"));
  double V[4];
  for (double& Item : V)
    if (!NumNext(Sc, Item)) return false;
  X = V[0], Y = V[1], W = V[2], H = V[3];
  return true;
}

bool GetSvgOriginalSize(const TSvgNode& Root, float& W, float& H) {
  W = H = 0;
  double Wd = ParseLen(Root.Attr("width")), Hd = ParseLen(Root.Attr("height"));
  if (!(Wd > 0 && Hd > 0)) {
    double X, Y;
    if (!GetViewBox(Root, X, Y, Wd, Hd) || !(Wd > 0 && Hd > 0)) return false;
  }
  // Keep the size within what a bitmap can hold, with its aspect ratio.
  double K = 1;
  K = std::min(K, double(gr32::kMaxBitmapSide) / Wd);
  K = std::min(K, double(gr32::kMaxBitmapSide) / Hd);
  K = std::min(K, std::sqrt(double(gr32::kMaxBitmapPixels) / Wd / Hd));
  W = float(Wd * K);
  H = float(Hd * K);
  if (!(W > 0 && H > 0)) {  // a positive size too small for a float
    W = H = 0;
    return false;
  }
  return true;
}

bool GetSvgOriginalSize(std::string_view SvgSource, float& W, float& H) {
  W = H = 0;
  const std::unique_ptr<TSvgNode> Root = ParseSvg(SvgSource);
  return Root && GetSvgOriginalSize(*Root, W, H);
}

bool GetSvgOriginalSize(const rtl::String& SvgSource, float& W, float& H) {
  return GetSvgOriginalSize(rtl::UTF8Encode(SvgSource), W, H);
}

}  // namespace riduze
