// uKwSvgRender, animation: begin-time resolution, evaluation of SMIL
// animation elements at a time, CSS keyframes turned into animation
// elements, and the prepared document.
//
// Timing is resolved once per tree. A begin that refers to another
// animation ("a.end+1s") follows a chain of references; the chain is
// followed with an explicit path instead of recursion, so a long chain
// cannot exhaust the stack, and a node met again on its own path answers
// "infinity", which breaks cycles.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "src/svg/detail/SvgCss.h"
#include "src/svg/detail/SvgRenderCache.h"
#include "src/svg/detail/SvgText.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

using namespace svgdetail;

namespace {

constexpr double kInf = kSvgTimeInfinity;

// Reads up to Max numbers of a value text.
int ReadNumbers(std::string_view S, double* V, int Max) {
  TNumScanner Sc;
  NumInit(Sc, S);
  int Count = 0;
  while (Count < Max && NumNext(Sc, V[Count])) ++Count;
  return Count;
}

}  // namespace

// --- small readers ----------------------------------------------------------------------

bool IsAnimNode(const TSvgNode& Node) {
  return IsAnimKind(Node.Kind);
}

double SvgParseClock(std::string_view S, double Default) {
  const std::string L = TrimLower(S);
  if (L.empty()) return Default;
  if (EndsWith(L, "ms")) return SvgStrToFloat(L) * 0.001;
  return SvgStrToFloat(L);
}

double SvgParseRepeat(std::string_view S) {
  const std::string L = TrimLower(S);
  if (L.empty()) return 1;
  if (L == "indefinite") return -1;
  const double V = SvgStrToFloat(L);
  return V <= 0 ? 1 : V;
}

double SvgActiveDur(const TSvgNode& Node) {
  const double Dur = SvgParseClock(Node.Attr("dur"), 0);
  const double Rep = SvgParseRepeat(Node.Attr("repeatCount"));
  return Rep > 0 ? Dur * Rep : Dur;
}

std::string SvgNumToStr(double V) {
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::general, 15);
  return std::string(Buf, R.ptr);
}

double CubicBezierEase(double X, double X1, double Y1, double X2, double Y2) {
  if (X <= 0) return 0;
  if (X >= 1) return 1;
  double T = X;
  for (int I = 0; I < 8; ++I) {
    const double U = 1 - T;
    const double D = 3 * U * U * X1 + 6 * U * T * (X2 - X1) + 3 * T * T * (1 - X2);
    if (std::fabs(D) < 1e-9) break;
    const double Fx = 3 * U * U * T * X1 + 3 * U * T * T * X2 + T * T * T - X;
    T = std::clamp(T - Fx / D, 0.0, 1.0);
  }
  const double U = 1 - T;
  return 3 * U * U * T * Y1 + 3 * U * T * T * Y2 + T * T * T;
}

// --- begin times ---------------------------------------------------------------------------

namespace {

using TIdMap = std::unordered_map<std::string, TSvgNode*>;

// A begin entry read as either a fixed time or a reference to another
// animation's begin or end plus an offset.
struct TBeginToken {
  double Time = kInf;          // fixed time, when Ref is nil
  TSvgNode* Ref = nullptr;     // syncbase
  bool RefEnd = false;         // kind "end"
  double Offset = 0;
};

bool IsSyncbase(std::string_view Tok) {
  if (Tok.empty()) return false;
  const char C = Tok[0];
  return Tok.find('.') != std::string_view::npos && !(IsDigit(C) || C == '+' || C == '-' || C == '.');
}

TBeginToken ClassifyToken(std::string_view Tok, const TIdMap& Ids) {
  TBeginToken R;
  Tok = Trim(Tok);
  if (Tok.empty()) return R;
  if (!IsSyncbase(Tok)) {
    R.Time = IEquals(Tok, "indefinite") ? kInf : SvgParseClock(Tok, kInf);
    return R;
  }
  const size_t Dot = Tok.find('.');
  const std::string Id = Lower(Tok.substr(0, Dot));
  const std::string_view Rest = Tok.substr(Dot + 1);
  size_t Sign = std::string_view::npos;
  for (size_t I = 1; I < Rest.size(); ++I) {
    if (Rest[I] == '+' || Rest[I] == '-') {
      Sign = I;
      break;
    }
  }
  const std::string Kind = TrimLower(Rest.substr(0, Sign));
  const auto It = Ids.find(Id);
  if (It == Ids.end()) return R;  // unknown id: never
  R.Ref = It->second;
  R.RefEnd = Kind == "end";
  if (Sign != std::string_view::npos) {
    const std::string_view Off = Rest.substr(Sign);
    if (!Trim(Off).empty()) R.Offset = SvgParseClock(Off, 0);
  }
  return R;
}

std::string_view FirstEntry(std::string_view Begin) {
  const size_t P = Begin.find(';');
  return Trim(Begin.substr(0, P));
}

// The value of a reference once the referenced begin is known.
double TokenValue(const TBeginToken& T, double RefBegin) {
  if (!T.Ref) return T.Time;
  if (RefBegin >= kInf) return kInf;
  double V = RefBegin;
  if (T.RefEnd) V += SvgActiveDur(*T.Ref);
  return V + T.Offset;
}

double ResolveBegin(TSvgNode& Node, const TIdMap& Ids) {
  // Follow the chain of first-entry references down to a node whose begin
  // is known, a fixed time, or a node already on the path (a cycle).
  struct TStep {
    TSvgNode* Node;
    TBeginToken Token;
  };
  std::vector<TStep> Path;
  TSvgNode* N = &Node;
  double Value;  // the begin of the node the last step refers to
  for (;;) {
    if (N->BeginResolved) {
      Value = N->BeginTime;
      break;
    }
    if (N->BeginInProgress) {
      Value = kInf;
      break;
    }
    N->BeginInProgress = true;
    const std::string_view Begin = Trim(N->Attr("begin"));
    TBeginToken T;
    if (Begin.empty())
      T.Time = 0;
    else
      T = ClassifyToken(FirstEntry(Begin), Ids);
    Path.push_back({N, T});
    if (!T.Ref) {
      Value = kInf;  // unused: the last step is a fixed time
      break;
    }
    N = T.Ref;
  }
  for (size_t I = Path.size(); I-- > 0;) {
    const TStep& S = Path[I];
    double V = TokenValue(S.Token, Value);
    if (!(V < kInf)) V = 0;  // unresolvable: starts with the document
    S.Node->BeginTime = V;
    S.Node->BeginResolved = true;
    S.Node->BeginInProgress = false;
    Value = V;
  }
  return Node.BeginTime;
}

double ResolveBeginToken(std::string_view Tok, const TIdMap& Ids) {
  const TBeginToken T = ClassifyToken(Tok, Ids);
  return TokenValue(T, T.Ref ? ResolveBegin(*T.Ref, Ids) : 0);
}

template <class Fn>
void ForEachAnim(TSvgNode& Node, Fn&& F) {
  for (auto& C : Node.Children) {
    if (IsAnimNode(*C)) F(*C);
    ForEachAnim(*C, F);
  }
}

template <class Fn>
void ForEachAnimConst(const TSvgNode& Node, Fn&& F) {
  for (const auto& C : Node.Children) {
    if (IsAnimNode(*C)) F(*C);
    ForEachAnimConst(*C, F);
  }
}

}  // namespace

