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

// Attr returns a reference to this for any missing attribute. It has static storage, so the
// reference stays valid after the node is gone. Callers cannot tell a missing attribute from an
// empty one, which is why SetAttr never stores an empty value.
const std::string kEmpty;

// Numbers beyond this magnitude read as this magnitude, so that a few
// products of document numbers stay finite.
constexpr double kMaxNumber = 1e30;

}  // namespace

// --- TSvgNode ------------------------------------------------------------------

TSvgNode::TSvgNode() = default;
// Children are owned through unique_ptr, so destroying a node destroys its whole subtree, one
// recursion level per tree level.
TSvgNode::~TSvgNode() = default;

// Linear search with a case-insensitive name match. SetAttr keeps at most one entry per name, so
// the first match is the only one.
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

// A repeated name overwrites the earlier value in place and keeps its position, so the last
// occurrence in a tag wins. An empty Value deletes the entry, which is how ParseAttrs handles a
// valueless attribute.
void TSvgNode::SetAttr(std::string_view Name, std::string_view Value) {
  for (auto It = Attrs.begin(); It != Attrs.end(); ++It) {
    if (!IEquals(It->first, Name)) continue;
    if (Value.empty())
      Attrs.erase(It);
    else
      It->second.assign(Value);
    return;
  }
  // New entries stop at kSvgMaxAttrs, but existing ones can still be changed or removed by the
  // loop above. Empty names and empty values are never stored.
  if (Value.empty() || Name.empty() || Attrs.size() >= size_t(kSvgMaxAttrs)) return;
  Attrs.emplace_back(std::string(Name), std::string(Value));
}

// The returned pointer stays valid while this node owns the child, because growing Children moves
// only the unique_ptr, not the node. ParseSvg relies on this for its Stack of raw pointers.
TSvgNode* TSvgNode::AddChild(std::unique_ptr<TSvgNode> Child) {
  Child->Parent = this;
  Children.push_back(std::move(Child));
  return Children.back().get();
}

TSvgNode* TSvgNode::InsertChild(size_t Index, std::unique_ptr<TSvgNode> Child) {
  Child->Parent = this;
  // An index past the end appends: Index 9 with 3 children inserts at 3.
  Index = std::min(Index, Children.size());
  return Children.insert(Children.begin() + std::ptrdiff_t(Index), std::move(Child))->get();
}

// Expects an already lowercased local name. Kind is derived here, so setting Tag by any other
// route would leave the two out of step.
void TSvgNode::SetTag(std::string_view LowerLocalName) {
  Tag.assign(LowerLocalName);
  Kind = SvgKindOf(Tag);
}

// The comparison is exact and case-sensitive, so a tag must arrive lowercased: "linearGradient"
// matches only after Lower. Anything not listed, an empty tag included, is Other.
TSvgKind SvgKindOf(std::string_view Tag) {
  struct TEntry {
    std::string_view Name;
    TSvgKind Kind;
  };
  static constexpr TEntry kKinds[] = {
      {"svg", TSvgKind::Svg},
      {"g", TSvgKind::G},
      {"a", TSvgKind::A},
      {"path", TSvgKind::Path},
      {"rect", TSvgKind::Rect},
      {"circle", TSvgKind::Circle},
      {"ellipse", TSvgKind::Ellipse},
      {"line", TSvgKind::Line},
      {"polyline", TSvgKind::Polyline},
      {"polygon", TSvgKind::Polygon},
      {"style", TSvgKind::Style},
      {"defs", TSvgKind::Defs},
      {"lineargradient", TSvgKind::LinearGradient},
      {"radialgradient", TSvgKind::RadialGradient},
      {"stop", TSvgKind::Stop},
      {"clippath", TSvgKind::ClipPath},
      {"animate", TSvgKind::Animate},
      {"set", TSvgKind::Set},
      {"animatecolor", TSvgKind::AnimateColor},
      {"animatetransform", TSvgKind::AnimateTransform},
      {"animatemotion", TSvgKind::AnimateMotion},
  };
  for (const TEntry& E : kKinds)
    if (E.Name == Tag) return E.Kind;
  return TSvgKind::Other;
}

