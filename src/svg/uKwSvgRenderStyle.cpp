// uKwSvgRender, style: style sheets written into the tree, selector
// matching, and the paint properties of one element.
//
// The rules that match an element write their declarations into its
// attributes in the cascade's order: lower specificity first, then sheet
// order, so the most specific and then the latest rule wins. The style
// attribute is written last (it beats every rule) and removed, so that
// rendering never splits it again. Selectors are compiled once per
// preparation; matching a rule against an element is then a few string
// compares.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "src/svg/detail/SvgCss.h"
#include "src/svg/detail/SvgRenderCache.h"
#include "src/svg/detail/SvgServers.h"
#include "src/svg/detail/SvgText.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

using namespace svgdetail;

namespace svgdetail {

std::string_view CssReadBlock(std::string_view S, size_t& I) {
  // S[I] == '{'
  const size_t Start = I + 1;
  int Depth = 1;
  size_t J = Start;
  for (; J < S.size(); ++J) {
    if (S[J] == '{') {
      ++Depth;
    } else if (S[J] == '}') {
      if (--Depth == 0) break;
    }
  }
  I = J < S.size() ? J + 1 : S.size();
  return S.substr(Start, J - Start);
}

std::vector<std::string_view> CssSplitList(std::string_view S) {
  std::vector<std::string_view> Parts;
  int Depth = 0;
  size_t P = 0;
  for (size_t I = 0; I <= S.size(); ++I) {
    if (I == S.size() || (S[I] == ',' && Depth == 0)) {
      const std::string_view Part = Trim(S.substr(P, I - P));
      if (!Part.empty()) Parts.push_back(Part);
      P = I + 1;
    } else if (S[I] == '(') {
      ++Depth;
    } else if (S[I] == ')') {
      if (Depth > 0) --Depth;
    }
  }
  return Parts;
}

}  // namespace svgdetail