void PrepareAnimations(TSvgNode* Root) {
  if (!Root) return;
  PrepareCssAnimations(*Root);

  TIdMap Ids;
  std::vector<TSvgNode*> Anims;
  if (IsAnimNode(*Root)) Anims.push_back(Root);
  ForEachAnim(*Root, [&](TSvgNode& A) { Anims.push_back(&A); });
  for (TSvgNode* A : Anims) {
    const std::string_view Id = Trim(A->Attr("id"));
    if (!Id.empty()) Ids.emplace(Lower(Id), A);  // the first of an id wins
  }
  for (TSvgNode* A : Anims) ResolveBegin(*A, Ids);

  // The restart period: the smallest positive time among the begin entries
  // after the first.
  double Rp = 0;
  for (TSvgNode* A : Anims) {
    const std::string_view Begin = Trim(A->Attr("begin"));
    if (Begin.find(';') == std::string_view::npos) continue;
    bool First = true;
    SplitEach(Begin, ';', [&](std::string_view Entry) {
      if (First) {
        First = false;
        return;
      }
      const double T = ResolveBeginToken(Trim(Entry), Ids);
      if (T > 0 && T < kInf && (Rp == 0 || T < Rp)) Rp = T;
    });
  }
  if (Rp > 0) {
    for (TSvgNode* A : Anims) {
      if (!Trim(A->Attr("repeatCount")).empty()) continue;
      const std::string_view Begin = Trim(A->Attr("begin"));
      bool Chained = Begin.find(';') != std::string_view::npos;
      if (!Chained)
        SplitEach(Begin, ';', [&](std::string_view E) { Chained = Chained || IsSyncbase(Trim(E)); });
      if (Chained) A->LoopPeriod = Rp;
    }
  }
}

// --- values and progress -------------------------------------------------------------------

std::vector<std::string> BuildAnimValues(const TSvgNode& Node, std::string_view BaseVal) {
  std::vector<std::string> R;
  const std::string_view Values = Trim(Node.Attr("values"));
  if (!Values.empty()) {
    SplitEach(Values, ';', [&](std::string_view E) { R.emplace_back(Trim(E)); });
    // A list that ends with ';' has no empty last value.
    if (R.size() > 1 && Values.back() == ';') R.pop_back();
    return R;
  }
  const std::string_view From = Trim(Node.Attr("from"));
  const std::string_view First = From.empty() ? BaseVal : From;
  const std::string_view To = Trim(Node.Attr("to"));
  if (!To.empty()) {
    R.emplace_back(First);
    R.emplace_back(To);
    return R;
  }
  const std::string_view By = Trim(Node.Attr("by"));
  if (!By.empty()) {
    R.emplace_back(First);
    R.push_back(SvgNumToStr(SvgStrToFloat(First) + SvgStrToFloat(By)));
  }
  return R;
}