// Unlike TSvgNode::Attr, an absent name gives nullptr rather than an empty string.
const std::string* TSvgOverrides::Find(std::string_view Name) const {
  for (const TSvgAttr& A : FItems)
    if (IEquals(A.first, Name)) return &A.second;
  return nullptr;
}

// Follows the same replace-or-delete rule as SetAttr, but with no cap on the number of items and
// no check for an empty name.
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
  // Drops everything up to and including the first colon: "xlink:href" gives "href" and "a:b:c"
  // gives "b:c". A name without a colon is returned whole.
  const size_t P = S.find(':');
  return P == std::string_view::npos ? S : S.substr(P + 1);
}

// Only the five named entities below are decoded; numeric references stay as written. Scanning
// resumes after each replacement, so "&amp;lt;" yields "&lt;", not "<".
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

// Body is the tag text after the element name. Names end at '=', a blank or '/', keep their case
// and lose any prefix.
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
      // A name with no '=' after it goes through SetAttr with an empty value, which removes any
      // earlier attribute of that name.
      Node.SetAttr(StripNS(Name), {});  // valueless: absent
      continue;
    }
    ++I;  // '='
    while (I < N && IsBlank(Body[I])) ++I;
    std::string_view Value;
    if (I < N && (Body[I] == '"' || Body[I] == '\'')) {
      const char Q = Body[I++];
      size_t E = Body.find(Q, I);
      // An unterminated quote takes the rest of the tag text as the value.
      if (E == std::string_view::npos) E = N;
      Value = Body.substr(I, E - I);
      I = std::min(E + 1, N);
    } else {
      // An unquoted value ends at a blank or '/'. For "d=M0/1" the value is "M0", the slash is
      // skipped on the next round, and "1" becomes a valueless name.
      const size_t VStart = I;
      while (I < N && !IsBlank(Body[I]) && Body[I] != '/') ++I;
      Value = Body.substr(VStart, I - VStart);
    }
    // A value with an empty name, as in "=x", is consumed without being stored. Entities are
    // decoded only in values, never in names.
    if (!Name.empty()) Node.SetAttr(StripNS(Name), DecodeEntities(Value));
  }
}

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// The namespace declarations in scope: the default namespace and prefixes
// (bounded: a tag's declarations beyond kMaxPrefixes are ignored).
struct TNsScope {
  std::string Default;  // empty: none declared (read as SVG)
  std::vector<std::pair<std::string, std::string>> Prefixes;
};
// This bound applies per tag. Each element copies its parent's scope before adding its own
// declarations, so nested elements can accumulate more prefixes than this.
constexpr size_t kMaxPrefixes = 16;

// Reads the xmlns and xmlns:prefix declarations of one tag's attribute
// text into Scope.
void ReadNamespaces(std::string_view Body, TNsScope& Scope) {
  size_t I = 0;
  size_t Added = 0;
  // Every occurrence of "xmlns" in the tag text is examined; any that is not a well-formed
  // declaration is passed over.
  while ((I = Body.find("xmlns", I)) != std::string_view::npos) {
    // An occurrence counts only at the start of the text or after a blank, so an attribute such as
    // data-xmlns is not read as a declaration.
    if (I > 0 && !IsBlank(Body[I - 1])) {
      I += 5;
      continue;
    }
    size_t J = I + 5;
    std::string Prefix;
    bool IsPrefix = false;
    if (J < Body.size() && Body[J] == ':') {
      IsPrefix = true;
      const size_t P = ++J;
      while (J < Body.size() && Body[J] != '=' && !IsBlank(Body[J])) ++J;
      Prefix.assign(Body.substr(P, J - P));
    }
    while (J < Body.size() && IsBlank(Body[J])) ++J;
    // An "xmlns" with no '=' after it, for instance inside another attribute's text, is skipped.
    if (J >= Body.size() || Body[J] != '=') {
      I = J;
      continue;
    }
    ++J;
    while (J < Body.size() && IsBlank(Body[J])) ++J;
    // Declarations with unquoted values are ignored.
    if (J >= Body.size() || (Body[J] != '"' && Body[J] != '\'')) {
      I = J;
      continue;
    }
    const char Q = Body[J];
    const size_t VStart = J + 1;
    size_t VEnd = Body.find(Q, VStart);
    if (VEnd == std::string_view::npos) VEnd = Body.size();
    const std::string Uri(Trim(Body.substr(VStart, VEnd - VStart)));
    // A later default declaration replaces an earlier one. Prefixes are appended, and IsForeign
    // searches them from the back, so the innermost or last declaration of a prefix wins.
    if (!IsPrefix) {
      Scope.Default = Uri;
    } else if (Added < kMaxPrefixes) {
      ++Added;
      Scope.Prefixes.emplace_back(std::move(Prefix), Uri);
    }
    I = VEnd;
  }
}