namespace {

// --- compiled selectors ------------------------------------------------------

// One compound selector: an optional type, classes and ids; pseudo-classes
// are dropped (they always match).
struct TCompound {
  bool Never = false;      // empty selector
  bool Universal = false;  // "*" alone
  std::string Type;        // lower case; empty or "*" = any
  std::vector<std::string> Classes;  // " name ", lower case
  std::vector<std::string> Ids;      // trimmed
};

struct TSelector {
  bool IsList = false;              // an :is( or :where( list
  std::vector<TSelector> Alternatives;
  TCompound One;                    // the subject: the compound the element itself must match
  // The compounds before the subject, nearest first, each with the
  // combinator that joins it to the one after it: ' ' descendant, '>'
  // child, '+' previous sibling, '~' any previous sibling.
  std::vector<std::pair<char, TCompound>> Context;
};

// Deeper :is( nesting than this never matches (bounded recursion).
constexpr int kMaxSelectorNesting = 32;

TCompound CompileCompound(std::string_view Sel) {
  TCompound C;
  if (Sel.empty()) {
    C.Never = true;
    return C;
  }
  if (Sel == "*") {
    C.Universal = true;
    return C;
  }
  size_t I = Sel.find_first_of(".#:");
  C.Type = TrimLower(Sel.substr(0, I));
  while (I != std::string_view::npos && I < Sel.size()) {
    const char Kind = Sel[I];
    const size_t Next = Sel.find_first_of(".#:", I + 1);
    const std::string_view Name = Sel.substr(I + 1, (Next == std::string_view::npos ? Sel.size() : Next) - I - 1);
    if (Kind == '.')
      C.Classes.push_back(" " + Lower(Name) + " ");
    else if (Kind == '#')
      C.Ids.emplace_back(Trim(Name));
    I = Next;
  }
  return C;
}

TSelector CompileSelector(std::string_view Sel, int Depth) {
  TSelector R;
  const std::string L = Lower(Sel);
  size_t P = L.find(":is(");
  size_t Open = P == std::string::npos ? std::string::npos : P + 3;
  if (P == std::string::npos) {
    P = L.find(":where(");
    Open = P == std::string::npos ? std::string::npos : P + 6;
  }
  if (Open != std::string::npos) {
    R.IsList = true;
    if (Depth >= kMaxSelectorNesting) return R;  // matches nothing
    // The parenthesised list: up to the matching ')' (or the end).
    int Nest = 1;
    size_t J = Open + 1;
    for (; J < Sel.size(); ++J) {
      if (Sel[J] == '(') ++Nest;
      else if (Sel[J] == ')' && --Nest == 0) break;
    }
    for (std::string_view Part : CssSplitList(Sel.substr(Open + 1, J - Open - 1)))
      R.Alternatives.push_back(CompileSelector(Part, Depth + 1));
    return R;
  }
  // Split into compounds and combinators, from the right.
  std::string_view T = Trim(Sel);
  std::vector<std::string_view> Parts;
  std::vector<char> Joins;  // Joins[i] joins Parts[i] (left) and Parts[i + 1]
  size_t I = 0;
  char Pending = 0;
  while (I < T.size()) {
    if (IsBlank(T[I]) || T[I] == '>' || T[I] == '+' || T[I] == '~') {
      if (T[I] != ' ' && !IsBlank(T[I])) Pending = T[I];
      else if (!Pending) Pending = ' ';
      ++I;
      continue;
    }
    size_t J = I;
    while (J < T.size() && !IsBlank(T[J]) && T[J] != '>' && T[J] != '+' && T[J] != '~') ++J;
    if (!Parts.empty()) Joins.push_back(Pending ? Pending : ' ');
    Parts.push_back(T.substr(I, J - I));
    Pending = 0;
    I = J;
  }
  if (Parts.empty()) {
    R.One = CompileCompound({});
    return R;
  }
  R.One = CompileCompound(Parts.back());
  for (size_t K = Parts.size() - 1; K-- > 0;) R.Context.emplace_back(Joins[K], CompileCompound(Parts[K]));
  return R;
}

// The element as selectors see it; the padded class text is rebuilt when
// a declaration rewrites "class".
struct TMatchTarget {
  const TSvgNode* Node = nullptr;
  std::string Classes;  // " " + lower-case class attribute (blanks normalised) + " "
  void Refresh() {
    Classes = " ";
    for (char C : Node->Attr("class")) Classes.push_back(IsBlank(C) ? ' ' : ToLower(C));
    Classes.push_back(' ');
  }
};

bool MatchCompound(const TCompound& C, const TMatchTarget& T) {
  if (C.Never) return false;
  if (C.Universal) return true;
  if (!C.Type.empty() && C.Type != "*" && C.Type != T.Node->Tag) return false;
  for (const std::string& Cls : C.Classes)
    if (T.Classes.find(Cls) == std::string::npos) return false;
  if (!C.Ids.empty()) {
    const std::string& Id = T.Node->Attr("id");
    for (const std::string& I : C.Ids)
      if (!IEquals(Id, I)) return false;
  }
  return true;
}

size_t SelectorCost(const TSelector& S) {
  if (!S.IsList) return 1 + S.Context.size() * 8;
  size_t N = 1;
  for (const TSelector& A : S.Alternatives) N += SelectorCost(A);
  return N;
}

TMatchTarget TargetOf(const TSvgNode* N) {
  TMatchTarget T;
  T.Node = N;
  T.Refresh();
  return T;
}

// Matches the context compounds from index K on, for the element N that
// matched the compound before them. Descendant and sibling combinators
// try every candidate; Budget bounds the compound tests of one match (a
// hostile selector on a deep tree would otherwise take exponential time)
// and a match that runs out of it fails.
constexpr size_t kMatchBudget = 4096;
bool MatchContext(const TSelector& S, size_t K, const TSvgNode* N, size_t& Budget) {
  if (K >= S.Context.size()) return true;
  if (Budget == 0) return false;
  --Budget;
  const auto& [Join, C] = S.Context[K];
  auto PrevSiblings = [&](const TSvgNode* E) {
    std::vector<const TSvgNode*> R;
    if (!E->Parent) return R;
    for (const auto& Sib : E->Parent->Children) {
      if (Sib.get() == E) break;
      R.push_back(Sib.get());
    }
    return R;
  };
  switch (Join) {
    case '>':
      return N->Parent && MatchCompound(C, TargetOf(N->Parent)) && MatchContext(S, K + 1, N->Parent, Budget);
    case '+': {
      const auto Sibs = PrevSiblings(N);
      return !Sibs.empty() && MatchCompound(C, TargetOf(Sibs.back())) && MatchContext(S, K + 1, Sibs.back(), Budget);
    }
    case '~': {
      for (const TSvgNode* Sib : PrevSiblings(N)) {
        if (Budget == 0) return false;
        --Budget;
        if (MatchCompound(C, TargetOf(Sib)) && MatchContext(S, K + 1, Sib, Budget)) return true;
      }
      return false;
    }
    default:
      for (const TSvgNode* A = N->Parent; A && Budget > 0; A = A->Parent, --Budget)
        if (MatchCompound(C, TargetOf(A)) && MatchContext(S, K + 1, A, Budget)) return true;
        else if (Budget == 0) return false;
      return false;
  }
}

bool MatchSelector(const TSelector& S, const TMatchTarget& T) {
  if (!S.IsList) {
    size_t Budget = kMatchBudget;
    return MatchCompound(S.One, T) && MatchContext(S, 0, T.Node, Budget);
  }
  for (const TSelector& A : S.Alternatives)
    if (MatchSelector(A, T)) return true;
  return false;
}

// --- sheet ---------------------------------------------------------------------

struct TCssDecl {
  std::string Key;  // lower case
  std::string Value;
};

// A declaration block, shared by the rules of its selector list.
struct TCssBlock {
  std::string_view Text;
  std::vector<TCssDecl> Static;  // the declarations written into attributes
  size_t StaticBytes = 0;        // text of Static, keys and values
  bool HasAnimation = false;
};

struct TCssRule {
  TSelector Selector;
  uint32_t Specificity = 0;  // ids << 16 | classes and pseudo-classes << 8 | types
  size_t Cost = 1;        // compound selectors in Selector: the work of one test
  size_t BlockIndex = 0;  // into the sheet's blocks
};

struct TCssSheet {
  std::vector<TCssRule> Rules;   // sheet order
  std::vector<TCssBlock> Blocks;
  TCssKeyframesMap Keyframes;
};

bool IsStaticKey(std::string_view Key) {
  return !Key.empty() && Key != "animation" && !StartsWith(Key, "animation-") && Key != "transform-origin" &&
         Key != "transform-box";
}

// The specificity of a selector: ids, then classes and pseudo-classes,
// then type names, each counted over all its compounds (saturating at 255).
// :is() counts its most specific alternative, :where() nothing.
uint32_t Specificity(std::string_view Sel, int Depth = 0) {
  uint32_t Ids = 0, Classes = 0, Types = 0;
  const std::string L = Lower(Sel);
  const size_t N = L.size();
  bool StartOfCompound = true;
  for (size_t I = 0; I < N;) {
    const char C = L[I];
    if (IsBlank(C) || C == '>' || C == '+' || C == '~') {
      StartOfCompound = true;
      ++I;
      continue;
    }
    if (C == '#' || C == '.' || C == ':') {
      size_t J = I + 1;
      if (C == ':' && J < N && L[J] == ':') ++J;
      while (J < N && (IsAlpha(L[J]) || IsDigit(L[J]) || L[J] == '-' || L[J] == '_')) ++J;
      const std::string_view Name = std::string_view(L).substr(I + 1, J - I - 1);
      if (J < N && L[J] == '(') {
        int Nest = 1;
        size_t K = J + 1;
        for (; K < N && Nest > 0; ++K) {
          if (L[K] == '(') ++Nest;
          if (L[K] == ')') --Nest;
        }
        const std::string_view Inner = std::string_view(L).substr(J + 1, K > J + 1 ? K - J - 2 : 0);
        if (Name == "is" && Depth < 8) {
          uint32_t Best = 0;
          for (std::string_view Part : CssSplitList(Inner)) Best = std::max(Best, Specificity(Part, Depth + 1));
          Ids += Best >> 16, Classes += (Best >> 8) & 255, Types += Best & 255;
        } else if (Name != "where") {
          ++Classes;
        }
        J = K;
      } else if (C == '#') {
        ++Ids;
      } else {
        ++Classes;
      }
      I = J;
      StartOfCompound = false;
      continue;
    }
    size_t J = I;
    while (J < N && !IsBlank(L[J]) && L[J] != '#' && L[J] != '.' && L[J] != ':' && L[J] != '>' && L[J] != '+' &&
           L[J] != '~')
      ++J;
    if (StartOfCompound && !(J == I + 1 && C == '*')) ++Types;
    StartOfCompound = false;
    I = std::max(J, I + 1);
  }
  return std::min(Ids, 255u) << 16 | std::min(Classes, 255u) << 8 | std::min(Types, 255u);
}

std::vector<TCssDecl> StaticDecls(std::string_view Block) {
  std::vector<TCssDecl> R;
  SplitEach(Block, ';', [&](std::string_view Part) {
    const size_t C = Part.find(':');
    if (C == std::string_view::npos) return;
    std::string Key = TrimLower(Part.substr(0, C));
    if (!IsStaticKey(Key)) return;
    R.push_back({std::move(Key), std::string(Trim(Part.substr(C + 1)))});
  });
  return R;
}

std::string RemoveComments(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  size_t I = 0;
  for (;;) {
    const size_t P = S.find("/*", I);
    if (P == std::string_view::npos) {
      R.append(S.substr(I));
      break;
    }
    R.append(S.substr(I, P - I));
    const size_t E = S.find("*/", P + 2);
    if (E == std::string_view::npos) break;
    I = E + 2;
  }
  return R;
}

void ParseSheet(std::string_view S, TCssSheet& Sheet) {
  size_t I = 0;
  const size_t N = S.size();
  for (;;) {
    while (I < N && IsBlank(S[I])) ++I;
    if (I >= N) return;
    if (S[I] == '@') {
      const size_t NameStart = I;
      while (I < N && !IsBlank(S[I])) ++I;
      const std::string Name = Lower(S.substr(NameStart, I - NameStart));
      while (I < N && IsBlank(S[I])) ++I;
      const size_t ArgStart = I;
      while (I < N && S[I] != '{' && !IsBlank(S[I])) ++I;
      const std::string_view Arg = Trim(S.substr(ArgStart, I - ArgStart));
      I = S.find('{', I);
      if (I == std::string_view::npos) return;
      const std::string_view Block = CssReadBlock(S, I);
      if (Name.find("keyframes") != std::string::npos && !Arg.empty()) {
        TCssKeyframes& K = Sheet.Keyframes[Lower(Arg)];
        K = TCssKeyframes{};
        K.Body = Block;
      }
      continue;
    }
    const size_t Open = S.find('{', I);
    if (Open == std::string_view::npos) return;
    const std::string_view Sel = Trim(S.substr(I, Open - I));
    I = Open;
    const std::string_view Block = CssReadBlock(S, I);
    const std::vector<std::string_view> Parts = CssSplitList(Sel);
    if (Parts.empty()) continue;
    TCssBlock B;
    B.Text = Block;
    B.Static = StaticDecls(Block);
    for (const TCssDecl& D : B.Static) B.StaticBytes += D.Key.size() + D.Value.size();
    const std::string LB = Lower(Block);
    B.HasAnimation = LB.find("animation:") != std::string::npos || LB.find("animation-name:") != std::string::npos;
    Sheet.Blocks.push_back(std::move(B));
    for (std::string_view Part : Parts) {
      TCssRule R;
      R.Selector = CompileSelector(Part, 0);
      R.Specificity = Specificity(Part);
      R.Cost = SelectorCost(R.Selector);
      R.BlockIndex = Sheet.Blocks.size() - 1;
      Sheet.Rules.push_back(std::move(R));
    }
  }
}

void CollectStyleText(const TSvgNode& Node, std::string& Out) {
  if (Node.Kind == TSvgKind::Style && !Trim(Node.Text).empty()) {
    if (!Out.empty()) Out.push_back(' ');
    Out.append(Node.Text);
  }
  for (const auto& C : Node.Children) CollectStyleText(*C, Out);
}

// Work of one preparation's styling, in selector tests, attribute compares
// and bytes of the declarations written; a sheet of many rules on a
// document of many elements stops styling there, so that preparation time
// stays bounded.
constexpr size_t kMaxSheetWork = size_t(1) << 24;

struct TSheetWalk {
  TCssSheet& Sheet;
  TCssViewBox VB;
  TCssSynthState Synth;
  size_t WorkLeft = kMaxSheetWork;
  std::vector<size_t> Matched;  // rules matching the element being styled

