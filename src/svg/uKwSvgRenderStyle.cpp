// uKwSvgRender, style: style sheets written into the tree, selector
// matching, and the paint properties of one element.
//
// A sheet has no specificity: rules apply in sheet order and each matching
// rule writes its declarations into the element's attributes, so a later
// rule wins. Selectors are compiled once per preparation; matching a rule
// against an element is then a few string compares. Rules are tried against
// the element's current attributes, so a rule that writes "class" or "id"
// affects the rules after it, as it would with text matching.

#include <algorithm>
#include <memory>

#include "src/svg/detail/SvgCss.h"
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
  TCompound One;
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
  std::string_view T = Trim(Sel);
  size_t B = T.size();
  while (B > 0 && !IsBlank(T[B - 1])) --B;
  R.One = CompileCompound(T.substr(B));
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
  if (!S.IsList) return 1;
  size_t N = 1;
  for (const TSelector& A : S.Alternatives) N += SelectorCost(A);
  return N;
}

bool MatchSelector(const TSelector& S, const TMatchTarget& T) {
  if (!S.IsList) return MatchCompound(S.One, T);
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
  size_t Cost = 1;        // compound selectors in Selector: the work of one test
  size_t BlockIndex = 0;  // into the sheet's blocks
};

struct TCssSheet {
  std::vector<TCssRule> Rules;   // sheet order
  std::vector<TCssBlock> Blocks;
  TCssKeyframesMap Keyframes;
};

bool IsStaticKey(std::string_view Key) {
  return !Key.empty() && Key != "animation" && !StartsWith(Key, "animation-") && Key != "transform" &&
         Key != "transform-origin" && Key != "transform-box";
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
      R.Cost = SelectorCost(R.Selector);
      R.BlockIndex = Sheet.Blocks.size() - 1;
      Sheet.Rules.push_back(std::move(R));
    }
  }
}