// True when an element named Name (with its prefix) lies outside the SVG
// namespace. Undeclared prefixes and documents that declare no namespace
// read as SVG.
bool IsForeign(std::string_view Name, const TNsScope& Scope) {
  // Name is the raw element name, prefix included, before StripNS. Example: with xmlns:x declared
  // as some other URI, "x:rect" is foreign, while "y:rect", whose prefix is undeclared, reads as
  // SVG.
  const size_t C = Name.find(':');
  std::string_view Uri = Scope.Default;
  if (C != std::string_view::npos) {
    const std::string_view Prefix = Name.substr(0, C);
    Uri = {};
    for (auto It = Scope.Prefixes.rbegin(); It != Scope.Prefixes.rend(); ++It)
      if (It->first == Prefix) {
        Uri = It->second;
        break;
      }
  }
  return !Uri.empty() && Uri != kSvgNamespace;
}

}  // namespace

// Walks Src once by byte offset. Text between tags is skipped; only the text of style elements is
// kept. Returns nullptr when the input has no element, or has an element after the root has
// closed.
std::unique_ptr<TSvgNode> ParseSvg(std::string_view Src) {
  const size_t N = Src.size();
  std::vector<TNsScope> Scopes;  // parallel to Stack: the scope inside each open element
  std::unique_ptr<TSvgNode> Root;
  std::vector<TSvgNode*> Stack;
  size_t Dropped = 0;  // open elements below kSvgMaxDepth that were not created
  size_t I = 0;
  // Returns the offset just past the next Ch at or after From, or N when there is none, so every
  // skip ends the loop cleanly at the end of the text.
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
    // A closing tag's name is not checked against the open element: any "</" closes the innermost
    // one. Dropped levels close first, so the stack pops only after every dropped level has
    // closed.
    if (I + 1 < N && Src[I + 1] == '/') {
      I = SkipPast('>', I + 2);
      if (Dropped > 0)
        --Dropped;
      else if (!Stack.empty()) {
        Stack.pop_back();
        Scopes.pop_back();
      }
      continue;
    }
    // An element: the body runs to the next '>' (quotes are not respected).
    size_t E = Src.find('>', I + 1);
    // An unterminated tag runs to the end of the text.
    if (E == std::string_view::npos) E = N;
    std::string_view Body = Src.substr(I + 1, E - I - 1);
    I = std::min(E + 1, N);
    bool Empty = false;
    // A trailing '/' marks the element as self-closing. It is removed here so that it does not end
    // up in the last attribute's value.
    if (!Body.empty() && Body.back() == '/') {
      Body.remove_suffix(1);
      Empty = true;
    }
    size_t NameEnd = 0;
    while (NameEnd < Body.size() && !IsBlank(Body[NameEnd])) ++NameEnd;
    // The tag is stripped of its prefix and lowercased, which is the form SetTag and SvgKindOf
    // expect.
    std::string Tag = Lower(StripNS(Body.substr(0, NameEnd)));
    const bool StyleText = Tag == "style" && !Empty;

    // Once the root's closing tag has emptied the stack, any further element makes the whole parse
    // fail rather than start a second root.
    if (Root && Stack.empty()) return nullptr;  // an element after the closed root
    // Every element inside a dropped one is dropped too, even when the stack itself is shallower
    // than the limit.
    const bool TooDeep = Dropped > 0 || Stack.size() >= size_t(kSvgMaxDepth);
    TSvgNode* Node = nullptr;
    TNsScope Scope;
    if (!TooDeep) {
      auto New = std::make_unique<TSvgNode>();
      New->SetTag(Tag);
      // Attribute parsing starts after the blank that ended the name.
      if (NameEnd < Body.size()) ParseAttrs(Body.substr(NameEnd + 1), *New);
      // The new element starts from a copy of its parent's namespace scope, and its own
      // declarations are added to that copy.
      Scope = Scopes.empty() ? TNsScope{} : Scopes.back();
      if (NameEnd < Body.size()) ReadNamespaces(Body.substr(NameEnd), Scope);
      // Foreign is inherited: any element under a foreign one is foreign whatever its own
      // namespace.
      New->Foreign = IsForeign(Body.substr(0, NameEnd), Scope) || (!Stack.empty() && Stack.back()->Foreign);
      if (!Root) {
        Root = std::move(New);
        Node = Root.get();
      } else {
        Node = Stack.back()->AddChild(std::move(New));
      }
    }
    // This branch runs before the TooDeep branch and consumes the closing tag itself. As a result
    // a style element is never pushed, and a dropped style element does not raise Dropped.
    if (StyleText) {
      // The sheet text runs to the next "</"; its closing tag is consumed here.
      size_t T = Src.find("</", I);
      if (T == std::string_view::npos) T = N;
      if (Node) Node->Text.assign(Src.substr(I, T - I));
      // If no "</" follows, the rest of the input is taken as sheet text and the scan ends.
      I = T < N ? SkipPast('>', T + 2) : N;
      continue;
    }
    if (TooDeep) {
      // A self-closing dropped element has no closing tag to wait for, so only open ones are
      // counted.
      if (!Empty) ++Dropped;
      continue;
    }
    // Self-closing elements are not pushed, except the root. A self-closing root stays open, so
    // later elements become its children instead of failing the parse.
    if (!Empty || Node == Root.get()) {
      Stack.push_back(Node);
      Scopes.push_back(std::move(Scope));
    }
  }
  return Root;
}