  void Style(TSvgNode& E) {
    TMatchTarget T;
    T.Node = &E;
    T.Refresh();
    Matched.clear();
    for (size_t I = 0; I < Sheet.Rules.size(); ++I) {
      const TCssRule& R = Sheet.Rules[I];
      if (WorkLeft == 0) break;
      WorkLeft -= std::min(WorkLeft, R.Cost);
      if (MatchSelector(R.Selector, T)) Matched.push_back(I);
    }
    std::stable_sort(Matched.begin(), Matched.end(), [&](size_t A, size_t B) {
      return Sheet.Rules[A].Specificity < Sheet.Rules[B].Specificity;
    });
    for (size_t I : Matched) {
      const TCssBlock& B = Sheet.Blocks[Sheet.Rules[I].BlockIndex];
      // Each write looks through the element's attributes and copies its text.
      WorkLeft -= std::min(WorkLeft, B.Static.size() * (1 + E.Attrs.size()) + B.StaticBytes);
      for (const TCssDecl& D : B.Static) E.SetAttr(D.Key, D.Value);
    }
    // Animations are synthesised in sheet order.
    std::sort(Matched.begin(), Matched.end());
    for (size_t I : Matched) {
      const TCssBlock& B = Sheet.Blocks[Sheet.Rules[I].BlockIndex];
      if (B.HasAnimation) CssSynthAnim(E, B.Text, Sheet.Keyframes, VB, Synth);
    }
  }