namespace {

// The timing of an animation element as its prepared form keeps it.
void ReadTiming(const TSvgNode& Node, int N, TSvgAnim& P) {
  P.Begin = Node.BeginTime;
  P.Dur = SvgParseClock(Node.Attr("dur"), 0);
  P.Rep = SvgParseRepeat(Node.Attr("repeatCount"));
  P.Freeze = TrimLower(Node.Attr("fill")) == "freeze";
  P.LoopPeriod = Node.LoopPeriod;
  P.KeyTimes.clear();
  P.Splines.clear();
  // Key times: the given ones when there is one per value.
  const std::string_view KeyTimes = Trim(Node.Attr("keyTimes"));
  if (!KeyTimes.empty()) {
    SplitEach(KeyTimes, ';', [&](std::string_view E) { P.KeyTimes.push_back(SvgStrToFloat(Trim(E))); });
    if (int(P.KeyTimes.size()) != N) P.KeyTimes.clear();
  }
  if (TrimLower(Node.Attr("calcMode")) == "spline") {
    const std::string_view Splines = Trim(Node.Attr("keySplines"));
    if (!Splines.empty())
      SplitEach(Splines, ';', [&](std::string_view E) {
        std::array<double, 4> Pt = {0, 0, 0, 0};
        ReadNumbers(E, Pt.data(), 4);
        P.Splines.push_back(Pt);
      });
  }
}

// Progress of an animation with N values at T (see AnimFraction).
bool Fraction(const TSvgAnim& P, double T, int N, int& SegA, int& SegB, double& LocalF) {
  SegA = SegB = 0;
  LocalF = 0;
  if (N <= 0) return false;
  if (N == 1) return T >= P.Begin;
  const double Dur = P.Dur, Rep = P.Rep, Lp = P.LoopPeriod;
  if (Dur <= 0) {
    SegB = 1;
    return T >= P.Begin;
  }
  double Frac;
  if (Lp <= 0) {
    if (T < P.Begin) return false;
    const double Lt = T - P.Begin;
    if (Rep > 0 && Lt >= Dur * Rep) {
      if (!P.Freeze) return false;
      // Frozen at the end of the active duration, which a fractional
      // repeat count places inside an iteration.
      Frac = Rep - std::floor(Rep);
      if (Frac <= 0) Frac = 1;
    } else {
      Frac = (Lt - std::floor(Lt / Dur) * Dur) / Dur;
    }
  } else {
    double Lt = T - P.Begin;
    Lt -= std::floor(Lt / Lp) * Lp;
    if (Lt >= Dur) return false;
    Frac = Lt / Dur;
  }
  if (!std::isfinite(Frac)) Frac = 0;

  const bool Even = P.KeyTimes.empty();
  auto Kt = [&](int I) { return Even ? double(I) / (N - 1) : P.KeyTimes[size_t(I)]; };
  if (Frac <= Kt(0)) {
    SegA = 0, SegB = 1, LocalF = 0;
  } else if (Frac >= Kt(N - 1)) {
    SegA = N - 2, SegB = N - 1, LocalF = 1;
  } else {
    SegA = 0, SegB = 1, LocalF = 0;
    for (int I = 0; I + 1 < N; ++I) {
      const double K0 = Kt(I), K1 = Kt(I + 1);
      if (K0 <= Frac && Frac <= K1) {
        SegA = I, SegB = I + 1;
        LocalF = K1 - K0 > 0 ? (Frac - K0) / (K1 - K0) : 0;
        break;
      }
    }
  }
  if (size_t(SegA) < P.Splines.size()) {
    const auto& C = P.Splines[size_t(SegA)];
    LocalF = CubicBezierEase(LocalF, C[0], C[1], C[2], C[3]);
  }
  return true;
}

}  // namespace

bool AnimFraction(const TSvgNode& Node, double T, int N, int& SegA, int& SegB, double& LocalF) {
  TSvgAnim P;
  ReadTiming(Node, N, P);
  return Fraction(P, T, N, SegA, SegB, LocalF);
}

bool IsColorAttr(std::string_view Name) {
  return IEquals(Name, "fill") || IEquals(Name, "stroke") || IEquals(Name, "stop-color") || IEquals(Name, "color") ||
         IEquals(Name, "flood-color") || IEquals(Name, "lighting-color");
}

std::string LerpColorStr(std::string_view A, std::string_view B, double F) {
  TColor32 Ca, Cb;
  if (!ParseSvgColor(A, Ca)) Ca = 0xFF000000u;
  if (!ParseSvgColor(B, Cb)) Cb = 0xFF000000u;
  auto Mix = [F](int X, int Y) {
    double V = std::nearbyint(X + (Y - X) * F);
    if (!(V > 0)) V = 0;
    if (V > 255) V = 255;
    return int(V);
  };
  static const char kHex[] = "0123456789ABCDEF";
  std::string R = "#";
  for (int Shift : {16, 8, 0}) {
    const int V = Mix(int((Ca >> Shift) & 0xFF), int((Cb >> Shift) & 0xFF));
    R.push_back(kHex[V >> 4]);
    R.push_back(kHex[V & 15]);
  }
  return R;
}

std::string InterpValueStr(std::string_view A, std::string_view B, std::string_view Name, double F) {
  if (IsColorAttr(Name)) return LerpColorStr(A, B, F);
  const double Va = SvgStrToFloat(A), Vb = SvgStrToFloat(B);
  return SvgNumToStr(Va + (Vb - Va) * F);
}

// --- evaluation -----------------------------------------------------------------------------