// The text is converted to UTF-8 first, so every offset in the scanner is a byte offset.
std::unique_ptr<TSvgNode> ParseSvg(const rtl::String& Src) { return ParseSvg(rtl::UTF8Encode(Src)); }

// --- numbers -------------------------------------------------------------------

double SvgStrToFloat(std::string_view S) {
  // Reads the longest leading number: leading spaces (' ' only), a sign, digits with at most one
  // '.', and an exponent only when digits follow the 'e'. Trailing text is ignored: "10mm" reads
  // 10, and "1em" reads 1.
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
  // A mantissa with no digit, as in "", "-", "." or "abc", reads 0.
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
    // Leading zeros are not significant, and zeros right after the point only lower the exponent.
    // For "0.0125" this gives M = 125 and Exp10 = -4, so V = 125 / 1e4.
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
      // Sixteen or more significant digits, trailing zeros included, take the slow path. Fifteen
      // digits keep M below 2^53, where a double is exact.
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
      // An exponent beyond about 1000 stops this loop early and sends the number to the slow path,
      // which also keeps E from overflowing.
      for (; J < End && E < 1000; ++J) E = E * 10 + (S[J] - '0');
      if (J < End) Simple = false;
      Exp10 += ENeg ? -E : E;
    }
    // Powers of ten up to 1e22 are exact doubles, hence the bound; "1e25" goes to from_chars
    // instead.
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
  // from_chars leaves V untouched when the result is out of range, so the value is chosen here.
  // "1e400" reads kMaxNumber, "1e-400" reads 0, and "0e400" reads 0 because its mantissa is zero.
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
  // This also clamps in-range results above the bound: "2e30" reads 1e30.
  if (!(V <= kMaxNumber)) V = kMaxNumber;
  return Neg ? -V : V;
}

// The scanner keeps a view of S, so S must outlive every NumNext call on it.
void NumInit(TNumScanner& Scanner, std::string_view S) {
  Scanner.S = S;
  Scanner.Pos = 0;
  Scanner.Len = S.size();
}