  // Every child of a node is styled before any grandchild.
  void Walk(TSvgNode& Parent) {
    for (size_t I = 0; I < Parent.Children.size(); ++I) {
      TSvgNode& C = *Parent.Children[I];
      if (!IsAnimKind(C.Kind) && C.Kind != TSvgKind::Style) Style(C);
    }
    for (size_t I = 0; I < Parent.Children.size(); ++I) Walk(*Parent.Children[I]);
  }
};

}  // namespace

// --- public interface --------------------------------------------------------------

std::string CssGetDecl(std::string_view Block, std::string_view Prop) {
  const std::string LB = Lower(Block);
  std::string Pat = Lower(Prop);
  Pat.push_back(':');
  const size_t P = LB.find(Pat);
  if (P == std::string::npos) return {};
  const size_t VStart = P + Pat.size();
  size_t E = Block.find(';', VStart);
  if (E == std::string_view::npos) E = Block.size();
  return std::string(Trim(Block.substr(VStart, E - VStart)));
}

bool CssMatchOne(std::string_view Sel, const TSvgNode& Node) {
  TMatchTarget T;
  T.Node = &Node;
  T.Refresh();
  return MatchCompound(CompileCompound(Sel), T);
}

bool CssSelectorMatches(std::string_view Sel, const TSvgNode& Node) {
  TMatchTarget T;
  T.Node = &Node;
  T.Refresh();
  return MatchSelector(CompileSelector(Sel, 0), T);
}