namespace svgdetail {

bool PrepareAnim(const TSvgNode& Parent, const TSvgNode& A, const TSvgIdMap* Ids, TSvgAnim& P) {
  P = TSvgAnim{};
  switch (A.Kind) {
    case TSvgKind::Animate:
    case TSvgKind::AnimateColor: P.Type = TSvgAnimType::Attr; break;
    case TSvgKind::Set: P.Type = TSvgAnimType::Set; break;
    case TSvgKind::AnimateTransform: P.Type = TSvgAnimType::Transform; break;
    default: return false;
  }
  if (P.Type == TSvgAnimType::Transform) {
    const std::string Type = TrimLower(A.Attr("type"));
    P.Xform = Type.empty() || Type == "translate" ? TSvgXformType::Translate
              : Type == "scale"                   ? TSvgXformType::Scale
              : Type == "rotate"                  ? TSvgXformType::Rotate
              : Type == "skewx"                   ? TSvgXformType::SkewX
              : Type == "skewy"                   ? TSvgXformType::SkewY
                                                  : TSvgXformType::Other;
    P.Texts = BuildAnimValues(A, "0 0");
    if (P.Texts.empty()) return false;
    for (const std::string& V : P.Texts) {
      std::array<double, 3> Nums = {0, 0, 0};
      P.XfCounts.push_back(ReadNumbers(V, Nums.data(), 3));
      P.XfNums.push_back(Nums);
    }
    ReadTiming(A, int(P.Texts.size()), P);
    return true;
  }
  P.Name.assign(Trim(A.Attr("attributeName")));
  if (P.Name.empty()) return false;
  P.Target = SvgAttrIdOf(P.Name);
  if (P.Type == TSvgAnimType::Set) {
    P.Begin = A.BeginTime;
    const std::string& To = A.Attr("to");
    if (!To.empty()) P.Texts.push_back(To);
  } else {
    P.Texts = BuildAnimValues(A, Parent.Attr(P.Name));
    P.IsColor = IsColorAttr(P.Name);
    for (const std::string& V : P.Texts) {
      if (P.IsColor) {
        TColor32 C;
        if (!ParseSvgColor(V, C)) C = gr32::clBlack32;
        P.Colors.push_back(C | 0xFF000000u);  // interpolated colours are opaque
      } else {
        P.Nums.push_back(SvgStrToFloat(V));
      }
    }
    ReadTiming(A, int(P.Texts.size()), P);
  }
  // A single value is used as written: read it as its property once.
  if (IsPaintProp(P.Target) && P.Texts.size() == 1) {
    P.TextStyles.emplace_back();
    P.TextStyles.back().SetText(P.Target, P.Texts[0], Ids);
  }
  return true;
}

bool EvalAnim(const TSvgAnim& P, double T, TSvgAnimValue& V, bool& Clear) {
  Clear = false;
  if (P.Type == TSvgAnimType::Transform || P.Name.empty()) return false;
  int SegA, SegB;
  double F;
  if (P.Type == TSvgAnimType::Set) {
    if (!(T >= P.Begin)) return false;
  } else if (!Fraction(P, T, int(P.Texts.size()), SegA, SegB, F)) {
    return false;
  }
  if (P.Texts.size() <= 1) {
    // "set" without to, or an empty single value, removes the value.
    if (P.Texts.empty() || P.Texts[0].empty()) {
      Clear = true;
      return true;
    }
    V = TSvgAnimValue{};
    V.Kind = TSvgAnimValue::TKind::Text;
    V.Text = &P.Texts[0];
    V.TextStyle = P.TextStyles.empty() ? nullptr : &P.TextStyles[0];
    return true;
  }
  V = TSvgAnimValue{};
  if (P.IsColor) {
    const TColor32 Ca = P.Colors[size_t(SegA)], Cb = P.Colors[size_t(SegB)];
    TColor32 C = 0xFF000000u;
    for (int Shift : {16, 8, 0}) {
      const double X = (Ca >> Shift) & 0xFF, Y = (Cb >> Shift) & 0xFF;
      double M = std::nearbyint(X + (Y - X) * F);
      if (!(M > 0)) M = 0;
      if (M > 255) M = 255;
      C |= TColor32(M) << Shift;
    }
    V.Kind = TSvgAnimValue::TKind::Color;
    V.Color = C;
  } else {
    const double Va = P.Nums[size_t(SegA)], Vb = P.Nums[size_t(SegB)];
    V.Kind = TSvgAnimValue::TKind::Number;
    V.Num = Va + (Vb - Va) * F;
  }
  return true;
}

bool EvalAnimXform(const TSvgAnim& P, double T, TSvgMatrix& M) {
  if (P.Type != TSvgAnimType::Transform) return false;
  const int N = int(P.XfNums.size());
  int SegA, SegB;
  double F;
  if (N == 0 || !Fraction(P, T, N, SegA, SegB, F)) return false;
  double V[3] = {0, 0, 0};
  int FirstCount;
  if (N == 1) {
    FirstCount = P.XfCounts[0];
    for (int I = 0; I < 3; ++I) V[I] = P.XfNums[0][size_t(I)];
  } else {
    const auto& A = P.XfNums[size_t(SegA)];
    const auto& B = P.XfNums[size_t(SegB)];
    FirstCount = P.XfCounts[size_t(SegA)];
    for (int I = 0; I < 3; ++I) V[I] = A[size_t(I)] + (B[size_t(I)] - A[size_t(I)]) * F;
  }
  M = TSvgMatrix{};
  switch (P.Xform) {
    case TSvgXformType::Translate: M = MatTranslate(V[0], V[1]); break;
    case TSvgXformType::Scale: M = FirstCount >= 2 ? MatScale(V[0], V[1]) : MatScale(V[0], V[0]); break;
    case TSvgXformType::Rotate:
      M = MatMul(MatMul(MatTranslate(V[1], V[2]), MatRotate(V[0])), MatTranslate(-V[1], -V[2]));
      break;
    case TSvgXformType::SkewX: M.c = std::tan(V[0] * std::numbers::pi / 180); break;
    case TSvgXformType::SkewY: M.b = std::tan(V[0] * std::numbers::pi / 180); break;
    case TSvgXformType::Other: break;
  }
  return true;
}

void TSvgAnimOverrides::Set(TSvgAttrId Id, const TSvgAnimValue& V) {
  for (int I = 0; I < Count; ++I)
    if (Items[I].Id == Id) {
      Items[I].Value = V;
      return;
    }
  if (Id < TSvgAttrId::Other) Items[Count++] = {Id, V};
}

void TSvgAnimOverrides::Remove(TSvgAttrId Id) {
  for (int I = 0; I < Count; ++I)
    if (Items[I].Id == Id) {
      for (int J = I + 1; J < Count; ++J) Items[J - 1] = Items[J];
      --Count;
      return;
    }
}

}  // namespace svgdetail