// Skips blanks and commas, then takes a sign, digits, one '.', and one exponent with its own sign.
// A second '.' or a new sign ends the number, so "1.5.5" gives 1.5 then 0.5, and "1-2" gives 1
// then -2. Returns false, without moving Pos, at the end or at any other character.
bool NumNext(TNumScanner& Scanner, double& Value) {
  const std::string_view S = Scanner.S;
  const size_t N = Scanner.Len;
  size_t I = Scanner.Pos;
  while (I < N && (S[I] == ' ' || S[I] == '\t' || S[I] == '\n' || S[I] == '\r' || S[I] == ',')) ++I;
  if (I >= N) return false;
  const char C = S[I];
  if (!(IsDigit(C) || C == '+' || C == '-' || C == '.')) return false;
  const size_t Start = I;
  // A lone sign such as "+" still counts as a number and reads 0.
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

// Any non-hex character reads 0; ParseSvgColor checks the digits before calling this.
int HexVal(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  return 0;
}

// --- colours -------------------------------------------------------------------

namespace {

// Rounds with nearbyint, then clamps to 0..255. NaN fails V > 0 and reads 0.
uint8_t ClampByte(double V) {
  V = std::nearbyint(V);
  if (!(V > 0)) return 0;
  if (V > 255) return 255;
  return uint8_t(V);
}

double Clamp01(double V) { return V < 0 ? 0 : (V > 1 ? 1 : V); }

// The lower_bound in ParseSvgColor relies on the table below staying in ascending order of name.
struct TNamedColor {
  std::string_view Name;
  TColor32 Color;
};
// The CSS colour keywords, sorted by name.
constexpr TNamedColor kNamedColors[] = {
    {"aliceblue", 0xFFF0F8FFu}, {"antiquewhite", 0xFFFAEBD7u}, {"aqua", 0xFF00FFFFu}, {"aquamarine", 0xFF7FFFD4u},
    {"azure", 0xFFF0FFFFu}, {"beige", 0xFFF5F5DCu}, {"bisque", 0xFFFFE4C4u}, {"black", 0xFF000000u},
    {"blanchedalmond", 0xFFFFEBCDu}, {"blue", 0xFF0000FFu}, {"blueviolet", 0xFF8A2BE2u}, {"brown", 0xFFA52A2Au},
    {"burlywood", 0xFFDEB887u}, {"cadetblue", 0xFF5F9EA0u}, {"chartreuse", 0xFF7FFF00u}, {"chocolate", 0xFFD2691Eu},
    {"coral", 0xFFFF7F50u}, {"cornflowerblue", 0xFF6495EDu}, {"cornsilk", 0xFFFFF8DCu}, {"crimson", 0xFFDC143Cu},
    {"cyan", 0xFF00FFFFu}, {"darkblue", 0xFF00008Bu}, {"darkcyan", 0xFF008B8Bu}, {"darkgoldenrod", 0xFFB8860Bu},
    {"darkgray", 0xFFA9A9A9u}, {"darkgreen", 0xFF006400u}, {"darkgrey", 0xFFA9A9A9u}, {"darkkhaki", 0xFFBDB76Bu},
    {"darkmagenta", 0xFF8B008Bu}, {"darkolivegreen", 0xFF556B2Fu}, {"darkorange", 0xFFFF8C00u},
    {"darkorchid", 0xFF9932CCu}, {"darkred", 0xFF8B0000u}, {"darksalmon", 0xFFE9967Au},
    {"darkseagreen", 0xFF8FBC8Fu}, {"darkslateblue", 0xFF483D8Bu}, {"darkslategray", 0xFF2F4F4Fu},
    {"darkslategrey", 0xFF2F4F4Fu}, {"darkturquoise", 0xFF00CED1u}, {"darkviolet", 0xFF9400D3u},
    {"deeppink", 0xFFFF1493u}, {"deepskyblue", 0xFF00BFFFu}, {"dimgray", 0xFF696969u}, {"dimgrey", 0xFF696969u},
    {"dodgerblue", 0xFF1E90FFu}, {"firebrick", 0xFFB22222u}, {"floralwhite", 0xFFFFFAF0u},
    {"forestgreen", 0xFF228B22u}, {"fuchsia", 0xFFFF00FFu}, {"gainsboro", 0xFFDCDCDCu}, {"ghostwhite", 0xFFF8F8FFu},
    {"gold", 0xFFFFD700u}, {"goldenrod", 0xFFDAA520u}, {"gray", 0xFF808080u}, {"green", 0xFF008000u},
    {"greenyellow", 0xFFADFF2Fu}, {"grey", 0xFF808080u}, {"honeydew", 0xFFF0FFF0u}, {"hotpink", 0xFFFF69B4u},
    {"indianred", 0xFFCD5C5Cu}, {"indigo", 0xFF4B0082u}, {"ivory", 0xFFFFFFF0u}, {"khaki", 0xFFF0E68Cu},
    {"lavender", 0xFFE6E6FAu}, {"lavenderblush", 0xFFFFF0F5u}, {"lawngreen", 0xFF7CFC00u},
    {"lemonchiffon", 0xFFFFFACDu}, {"lightblue", 0xFFADD8E6u}, {"lightcoral", 0xFFF08080u},
    {"lightcyan", 0xFFE0FFFFu}, {"lightgoldenrodyellow", 0xFFFAFAD2u}, {"lightgray", 0xFFD3D3D3u},
    {"lightgreen", 0xFF90EE90u}, {"lightgrey", 0xFFD3D3D3u}, {"lightpink", 0xFFFFB6C1u},
    {"lightsalmon", 0xFFFFA07Au}, {"lightseagreen", 0xFF20B2AAu}, {"lightskyblue", 0xFF87CEFAu},
    {"lightslategray", 0xFF778899u}, {"lightslategrey", 0xFF778899u}, {"lightsteelblue", 0xFFB0C4DEu},
    {"lightyellow", 0xFFFFFFE0u}, {"lime", 0xFF00FF00u}, {"limegreen", 0xFF32CD32u}, {"linen", 0xFFFAF0E6u},
    {"magenta", 0xFFFF00FFu}, {"maroon", 0xFF800000u}, {"mediumaquamarine", 0xFF66CDAAu},
    {"mediumblue", 0xFF0000CDu}, {"mediumorchid", 0xFFBA55D3u}, {"mediumpurple", 0xFF9370DBu},
    {"mediumseagreen", 0xFF3CB371u}, {"mediumslateblue", 0xFF7B68EEu}, {"mediumspringgreen", 0xFF00FA9Au},
    {"mediumturquoise", 0xFF48D1CCu}, {"mediumvioletred", 0xFFC71585u}, {"midnightblue", 0xFF191970u},
    {"mintcream", 0xFFF5FFFAu}, {"mistyrose", 0xFFFFE4E1u}, {"moccasin", 0xFFFFE4B5u}, {"navajowhite", 0xFFFFDEADu},
    {"navy", 0xFF000080u}, {"oldlace", 0xFFFDF5E6u}, {"olive", 0xFF808000u}, {"olivedrab", 0xFF6B8E23u},
    {"orange", 0xFFFFA500u}, {"orangered", 0xFFFF4500u}, {"orchid", 0xFFDA70D6u}, {"palegoldenrod", 0xFFEEE8AAu},
    {"palegreen", 0xFF98FB98u}, {"paleturquoise", 0xFFAFEEEEu}, {"palevioletred", 0xFFDB7093u},
    {"papayawhip", 0xFFFFEFD5u}, {"peachpuff", 0xFFFFDAB9u}, {"peru", 0xFFCD853Fu}, {"pink", 0xFFFFC0CBu},
    {"plum", 0xFFDDA0DDu}, {"powderblue", 0xFFB0E0E6u}, {"purple", 0xFF800080u}, {"rebeccapurple", 0xFF663399u},
    {"red", 0xFFFF0000u}, {"rosybrown", 0xFFBC8F8Fu}, {"royalblue", 0xFF4169E1u}, {"saddlebrown", 0xFF8B4513u},
    {"salmon", 0xFFFA8072u}, {"sandybrown", 0xFFF4A460u}, {"seagreen", 0xFF2E8B57u}, {"seashell", 0xFFFFF5EEu},
    {"sienna", 0xFFA0522Du}, {"silver", 0xFFC0C0C0u}, {"skyblue", 0xFF87CEEBu}, {"slateblue", 0xFF6A5ACDu},
    {"slategray", 0xFF708090u}, {"slategrey", 0xFF708090u}, {"snow", 0xFFFFFAFAu}, {"springgreen", 0xFF00FF7Fu},
    {"steelblue", 0xFF4682B4u}, {"tan", 0xFFD2B48Cu}, {"teal", 0xFF008080u}, {"thistle", 0xFFD8BFD8u},
    {"tomato", 0xFFFF6347u}, {"turquoise", 0xFF40E0D0u}, {"violet", 0xFFEE82EEu}, {"wheat", 0xFFF5DEB3u},
    {"white", 0xFFFFFFFFu}, {"whitesmoke", 0xFFF5F5F5u}, {"yellow", 0xFFFFFF00u}, {"yellowgreen", 0xFF9ACD32u},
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

// Worked example, hsl(120, 100, 50): H = 120, S = 1, L = 0.5, C = 1, Hp = 2, X = 0 and M = 0. That
// is sector 2, giving red 0, green 255, blue 0.
TColor32 HslToColor32(double H, double S, double L) {
  // Brings any hue into [0, 360): -30 becomes 330 and 400 becomes 40.
  H = H - std::floor(H / 360) * 360;
  if (!(H >= 0 && H <= 360)) H = 0;  // precision loss on huge hues
  // S and L arrive in percent units and are clamped to 0..1.
  S = Clamp01(S / 100);
  L = Clamp01(L / 100);
  const double C = (1 - std::fabs(2 * L - 1)) * S;
  const double Hp = H / 60;
  const double X = C * (1 - std::fabs((Hp - 2 * std::floor(Hp / 2)) - 1));
  const double M = L - C / 2;
  // Hp is 6 only when H rounds to 360. That case takes the final branch with X = 0, which is the
  // same colour as hue 0.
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

namespace {

// The arguments of a colour function (the text inside the parentheses):
// up to four numbers separated by commas or blanks, with an optional '/'
// before the alpha; each number may end in '%'. False for anything else.
bool ReadColorArgs(std::string_view Args, double V[4], bool Pct[4], int& Count) {
  // Blanks, commas and '/' all act as separators wherever they occur, so "10 20 30 / 0.5" and
  // "10,20,30,0.5" read alike.
  Count = 0;
  size_t I = 0;
  const size_t N = Args.size();
  while (Count < 4) {
    while (I < N && (IsBlank(Args[I]) || Args[I] == ',' || Args[I] == '/')) ++I;
    if (I >= N) break;
    TNumScanner Sc;
    NumInit(Sc, Args);
    Sc.Pos = I;
    // Any token that is not a number makes the whole colour invalid.
    if (!NumNext(Sc, V[Count])) return false;
    I = Sc.Pos;
    Pct[Count] = I < N && Args[I] == '%';
    if (Pct[Count]) ++I;
    // Angle units on a hue are read as degrees.
    while (I < N && IsAlpha(Args[I])) ++I;
    ++Count;
  }
  while (I < N && IsBlank(Args[I])) ++I;
  // Any text left after four numbers, such as a fifth number, fails the read.
  return I >= N;
}

// Alpha is a 0..1 value or a percentage: 0.5 and "50%" both give 127.5, which rounds to 128.
uint8_t AlphaByte(double V, bool Pct) { return ClampByte((Pct ? V / 100 : V) * 255); }

}  // namespace

// Returns false for none, transparent and anything unreadable. For currentcolor it returns true
// with Color left as opaque black, so callers have to check for that keyword themselves. Matching
// is case-insensitive throughout.
bool ParseSvgColor(std::string_view S, TColor32& Color) {
  Color = 0xFF000000u;
  const std::string_view T = Trim(S);
  if (T.empty()) return false;
  const std::string L = Lower(T);
  if (L == "none" || L == "transparent") return false;
  if (L == "currentcolor") return true;
  if (L[0] == '#') {
    const std::string_view H = std::string_view(L).substr(1);
    for (char Ch : H)
      if (!IsDigit(Ch) && !(Ch >= 'a' && Ch <= 'f')) return false;
    auto Pair = [&](size_t K) { return uint8_t(HexVal(H[K]) * 16 + HexVal(H[K + 1])); };
    // A short-form digit is doubled by multiplying by 17, so digit f (15) gives 255.
    auto One = [&](size_t K) { return uint8_t(HexVal(H[K]) * 17); };
    switch (H.size()) {
      case 3: Color = gr32::Color32(One(0), One(1), One(2)); return true;
      case 4: Color = gr32::Color32(One(0), One(1), One(2), One(3)); return true;
      case 6: Color = gr32::Color32(Pair(0), Pair(2), Pair(4)); return true;
      case 8: Color = gr32::Color32(Pair(0), Pair(2), Pair(4), Pair(6)); return true;
      default: return false;
    }
  }
  const size_t Open = L.find('(');
  if (Open != std::string::npos) {
    const std::string_view Fn = Trim(std::string_view(L).substr(0, Open));
    // The text must end with ')'. Args is everything strictly between the first '(' and that last
    // character.
    if (L.back() != ')') return false;
    const std::string_view Args = std::string_view(L).substr(Open + 1, L.size() - Open - 2);
    double V[4];
    bool Pct[4];
    int Count;
    // At least three numbers are required, and a fourth is read as alpha. rgb and rgba accept
    // exactly the same forms.
    if (!ReadColorArgs(Args, V, Pct, Count) || Count < 3) return false;
    const uint8_t A = Count == 4 ? AlphaByte(V[3], Pct[3]) : 255;
    if (Fn == "rgb" || Fn == "rgba") {
      uint8_t C[3];
      // Percentage channels are scaled to 255: 50% gives 127.5, which rounds to 128.
      for (int K = 0; K < 3; ++K) C[K] = ClampByte(Pct[K] ? V[K] * 255 / 100 : V[K]);
      Color = gr32::Color32(C[0], C[1], C[2], A);
      return true;
    }
    if (Fn == "hsl" || Fn == "hsla") {
      // Saturation and lightness are read as percentages whether or not '%' is written, because
      // HslToColor32 divides them by 100.
      Color = gr32::SetAlpha(HslToColor32(V[0], V[1], V[2]), A);
      return true;
    }
    return false;
  }
  // Binary search over the sorted keyword table with the lowercased text, so "Red" and "RED" find
  // the same entry.
  const auto It = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), std::string_view(L),
                                   [](const TNamedColor& C, std::string_view N) { return C.Name < N; });
  if (It != std::end(kNamedColors) && It->Name == L) {
    Color = It->Color;
    return true;
  }
  return false;  // not a colour: the property is ignored
}

// --- lengths, view box, intrinsic size ----------------------------------------

double ParseLen(std::string_view S) {
  // Only a trailing "px", in any case, is removed. Other units are not converted; SvgStrToFloat
  // stops at them, so "10mm" reads 10 and "50%" reads 50.
  std::string_view T = Trim(S);
  if (T.size() >= 2 && IEquals(T.substr(T.size() - 2), "px")) T.remove_suffix(2);
  return SvgStrToFloat(T);
}

// Needs four numbers in viewBox. With fewer, all four outputs stay 0 and the result is false. The
// values, negative sizes included, are not checked here.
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

// Uses width and height, falling back to the viewBox size for both when either is missing or not
// positive, so the two sources are never mixed.
bool GetSvgOriginalSize(const TSvgNode& Root, float& W, float& H) {
  W = H = 0;
  double Wd = ParseLen(Root.Attr("width")), Hd = ParseLen(Root.Attr("height"));
  if (!(Wd > 0 && Hd > 0)) {
    double X, Y;
    if (!GetViewBox(Root, X, Y, Wd, Hd) || !(Wd > 0 && Hd > 0)) return false;
  }
  // Keep the size within what a bitmap can hold, with its aspect ratio.
  double K = 1;
  // K never exceeds 1, so a size can only shrink. Each limit scales both sides alike, and the
  // square root keeps Wd × Hd × K² within kMaxBitmapPixels.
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

// Parses the whole document only to read the root's attributes. An input that yields no root gives
// false with a zero size.
bool GetSvgOriginalSize(std::string_view SvgSource, float& W, float& H) {
  W = H = 0;
  const std::unique_ptr<TSvgNode> Root = ParseSvg(SvgSource);
  return Root && GetSvgOriginalSize(*Root, W, H);
}

// Converts to UTF-8 first, as ParseSvg does.
bool GetSvgOriginalSize(const rtl::String& SvgSource, float& W, float& H) {
  return GetSvgOriginalSize(rtl::UTF8Encode(SvgSource), W, H);
}

}  // namespace riduze