namespace {

// Geometry is given by attributes; a style attribute sets properties only.
bool IsGeometryKey(std::string_view K) {
  static constexpr std::string_view kKeys[] = {"x",  "y",  "width", "height", "rx", "ry", "cx", "cy",
                                               "r",  "d",  "points", "x1", "y1", "x2", "y2"};
  return std::find(std::begin(kKeys), std::end(kKeys), K) != std::end(kKeys);
}

// Writes the declarations of every style attribute into its element's
// attributes (they beat presentation attributes and sheet rules) and
// removes the attribute. Iterative, so deep trees cannot exhaust the stack.
void FoldStyleAttributes(TSvgNode& Root) {
  std::vector<TSvgNode*> Todo{&Root};
  while (!Todo.empty()) {
    TSvgNode& E = *Todo.back();
    Todo.pop_back();
    for (const auto& C : E.Children) Todo.push_back(C.get());
    if (IsAnimKind(E.Kind) || !E.HasAttr("style")) continue;
    const std::string Style = RemoveComments(E.Attr("style"));
    E.SetAttr("style", {});
    for (const TCssDecl& D : StaticDecls(Style))
      if (!IsGeometryKey(D.Key)) E.SetAttr(D.Key, D.Value);
  }
}

void PrepareSheets(TSvgNode& Root) {
  std::string Text;
  CollectStyleText(Root, Text);
  if (Trim(Text).empty()) return;
  // A CDATA section's markers are not part of the sheet.
  const std::string Sheet = ReplaceAll(ReplaceAll(RemoveComments(Text), "<![CDATA[", " "), "]]>", " ");

  TCssViewBox VB;
  {
    TNumScanner Sc;
    NumInit(Sc, Root.Attr("viewBox"));
    double V[4] = {0, 0, 0, 0};
    for (double& Item : V)
      if (!NumNext(Sc, Item)) Item = 0;
    VB.X = V[0];
    VB.Y = V[1];
    VB.W = V[2] > 0 ? V[2] : 100;
    VB.H = V[3] > 0 ? V[3] : 100;
  }

  TCssSheet Parsed;
  ParseSheet(Sheet, Parsed);
  if (Parsed.Rules.empty()) return;
  TSheetWalk W{Parsed, VB, {}, kMaxSheetWork, {}};
  W.Style(Root);
  W.Walk(Root);
}

}  // namespace