namespace {

// An animated value as attribute text.
std::string ValueText(const TSvgAnimValue& V) {
  switch (V.Kind) {
    case TSvgAnimValue::TKind::Text: return V.Text ? *V.Text : std::string();
    case TSvgAnimValue::TKind::Number: return SvgNumToStr(V.Num);
    case TSvgAnimValue::TKind::Color: {
      static const char kHex[] = "0123456789ABCDEF";
      std::string R = "#";
      for (int Shift : {16, 8, 0}) {
        const unsigned C = (V.Color >> Shift) & 0xFF;
        R.push_back(kHex[C >> 4]);
        R.push_back(kHex[C & 15]);
      }
      return R;
    }
  }
  return {};
}

}  // namespace

void ApplyNodeAnimations(const TSvgNode& Node, double TimeSec, TSvgOverrides& Overrides, TSvgMatrix& XMat,
                         bool& HasX) {
  Overrides.Clear();
  XMat = MatIdentity();
  HasX = false;
  TSvgAnim P;
  for (const auto& C : Node.Children) {
    if (!IsAnimKind(C->Kind) || !PrepareAnim(Node, *C, nullptr, P)) continue;
    if (P.Type == TSvgAnimType::Transform) {
      TSvgMatrix M;
      if (!EvalAnimXform(P, TimeSec, M)) continue;
      XMat = MatMul(XMat, M);
      HasX = true;
      continue;
    }
    TSvgAnimValue V;
    bool Clear;
    if (EvalAnim(P, TimeSec, V, Clear)) Overrides.Set(P.Name, Clear ? std::string() : ValueText(V));
  }
}

double ScanAnimEnd(const TSvgNode& Node, bool& AnyAnim) {
  AnyAnim = false;
  double End = 0;
  auto Visit = [&](const TSvgNode& A) {
    AnyAnim = true;
    double E;
    const double Dur = SvgParseClock(A.Attr("dur"), 0);
    if (A.LoopPeriod > 0) {
      E = A.LoopPeriod;
    } else if (A.Kind == TSvgKind::Set) {
      E = Dur + A.BeginTime;
    } else {
      const double Rep = SvgParseRepeat(A.Attr("repeatCount"));
      // An indefinitely repeating animation plays one loop from its begin.
      E = Rep > 0 ? Rep * Dur + A.BeginTime : Dur + A.BeginTime;
    }
    if (E > End) End = E;
  };
  if (IsAnimNode(Node)) Visit(Node);
  ForEachAnimConst(Node, Visit);
  return End;
}

// --- CSS keyframes ------------------------------------------------------------------------------