void CollectStyleText(const TSvgNode& Node, std::string& Out) {
  if (Node.Tag == "style" && !Trim(Node.Text).empty()) {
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

  void Style(TSvgNode& E) {
    TMatchTarget T;
    T.Node = &E;
    T.Refresh();
    for (const TCssRule& R : Sheet.Rules) {
      if (WorkLeft == 0) return;
      WorkLeft -= std::min(WorkLeft, R.Cost);
      if (!MatchSelector(R.Selector, T)) continue;
      const TCssBlock& B = Sheet.Blocks[R.BlockIndex];
      // Each write looks through the element's attributes and copies its text.
      WorkLeft -= std::min(WorkLeft, B.Static.size() * (1 + E.Attrs.size()) + B.StaticBytes);
      bool ClassChanged = false;
      for (const TCssDecl& D : B.Static) {
        E.SetAttr(D.Key, D.Value);
        if (D.Key == "class") ClassChanged = true;
      }
      if (ClassChanged) T.Refresh();
      if (B.HasAnimation) CssSynthAnim(E, B.Text, Sheet.Keyframes, VB, Synth);
    }
  }

  // Every child of a node is styled before any grandchild.
  void Walk(TSvgNode& Parent) {
    for (size_t I = 0; I < Parent.Children.size(); ++I) {
      TSvgNode& C = *Parent.Children[I];
      if (!IsAnimNode(C) && C.Tag != "style") Style(C);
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

void PrepareCssAnimations(TSvgNode& Root) {
  std::string Text;
  CollectStyleText(Root, Text);
  if (Trim(Text).empty()) return;
  const std::string Sheet = RemoveComments(Text);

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
  TSheetWalk W{Parsed, VB, {}};
  W.Walk(Root);
}

// --- paint properties ---------------------------------------------------------------

namespace {

double Clamp01(double V) { return V < 0 ? 0 : (V > 1 ? 1 : V); }

// Applies one property pair. Opacity is collected in *PendingOpacity
// rather than multiplied at once, so that an element whose opacity is given
// twice (attribute and style, or animated and style) multiplies once, by
// the value that wins.
void SetProp(std::string_view Key, std::string_view Value, TSvgContext& Ctx, double* PendingOpacity) {
  if (Key.empty()) return;
  switch (Key[0]) {
    case 'f':
      if (Key == "fill") {
        const std::string L = TrimLower(Value);
        TColor32 C;
        if (L == "none" || L == "transparent")
          Ctx.HasFill = false;
        else if (ParseSvgColor(Value, C))
          Ctx.HasFill = true, Ctx.FillColor = C;
      } else if (Key == "fill-opacity") {
        Ctx.FillOpacity = Clamp01(SvgStrToFloat(Value));
      } else if (Key == "fill-rule") {
        Ctx.EvenOdd = TrimLower(Value) == "evenodd";
      }
      return;
    case 'o':
      if (Key == "opacity") *PendingOpacity = Clamp01(SvgStrToFloat(Value));
      return;
    case 's':
      if (Key == "stroke") {
        const std::string L = TrimLower(Value);
        TColor32 C;
        if (L == "none" || L == "transparent")
          Ctx.HasStroke = false;
        else if (ParseSvgColor(Value, C))
          Ctx.HasStroke = true, Ctx.StrokeColor = C;
      } else if (Key == "stroke-opacity") {
        Ctx.StrokeOpacity = Clamp01(SvgStrToFloat(Value));
      } else if (Key == "stroke-width") {
        Ctx.StrokeWidth = SvgStrToFloat(Value);
      } else if (Key == "stroke-dasharray") {
        if (TrimLower(Value) == "none")
          Ctx.DashArray.clear();
        else
          Ctx.DashArray.assign(Value);
      } else if (Key == "stroke-dashoffset") {
        Ctx.DashOffset = SvgStrToFloat(Value);
      } else if (Key == "stroke-linecap") {
        const std::string L = TrimLower(Value);
        Ctx.LineCap = L == "round" ? 1 : (L == "square" ? 2 : 0);
      } else if (Key == "stroke-linejoin") {
        const std::string L = TrimLower(Value);
        Ctx.LineJoin = L == "round" ? 1 : (L == "bevel" ? 2 : 0);
      }
      return;
    default:
      return;
  }
}

constexpr std::string_view kPaintNames[] = {"fill",           "fill-opacity",     "fill-rule",         "stroke",
                                            "stroke-opacity", "stroke-width",     "stroke-dasharray",  "stroke-dashoffset",
                                            "stroke-linecap", "stroke-linejoin",  "opacity"};

}  // namespace

void ApplyPaintAttrs(const TSvgNode& Node, const TSvgOverrides& Overrides, TSvgContext& Ctx) {
  double Pending = -1;
  const bool NoOverrides = Overrides.Empty();
  for (std::string_view Name : kPaintNames) {
    const std::string* V = NoOverrides ? nullptr : Overrides.Find(Name);
    const std::string& Value = V ? *V : Node.Attr(Name);
    if (!Value.empty()) SetProp(Name, Value, Ctx, &Pending);
  }
  const std::string& Style = Node.Attr("style");
  if (!Style.empty()) {
    // Declarations end at ';' and at line breaks.
    size_t P = 0;
    const size_t N = Style.size();
    while (P <= N) {
      size_t E = P;
      while (E < N && Style[E] != ';' && Style[E] != '\n' && Style[E] != '\r') ++E;
      const std::string_view Line = std::string_view(Style).substr(P, E - P);
      const size_t C = Line.find(':');
      if (C != std::string_view::npos) {
        const std::string Key = TrimLower(Line.substr(0, C));
        std::string_view Value = Trim(Line.substr(C + 1));
        if (!NoOverrides)
          if (const std::string* O = Overrides.Find(Key)) Value = *O;
        SetProp(Key, Value, Ctx, &Pending);
      }
      P = E + 1;
    }
  }
  if (Pending >= 0) Ctx.Opacity *= Pending;
}

}  // namespace riduze