void PrepareCssAnimations(TSvgNode& Root) {
  PrepareSheets(Root);
  FoldStyleAttributes(Root);
}

// --- paint properties ---------------------------------------------------------------

namespace {

double Clamp01(double V) { return V < 0 ? 0 : (V > 1 ? 1 : V); }

// An opacity: a number, or a percentage of 1.
double OpacityValue(std::string_view S) {
  const std::string_view T = Trim(S);
  return Clamp01(SvgStrToFloat(T) / (EndsWith(T, "%") ? 100 : 1));
}

// A fill or stroke value: none, a colour, or url(#id) with an optional
// fallback. A reference to a gradient selects it; one that does not
// resolve paints the fallback, or nothing without one. False for an
// invalid value (it changes nothing).
bool ReadPaint(std::string_view Value, TSvgPaint& P, const TSvgIdMap* Ids) {
  const std::string L = TrimLower(Value);
  if (L == "none" || L == "transparent") {
    P = {TSvgPaintKind::None, gr32::clBlack32, nullptr};
    return true;
  }
  if (L == "currentcolor") {
    P = {TSvgPaintKind::CurrentColor, gr32::clBlack32, nullptr};
    return true;
  }
  std::string_view Rest;
  const std::string_view Id = UrlReference(Value, &Rest);
  if (!Id.empty() || StartsWith(L, "url(")) {
    const TSvgNode* S = Ids ? Ids->Find(Id) : nullptr;
    if (S && !S->Foreign && IsGradientKind(S->Kind)) {
      P = {TSvgPaintKind::Server, gr32::clBlack32, S};
      return true;
    }
    TColor32 C;
    if (!Rest.empty() && ParseSvgColor(Rest, C))
      P = {TSvgPaintKind::Color, C, nullptr};
    else
      P = {TSvgPaintKind::None, gr32::clBlack32, nullptr};
    return true;
  }
  TColor32 C;
  if (!ParseSvgColor(Value, C)) return false;
  P = {TSvgPaintKind::Color, C, nullptr};
  return true;
}

void ApplyPaint(const TSvgPaint& P, bool& Has, TColor32& Color, const TSvgNode*& Server, const TSvgContext& Ctx) {
  switch (P.Kind) {
    case TSvgPaintKind::None:
      Has = false;
      Server = nullptr;
      return;
    case TSvgPaintKind::Color:
      Has = true;
      Color = P.Color;
      Server = nullptr;
      return;
    case TSvgPaintKind::CurrentColor:
      Has = true;
      Color = Ctx.CurrentColor;
      Server = nullptr;
      return;
    case TSvgPaintKind::Server:
      Has = true;
      Server = P.Server;
      return;
  }
}

constexpr std::string_view kAttrNames[] = {
    "color",  "fill",   "fill-opacity", "fill-rule", "stroke", "stroke-opacity", "stroke-width", "stroke-dasharray",
    "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "opacity", "x", "y", "width", "height", "rx", "ry",
    "cx",     "cy",     "r",            "d",         "points", "x1",           "y1",           "x2",
    "y2"};
static_assert(std::size(kAttrNames) == size_t(TSvgAttrId::Other));

}  // namespace

TSvgDashArray ParseDashArray(std::string_view S) {
  TSvgDashArray D;
  const std::string_view T = Trim(S);
  if (T.empty() || IEquals(T, "none")) return D;
  TNumScanner Sc;
  NumInit(Sc, T);
  double V, Sum = 0;
  while (D.Count < TSvgDashArray::kMaxEntries && NumNext(Sc, V)) {
    if (V < 0 || !std::isfinite(V)) return {};
    Sum += V;
    D.V[D.Count++] = float(V);
  }
  if (!(Sum > 0)) return {};
  return D;
}