namespace svgdetail {

namespace {

bool CssIsTime(std::string_view T) {
  return T.size() > 1 && T.back() == 's' && std::any_of(T.begin(), T.end(), IsDigit);
}

bool CssIsNumber(std::string_view T) {
  bool Digit = false;
  for (char C : T) {
    if (IsDigit(C))
      Digit = true;
    else if (C != '.' && C != '+' && C != '-')
      return false;
  }
  return Digit;
}

// The animation declarations of a rule.
struct TCssAnim {
  std::string Name;
  double Dur = 1;  // seconds
  double Iter = 1;
  bool Infinite = false;
  std::string Timing;
};

// Tokens of an animation shorthand: separated by blanks and commas, but a
// parenthesised group (cubic-bezier(...), steps(...)) stays one token.
std::vector<std::string_view> ShorthandTokens(std::string_view S) {
  std::vector<std::string_view> R;
  size_t I = 0;
  const size_t N = S.size();
  while (I < N) {
    while (I < N && (IsBlank(S[I]) || S[I] == ',')) ++I;
    if (I >= N) break;
    const size_t Start = I;
    int Depth = 0;
    while (I < N) {
      const char C = S[I];
      if (C == '(') ++Depth;
      else if (C == ')' && Depth > 0) --Depth;
      else if (Depth == 0 && (IsBlank(C) || C == ',')) break;
      ++I;
    }
    R.push_back(S.substr(Start, I - Start));
  }
  return R;
}

void CssParseAnimation(std::string_view Text, TCssAnim& A) {
  bool HaveDur = false, HaveName = false;
  for (std::string_view Tok : ShorthandTokens(Text)) {
    const std::string L = Lower(Tok);
    if (L == "infinite") {
      A.Infinite = true;
    } else if (L.find('(') != std::string::npos) {
      if (StartsWith(L, "cubic-bezier(")) A.Timing = L;  // other functions (steps) are ignored
    } else if (CssIsTime(L)) {
      if (!HaveDur) A.Dur = SvgParseClock(L, A.Dur);
      HaveDur = true;
    } else if (CssIsNumber(L)) {
      A.Iter = SvgStrToFloat(L);
    } else if (L == "ease" || L == "linear" || L == "ease-in" || L == "ease-out" || L == "ease-in-out" ||
               L == "step-start" || L == "step-end") {
      A.Timing = L;
    } else if (L == "normal" || L == "reverse" || L == "alternate" || L == "alternate-reverse" || L == "none" ||
               L == "running" || L == "paused" || L == "both" || L == "forwards" || L == "backwards" ||
               L.find("steps") != std::string::npos) {
      // not supported
    } else if (!HaveName) {
      A.Name.assign(Tok);
      HaveName = true;
    }
  }
}

// Control points of a timing function, "" for linear and steps.
std::string CssTimingToSplines(std::string_view Timing) {
  const std::string L = TrimLower(Timing);
  if (L == "ease") return "0.25 0.1 0.25 1";
  if (L == "ease-in") return "0.42 0 1 1";
  if (L == "ease-out") return "0 0 0.58 1";
  if (L == "ease-in-out") return "0.42 0 0.58 1";
  if (StartsWith(L, "cubic-bezier(")) {
    double P[4] = {0, 0, 0, 0};
    const size_t Close = L.find(')');
    if (ReadNumbers(std::string_view(L).substr(13, Close == std::string::npos ? std::string::npos : Close - 13), P,
                    4) < 4)
      return {};
    return SvgNumToStr(P[0]) + " " + SvgNumToStr(P[1]) + " " + SvgNumToStr(P[2]) + " " + SvgNumToStr(P[3]);
  }
  return {};
}

double CssOriginPart(std::string_view P) {
  const std::string L = Lower(P);
  if (L == "center") return 0.5;
  if (L == "left" || L == "top") return 0;
  if (L == "right" || L == "bottom") return 1;
  if (L.size() > 1 && L.back() == '%' && CssIsNumber(std::string_view(L).substr(0, L.size() - 1)))
    return SvgStrToFloat(L) / 100;
  return 0.5;
}

void CssParseOrigin(std::string_view S, double& Fx, double& Fy) {
  Fx = Fy = 0.5;
  int K = 0;
  size_t I = 0;
  while (I < S.size() && K < 2) {
    while (I < S.size() && IsBlank(S[I])) ++I;
    if (I >= S.size()) break;
    const size_t Start = I;
    while (I < S.size() && !IsBlank(S[I])) ++I;
    (K == 0 ? Fx : Fy) = CssOriginPart(S.substr(Start, I - Start));
    ++K;
  }
}

// One frame of a keyframes body: its offset (0..1) and declaration text.
struct TCssFrame {
  double Offset = 0;
  std::string_view Decls;
};

// Reads the frames of a keyframes body, the properties they declare (at
// most kMaxKeyframeProps), and for each property its (offset, value) pairs
// sorted by offset.
void CssKeyframeFrames(TCssKeyframes& K) {
  K.Parsed = true;
  const std::string_view S = K.Body;
  std::vector<TCssFrame> Frames;
  std::vector<std::string> Keys;
  size_t I = 0;
  for (;;) {
    while (I < S.size() && IsBlank(S[I])) ++I;
    if (I >= S.size()) break;
    const size_t Open = S.find('{', I);
    if (Open == std::string_view::npos) break;
    const std::string_view Sel = S.substr(I, Open - I);
    I = Open;
    const std::string_view Decls = CssReadBlock(S, I);
    const std::string SelB = ReplaceAll(Lower(Sel), ",", " ");
    size_t J = 0;
    while (J < SelB.size()) {
      while (J < SelB.size() && IsBlank(SelB[J])) ++J;
      const size_t Start = J;
      while (J < SelB.size() && !IsBlank(SelB[J])) ++J;
      const std::string_view Part = std::string_view(SelB).substr(Start, J - Start);
      if (Part.empty()) continue;
      double Off;
      if (Part == "from")
        Off = 0;
      else if (Part == "to")
        Off = 1;
      else if (Part.size() > 1 && Part.back() == '%')
        Off = SvgStrToFloat(Part) / 100;
      else
        continue;
      Frames.push_back({Off, Decls});
    }
    SplitEach(Decls, ';', [&](std::string_view D) {
      const size_t C = D.find(':');
      if (C == std::string_view::npos) return;
      std::string Key = TrimLower(D.substr(0, C));
      if (Key.empty() || Key == "transform-origin" || Key == "animation" || StartsWith(Key, "animation-")) return;
      if (Keys.size() < kMaxKeyframeProps && std::find(Keys.begin(), Keys.end(), Key) == Keys.end())
        Keys.push_back(std::move(Key));
    });
  }
  for (std::string& Key : Keys) {
    TCssPropFrames P;
    P.Prop = std::move(Key);
    // Offsets listed together ("0%, 50% { ... }") share their declarations:
    // each block is searched once.
    const char* LastDecls = nullptr;
    std::string V;
    for (const TCssFrame& F : Frames) {
      if (F.Decls.data() != LastDecls) {
        LastDecls = F.Decls.data();
        V = CssGetDecl(F.Decls, P.Prop);
      }
      if (!V.empty()) P.Pairs.push_back({F.Offset, V});
    }
    if (P.Pairs.empty()) continue;
    for (const auto& Pair : P.Pairs) {
      if (std::fabs(Pair.first) <= 1e-4) P.Has0 = true;
      if (std::fabs(Pair.first - 1) <= 1e-4) P.Has1 = true;
    }
    std::stable_sort(P.Pairs.begin(), P.Pairs.end(),
                     [](const auto& X, const auto& Y) { return X.first < Y.first; });
    K.Props.push_back(std::move(P));
  }
}

bool IsUnitBase(std::string_view Prop) {
  return Prop == "opacity" || Prop == "fill-opacity" || Prop == "stroke-opacity" || Prop == "stroke-width";
}

// The budget charged for one synthesised element besides its text: about
// the memory of a node with its seven attributes.
constexpr size_t kSynthNodeCost = 512;

// Synthesises the animation element of one property for one element.
// Returns false when the synthesis budget is spent.
bool CssSynthOneProp(TSvgNode& Elem, const TCssPropFrames& P, const TCssRuleAnim& R, TCssSynthState& State) {
  // Reading the frames is charged first, so that frames which synthesise
  // nothing (transform values without a function) still use up the budget.
  const size_t Read = P.Pairs.size() + 2;
  if (Read > State.WorkLeft) {
    State.WorkLeft = 0;
    return false;
  }
  State.WorkLeft -= Read;
  const bool IsTransform = P.Prop == "transform";
  // The pairs with the element's base value at the missing ends, placed as
  // a stable sort of the base pairs after the frames would place them.
  std::vector<const std::pair<double, std::string>*> Pairs;
  Pairs.reserve(P.Pairs.size() + 2);
  std::pair<double, std::string> Base0, Base1;
  for (const auto& Pair : P.Pairs) Pairs.push_back(&Pair);
  if (!IsTransform && (!P.Has0 || !P.Has1)) {
    std::string Base(Trim(Elem.Attr(P.Prop)));
    if (Base.empty()) Base = IsUnitBase(P.Prop) ? "1" : "0";
    Base0 = {0.0, Base};
    Base1 = {1.0, Base};
    auto Insert = [&](const std::pair<double, std::string>* B) {
      auto It = std::upper_bound(Pairs.begin(), Pairs.end(), B->first,
                                 [](double O, const std::pair<double, std::string>* X) { return O < X->first; });
      Pairs.insert(It, B);
    };
    if (!P.Has0) Insert(&Base0);
    if (!P.Has1) Insert(&Base1);
  }

  std::string Values, Times, Type;
  size_t Count = 0;
  for (const auto* Pair : Pairs) {
    std::string Entry;
    const std::string& V = Pair->second;
    if (IsTransform) {
      const size_t Open = V.find('(');
      if (Open == std::string::npos) continue;
      const std::string Name = TrimLower(std::string_view(V).substr(0, Open));
      const size_t Close = V.find(')', Open);
      const std::string Params = V.substr(Open + 1, Close == std::string::npos ? std::string::npos : Close - Open - 1);
      if (Type.empty()) {
        Type = Name;
        if (Type != "rotate" && Type != "scale" && Type != "translate") return true;
      }
      if (Type == "rotate") {
        const double Angle = SvgStrToFloat(Trim(ReplaceAll(Lower(Params), "deg", "")));
        Entry = SvgNumToStr(Angle) + " " + R.OxText + " " + R.OyText;
      } else {
        Entry = std::string(Trim(ReplaceAll(ReplaceAll(Params, ",", " "), "px", "")));
      }
    } else {
      Entry = std::string(Trim(ReplaceAll(V, "px", "")));
    }
    if (Count++) {
      Values.push_back(';');
      Times.push_back(';');
    }
    Values += Entry;
    Times += SvgNumToStr(Pair->first);
  }
  if (Count <= 1) return true;

  std::string Splines;
  if (!R.Splines.empty()) {
    Splines.reserve((R.Splines.size() + 1) * (Count - 1));
    for (size_t I = 0; I + 1 < Count; ++I) {
      if (I) Splines.push_back(';');
      Splines += R.Splines;
    }
  }
  // The text, and what an element with its attributes costs beside it.
  const size_t Bytes = Values.size() + Times.size() + Splines.size() + kSynthNodeCost;
  if (Bytes > State.WorkLeft) {
    State.WorkLeft = 0;
    return false;
  }
  State.WorkLeft -= Bytes;

  auto N = std::make_unique<TSvgNode>();
  if (IsTransform) {
    N->SetTag("animatetransform");
    N->SetAttr("attributeName", "transform");
    N->SetAttr("type", Type);
  } else {
    N->SetTag("animate");
    N->SetAttr("attributeName", P.Prop);
  }
  N->SetAttr("dur", R.DurText);
  N->SetAttr("repeatCount", R.RepeatText);
  N->SetAttr("values", Values);
  N->SetAttr("keyTimes", Times);
  if (!Splines.empty()) {
    N->SetAttr("calcMode", "spline");
    N->SetAttr("keySplines", Splines);
  } else {
    N->SetAttr("calcMode", "linear");
  }
  Elem.InsertChild(0, std::move(N));
  return true;
}

// Reads a rule's animation declarations once.
void CssPrepareRule(std::string_view Decls, TCssKeyframesMap& Keyframes, const TCssViewBox& VB, TCssRuleAnim& R) {
  R.Ready = true;
  std::string Text = CssGetDecl(Decls, "animation");
  if (Text.empty()) Text = CssGetDecl(Decls, "animation-name");
  TCssAnim A;
  CssParseAnimation(Text, A);
  const std::string Dur = CssGetDecl(Decls, "animation-duration");
  if (!Dur.empty()) A.Dur = SvgParseClock(Dur, A.Dur);
  if (TrimLower(CssGetDecl(Decls, "animation-iteration-count")) == "infinite") A.Infinite = true;
  const std::string Timing = CssGetDecl(Decls, "animation-timing-function");
  if (!Timing.empty()) A.Timing = Timing;
  if (A.Name.empty()) return;
  const auto It = Keyframes.find(Lower(A.Name));
  if (It == Keyframes.end() || Trim(It->second.Body).empty()) return;
  R.Keyframes = &It->second;
  if (!R.Keyframes->Parsed) CssKeyframeFrames(*R.Keyframes);

  double Fx, Fy;
  CssParseOrigin(CssGetDecl(Decls, "transform-origin"), Fx, Fy);
  R.OxText = SvgNumToStr(Fx * VB.W + VB.X);
  R.OyText = SvgNumToStr(Fy * VB.H + VB.Y);
  R.Splines = CssTimingToSplines(A.Timing);
  R.DurText = SvgNumToStr(A.Dur) + "s";
  R.RepeatText = A.Infinite ? std::string("indefinite") : SvgNumToStr(A.Iter);
}

}  // namespace

void CssSynthAnim(TSvgNode& Elem, std::string_view Decls, TCssKeyframesMap& Keyframes, const TCssViewBox& VB,
                  TCssSynthState& State) {
  if (State.WorkLeft == 0) return;
  TCssRuleAnim& R = State.Rules[Decls.data()];
  if (!R.Ready) CssPrepareRule(Decls, Keyframes, VB, R);
  if (!R.Keyframes) return;
  for (const TCssPropFrames& P : R.Keyframes->Props)
    if (!CssSynthOneProp(Elem, P, R, State)) return;
}

}  // namespace svgdetail

// --- the document ------------------------------------------------------------------------------

TKwSvgDocument::TKwSvgDocument(std::string_view SvgSource) { Init(SvgSource); }

TKwSvgDocument::TKwSvgDocument(const rtl::String& SvgSource) { Init(rtl::UTF8Encode(SvgSource)); }

TKwSvgDocument::~TKwSvgDocument() = default;

void TKwSvgDocument::Init(std::string_view SvgSource) {
  FRoot = ParseSvg(SvgSource);
  if (!FRoot) return;
  PrepareAnimations(FRoot.get());
  FDuration = ScanAnimEnd(*FRoot, FHasAnim);
  FCache = std::make_unique<svgdetail::TSvgRenderCache>();
  svgdetail::BuildRenderCache(*FRoot, *FCache);
}

void TKwSvgDocument::GetOriginalSize(float& W, float& H) const {
  W = H = 0;
  if (FRoot && !GetSvgOriginalSize(*FRoot, W, H)) W = H = 0;
}

bool TKwSvgDocument::RenderAt(gr32::TCustomBitmap32* Bmp, int32_t TargetW, int32_t TargetH, double TimeSec,
                              TColor32 OverrideColor, bool UseOverride, float Opacity) const {
  if (!FRoot || !Bmp || TargetW < 1 || TargetH < 1) return false;
  return svgdetail::RenderSvgTreeCached(*FRoot, *Bmp, TargetW, TargetH, TimeSec, OverrideColor, UseOverride, Opacity,
                                        *FCache);
}

bool TKwSvgDocument::RenderPartAt(gr32::TCustomBitmap32* Bmp, int32_t TargetW, int32_t TargetH,
                                  const rtl::TRect& Window, double TimeSec, TColor32 OverrideColor, bool UseOverride,
                                  float Opacity) const {
  if (!FRoot || !Bmp) return false;
  return svgdetail::RenderSvgTreeCached(*FRoot, *Bmp, TargetW, TargetH, TimeSec, OverrideColor, UseOverride, Opacity,
                                        *FCache, &Window);
}

}  // namespace riduze