namespace svgdetail {

TSvgAttrId SvgAttrIdOf(std::string_view Name) {
  for (size_t I = 0; I < std::size(kAttrNames); ++I)
    if (IEquals(kAttrNames[I], Name)) return TSvgAttrId(I);
  return TSvgAttrId::Other;
}

std::string_view SvgAttrName(TSvgAttrId Id) {
  return Id < TSvgAttrId::Other ? kAttrNames[size_t(Id)] : std::string_view();
}

void TSvgStyle::SetText(TSvgAttrId P, std::string_view Value, const TSvgIdMap* Ids) {
  bool Ok = true;
  switch (P) {
    case TSvgAttrId::Color: {
      TColor32 C;
      Ok = TrimLower(Value) != "currentcolor" && ParseSvgColor(Value, C);
      if (Ok) Color = C;
      break;
    }
    case TSvgAttrId::Fill: Ok = ReadPaint(Value, Fill, Ids); break;
    case TSvgAttrId::Stroke: Ok = ReadPaint(Value, Stroke, Ids); break;
    case TSvgAttrId::FillOpacity: FillOpacity = OpacityValue(Value); break;
    case TSvgAttrId::StrokeOpacity: StrokeOpacity = OpacityValue(Value); break;
    case TSvgAttrId::Opacity: Opacity = OpacityValue(Value); break;
    case TSvgAttrId::FillRule: EvenOdd = TrimLower(Value) == "evenodd"; break;
    case TSvgAttrId::StrokeWidth: StrokeWidth = SvgStrToFloat(Value); break;
    case TSvgAttrId::StrokeDasharray: Dashes = ParseDashArray(Value); break;
    case TSvgAttrId::StrokeDashoffset: DashOffset = SvgStrToFloat(Value); break;
    case TSvgAttrId::StrokeLinecap: {
      const std::string L = TrimLower(Value);
      LineCap = L == "round" ? 1 : (L == "square" ? 2 : 0);
      break;
    }
    case TSvgAttrId::StrokeLinejoin: {
      const std::string L = TrimLower(Value);
      LineJoin = L == "round" ? 1 : (L == "bevel" ? 2 : 0);
      break;
    }
    default: Ok = false;
  }
  if (Ok) Given |= uint16_t(1u << unsigned(P));
}

void TSvgStyle::SetNumber(TSvgAttrId P, double V) {
  switch (P) {
    case TSvgAttrId::FillOpacity: FillOpacity = Clamp01(V); break;
    case TSvgAttrId::StrokeOpacity: StrokeOpacity = Clamp01(V); break;
    case TSvgAttrId::Opacity: Opacity = Clamp01(V); break;
    case TSvgAttrId::StrokeWidth: StrokeWidth = V; break;
    case TSvgAttrId::StrokeDashoffset: DashOffset = V; break;
    default: SetText(P, SvgNumToStr(V), nullptr); return;
  }
  Given |= uint16_t(1u << unsigned(P));
}

void TSvgStyle::SetColor(TSvgAttrId P, TColor32 C) {
  switch (P) {
    case TSvgAttrId::Color: Color = C; break;
    case TSvgAttrId::Fill: Fill = {TSvgPaintKind::Color, C, nullptr}; break;
    case TSvgAttrId::Stroke: Stroke = {TSvgPaintKind::Color, C, nullptr}; break;
    default: return;
  }
  Given |= uint16_t(1u << unsigned(P));
}

void TSvgStyle::CopyProp(TSvgAttrId P, const TSvgStyle& From) {
  if (!From.Has(P)) return;
  switch (P) {
    case TSvgAttrId::Color: Color = From.Color; break;
    case TSvgAttrId::Fill: Fill = From.Fill; break;
    case TSvgAttrId::Stroke: Stroke = From.Stroke; break;
    case TSvgAttrId::FillOpacity: FillOpacity = From.FillOpacity; break;
    case TSvgAttrId::StrokeOpacity: StrokeOpacity = From.StrokeOpacity; break;
    case TSvgAttrId::Opacity: Opacity = From.Opacity; break;
    case TSvgAttrId::FillRule: EvenOdd = From.EvenOdd; break;
    case TSvgAttrId::StrokeWidth: StrokeWidth = From.StrokeWidth; break;
    case TSvgAttrId::StrokeDasharray: Dashes = From.Dashes; break;
    case TSvgAttrId::StrokeDashoffset: DashOffset = From.DashOffset; break;
    case TSvgAttrId::StrokeLinecap: LineCap = From.LineCap; break;
    case TSvgAttrId::StrokeLinejoin: LineJoin = From.LineJoin; break;
    default: return;
  }
  Given |= uint16_t(1u << unsigned(P));
}

void ApplyStyle(const TSvgStyle& Own, const TSvgStyle* Anim, TSvgContext& Ctx) {
  const uint16_t AnimGiven = Anim ? Anim->Given : 0, AnimReplaced = Anim ? uint16_t(Anim->Replaced | AnimGiven) : 0;
  if (((Own.Given | AnimReplaced) & ((1u << kSvgPaintProps) - 1)) == 0) return;
  for (int I = 0; I < kSvgPaintProps; ++I) {
    const TSvgAttrId P = TSvgAttrId(I);
    // An animated value that is not valid leaves the inherited value.
    const TSvgStyle* S = (AnimReplaced >> I) & 1u ? ((AnimGiven >> I) & 1u ? Anim : nullptr) : (Own.Has(P) ? &Own : nullptr);
    if (!S) continue;
    switch (P) {
      case TSvgAttrId::Color: Ctx.CurrentColor = S->Color; break;
      case TSvgAttrId::Fill: ApplyPaint(S->Fill, Ctx.HasFill, Ctx.FillColor, Ctx.FillServer, Ctx); break;
      case TSvgAttrId::Stroke: ApplyPaint(S->Stroke, Ctx.HasStroke, Ctx.StrokeColor, Ctx.StrokeServer, Ctx); break;
      case TSvgAttrId::FillOpacity: Ctx.FillOpacity = S->FillOpacity; break;
      case TSvgAttrId::StrokeOpacity: Ctx.StrokeOpacity = S->StrokeOpacity; break;
      case TSvgAttrId::Opacity: Ctx.Opacity *= S->Opacity; break;
      case TSvgAttrId::FillRule: Ctx.EvenOdd = S->EvenOdd; break;
      case TSvgAttrId::StrokeWidth: Ctx.StrokeWidth = S->StrokeWidth; break;
      case TSvgAttrId::StrokeDasharray: Ctx.DashArray = S->Dashes; break;
      case TSvgAttrId::StrokeDashoffset: Ctx.DashOffset = S->DashOffset; break;
      case TSvgAttrId::StrokeLinecap: Ctx.LineCap = S->LineCap; break;
      case TSvgAttrId::StrokeLinejoin: Ctx.LineJoin = S->LineJoin; break;
      default: break;
    }
  }
}

void ReadStyle(const TSvgNode& Node, const TSvgOverrides* Ov, const TSvgIdMap* Ids, TSvgStyle& S) {
  S = TSvgStyle{};
  if (Ov && Ov->Empty()) Ov = nullptr;
  for (int I = 0; I < kSvgPaintProps; ++I) {
    const std::string_view Name = kAttrNames[I];
    const std::string* V = Ov ? Ov->Find(Name) : nullptr;
    const std::string& Value = V ? *V : Node.Attr(Name);
    if (!Value.empty()) S.SetText(TSvgAttrId(I), Value, Ids);
  }
  const std::string& StyleAttr = Node.Attr("style");
  if (StyleAttr.empty()) return;
  const std::string Style = StyleAttr.find("/*") == std::string::npos ? StyleAttr : RemoveComments(StyleAttr);
  // Declarations end at ';' and at line breaks.
  size_t P = 0;
  const size_t N = Style.size();
  while (P <= N) {
    size_t E = P;
    while (E < N && Style[E] != ';' && Style[E] != '\n' && Style[E] != '\r') ++E;
    const std::string_view Line = std::string_view(Style).substr(P, E - P);
    const size_t C = Line.find(':');
    if (C != std::string_view::npos) {
      const TSvgAttrId Id = SvgAttrIdOf(Trim(Line.substr(0, C)));
      if (IsPaintProp(Id)) {
        std::string_view Value = Trim(Line.substr(C + 1));
        if (Ov)
          if (const std::string* O = Ov->Find(SvgAttrName(Id))) Value = *O;
        S.SetText(Id, Value, Ids);
      }
    }
    P = E + 1;
  }
}

}  // namespace svgdetail

void ApplyPaintAttrs(const TSvgNode& Node, const TSvgOverrides& Overrides, TSvgContext& Ctx) {
  TSvgStyle S;
  ReadStyle(Node, &Overrides, Ctx.Ids, S);
  ApplyStyle(S, nullptr, Ctx);
}

}  // namespace riduze
