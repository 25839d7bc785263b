// uKwSvgRender, paint servers and clip paths: gradients resolved through
// their href chains and painted through the rasteriser's coverage, and the
// layer blend that group opacity and clip paths composite with.
//
// A gradient is evaluated per pixel centre: the device point is mapped back
// through the inverse of (user-to-device x bounding-box units x
// gradientTransform) into gradient space, where the linear parameter is a
// projection and the radial one the solution of the focal-circle equation;
// the colour comes from a 256-entry table built once per fill. This costs
// one matrix product and a table lookup per covered pixel, and handles
// every transform, skew included, that the fixed-axis gradients of the
// graphics layer cannot.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gr32/Blend.h"
#include "platform/gr32/Polygons.h"
#include "platform/gr32/RasterUnion.h"
#include "src/svg/detail/SvgServers.h"
#include "src/svg/detail/SvgText.h"

namespace riduze::svgdetail {

namespace {

// Gradient href chains longer than this are cut (they are cycles or hostile).
constexpr int kMaxHrefChain = 16;
constexpr int kRampSize = 256;  // one entry per 8-bit step of a ramp spanning 0..255

// The color property at a stop: its own or the nearest ancestor's.
TColor32 CurrentColorOf(const TSvgNode& N) {
  int Depth = 0;
  for (const TSvgNode* P = &N; P && Depth <= kSvgMaxDepth; P = P->Parent, ++Depth) {
    TColor32 C;
    const std::string& V = P->Attr("color");
    if (!V.empty() && TrimLower(V) != "currentcolor" && ParseSvgColor(V, C)) return C;
  }
  return gr32::clBlack32;
}

// A number or percentage: with Fraction, "50%" reads 0.5 and 0.5 reads 0.5
// (objectBoundingBox units); otherwise percentages refer to Ref.
double GradientLength(std::string_view S, bool Fraction, double Ref) {
  const std::string_view T = Trim(S);
  const double V = SvgStrToFloat(T);
  if (EndsWith(T, "%")) return Fraction ? V / 100 : V / 100 * Ref;
  return V;
}

}  // namespace

const TSvgNode* TSvgIdMap::Find(std::string_view Id) const {
  const auto It = Ids.find(std::string(Id));
  return It == Ids.end() ? nullptr : It->second;
}

void BuildIdMap(const TSvgNode& Root, TSvgIdMap& Map) {
  Map.Ids.clear();
  std::vector<const TSvgNode*> Todo{&Root};
  std::vector<const TSvgNode*> Order;
  // Depth first in document order, iteratively.
  while (!Todo.empty()) {
    const TSvgNode* N = Todo.back();
    Todo.pop_back();
    const std::string& Id = N->Attr("id");
    if (!Id.empty()) Map.Ids.emplace(std::string(Trim(Id)), N);
    for (auto It = N->Children.rbegin(); It != N->Children.rend(); ++It) Todo.push_back(It->get());
  }
}

std::string_view UrlReference(std::string_view S, std::string_view* Rest) {
  const std::string_view T = Trim(S);
  if (T.size() < 5 || !IEquals(T.substr(0, 4), "url(")) return {};
  const size_t Close = T.find(')');
  if (Close == std::string_view::npos) return {};
  std::string_view Inner = Trim(T.substr(4, Close - 4));
  if (Inner.size() >= 2 && (Inner.front() == '"' || Inner.front() == '\'') && Inner.back() == Inner.front())
    Inner = Trim(Inner.substr(1, Inner.size() - 2));
  if (Rest) *Rest = Trim(T.substr(Close + 1));
  const size_t Hash = Inner.find('#');
  if (Hash == std::string_view::npos) return {};
  return Inner.substr(Hash + 1);
}

void TSvgBox::Add(double X, double Y) {
  if (!std::isfinite(X) || !std::isfinite(Y)) return;
  if (!Valid) {
    X0 = X1 = X;
    Y0 = Y1 = Y;
    Valid = true;
    return;
  }
  X0 = std::min(X0, X), X1 = std::max(X1, X);
  Y0 = std::min(Y0, Y), Y1 = std::max(Y1, Y);
}

void TSvgBox::Add(const TSvgBox& B, const TSvgMatrix& M) {
  if (!B.Valid) return;
  for (const TFloatPoint P : {TFloatPoint{B.X0, B.Y0}, TFloatPoint{B.X1, B.Y0}, TFloatPoint{B.X0, B.Y1},
                              TFloatPoint{B.X1, B.Y1}}) {
    const TFloatPoint Q = MatApply(M, P);
    Add(Q.X, Q.Y);
  }
}

bool ResolveGradient(const TSvgNode& Server, const TSvgIdMap& Ids, const TSvgContext& Ctx, TSvgGradient& G) {
  if (!IsGradientKind(Server.Kind) || Server.Foreign) return false;
  G = TSvgGradient{};
  G.Radial = Server.Kind == TSvgKind::RadialGradient;
  // The chain: the gradient first, then what it references; an attribute
  // or the stops come from the first element of the chain that has them.
  const TSvgNode* Chain[kMaxHrefChain];
  int N = 0;
  for (const TSvgNode* P = &Server; P && N < kMaxHrefChain;) {
    if (std::find(Chain, Chain + N, P) != Chain + N) break;  // a cycle
    Chain[N++] = P;
    const std::string_view Href = Trim(P->Attr("href"));
    P = Href.size() > 1 && Href[0] == '#' ? Ids.Find(Href.substr(1)) : nullptr;
    if (P && (!IsGradientKind(P->Kind) || P->Foreign)) P = nullptr;
  }
  auto Get = [&](std::string_view Name) -> const std::string* {
    for (int I = 0; I < N; ++I) {
      // Geometry attributes come only from gradients of the same kind.
      if (Name != "gradientUnits" && Name != "gradientTransform" && Name != "spreadMethod" &&
          Chain[I]->Kind != Server.Kind)
        continue;
      const std::string& V = Chain[I]->Attr(Name);
      if (!V.empty()) return &V;
    }
    return nullptr;
  };
  if (const std::string* U = Get("gradientUnits")) G.UserSpace = Trim(*U) == "userSpaceOnUse";
  if (const std::string* T = Get("gradientTransform")) G.Transform = ParseTransform(*T);
  if (const std::string* S = Get("spreadMethod")) {
    const std::string L = TrimLower(*S);
    G.Wrap = L == "reflect" ? gr32::TGradientWrap::Reflect
                            : (L == "repeat" ? gr32::TGradientWrap::Repeat : gr32::TGradientWrap::Pad);
  }
  const bool Frac = !G.UserSpace;
  const double VW = Ctx.ViewportW, VH = Ctx.ViewportH, VD = std::sqrt((VW * VW + VH * VH) / 2);
  auto Len = [&](std::string_view Name, double Default, double Ref) {
    const std::string* V = Get(Name);
    return V ? GradientLength(*V, Frac, Ref) : (Frac ? Default : Default * Ref);
  };
  if (!G.Radial) {
    G.X1 = Len("x1", 0, VW);
    G.Y1 = Len("y1", 0, VH);
    G.X2 = Len("x2", 1, VW);
    G.Y2 = Len("y2", 0, VH);
  } else {
    G.Cx = Len("cx", 0.5, VW);
    G.Cy = Len("cy", 0.5, VH);
    G.R = Len("r", 0.5, VD);
    G.Fx = Get("fx") ? Len("fx", 0.5, VW) : G.Cx;
    G.Fy = Get("fy") ? Len("fy", 0.5, VH) : G.Cy;
    G.Fr = Len("fr", 0, VD);
  }
  // Stops: those of the first element of the chain that has any.
  for (int I = 0; I < N && G.Stops.empty(); ++I) {
    double Last = 0;
    for (const auto& C : Chain[I]->Children) {
      if (C->Kind != TSvgKind::Stop || C->Foreign) continue;
      double Off = std::clamp(GradientLength(C->Attr("offset"), true, 1), 0.0, 1.0);
      Off = std::max(Off, Last);  // offsets never go back
      Last = Off;
      TColor32 Color = gr32::clBlack32;
      const std::string& SC = C->Attr("stop-color");
      if (TrimLower(SC) == "currentcolor") {
        Color = CurrentColorOf(*C);
      } else if (!SC.empty() && !ParseSvgColor(SC, Color)) {
        const std::string L = TrimLower(SC);
        Color = L == "transparent" ? 0 : gr32::clBlack32;
      }
      double Op = 1;
      const std::string& SO = C->Attr("stop-opacity");
      if (!SO.empty()) {
        const std::string_view T = Trim(SO);
        Op = SvgStrToFloat(T) / (EndsWith(T, "%") ? 100 : 1);
      }
      G.Stops.push_back({Off, ApplyAlpha(Color, std::clamp(Op, 0.0, 1.0))});
    }
  }
  return !G.Stops.empty();
}

namespace {

inline double WrapT(double T, gr32::TGradientWrap Wrap) {
  switch (Wrap) {
    case gr32::TGradientWrap::Pad: return std::clamp(T, 0.0, 1.0);
    case gr32::TGradientWrap::Repeat: return T - std::floor(T);
    case gr32::TGradientWrap::Reflect: {
      const double U = T - 2 * std::floor(T / 2);
      return U > 1 ? 2 - U : U;
    }
  }
  return 0;
}

// C with its alpha scaled by the coverage Cov: blending it plainly is
// blending C with Cov as the mask.
// Branch-free, so that loops over rows of it vectorise.
inline TColor32 CoverColor(TColor32 C, uint32_t Cov) {
  return (C & 0x00FFFFFFu) | (gr32::Div255((C >> 24) * Cov) << 24);
}

bool Invert(const TSvgMatrix& M, TSvgMatrix& R) {
  const double Det = M.a * M.d - M.b * M.c;
  if (!(std::fabs(Det) > 1e-300) || !std::isfinite(Det)) return false;
  R.a = M.d / Det;
  R.b = -M.b / Det;
  R.c = -M.c / Det;
  R.d = M.a / Det;
  R.e = -(R.a * M.e + R.c * M.f);
  R.f = -(R.b * M.e + R.d * M.f);
  return std::isfinite(R.a) && std::isfinite(R.b) && std::isfinite(R.c) && std::isfinite(R.d) &&
         std::isfinite(R.e) && std::isfinite(R.f);
}

}  // namespace

void FillGradient(gr32::TCustomBitmap32& Bmp, const TArrayOfArrayOfFloatPoint& Polys, gr32::TPolyFillMode Mode,
                  TSvgCoverage Coverage, const TSvgGradient& G, const TSvgMatrix& UserToDevice, const TSvgBox& Box, double Opacity) {
  if (G.Stops.empty() || Bmp.Empty() || !(Opacity > 0)) return;
  TSvgMatrix M = UserToDevice;
  if (!G.UserSpace) {
    // A bounding box without area has no gradient space: nothing is painted.
    if (!Box.Valid || !(Box.W() > 0) || !(Box.H() > 0)) return;
    M = MatMul(M, MatMul(MatTranslate(Box.X0, Box.Y0), MatScale(Box.W(), Box.H())));
  }
  M = MatMul(M, G.Transform);
  TSvgMatrix Inv;
  const bool Solid = G.Stops.size() == 1 || !Invert(M, Inv);

  // The ramp, interpolated channel by channel between the ascending stops
  // in one pass.
  TColor32 Ramp[kRampSize];
  {
    size_t K = 0;
    const auto& St = G.Stops;
    for (int I = 0; I < kRampSize; ++I) {
      const double T = double(I) / (kRampSize - 1);
      while (K + 1 < St.size() && St[K + 1].Offset <= T) ++K;
      TColor32 C;
      if (T <= St.front().Offset) {
        C = St.front().Color;
      } else if (K + 1 >= St.size()) {
        C = St.back().Color;
      } else {
        const double Span = St[K + 1].Offset - St[K].Offset;
        const double F = Span > 0 ? (T - St[K].Offset) / Span : 1;
        const TColor32 C0 = St[K].Color, C1 = St[K + 1].Color;
        C = 0;
        for (int Sh = 0; Sh < 32; Sh += 8) {
          const double V0 = (C0 >> Sh) & 255, V1 = (C1 >> Sh) & 255;
          C |= TColor32(std::clamp(std::nearbyint(V0 + (V1 - V0) * F), 0.0, 255.0)) << Sh;
        }
      }
      Ramp[I] = ApplyAlpha(C, Opacity);
    }
  }
  const TColor32 Last = ApplyAlpha(G.Stops.back().Color, Opacity);

  // Gradient-space parameters.
  double Dx = G.X2 - G.X1, Dy = G.Y2 - G.Y1;
  const double L2 = Dx * Dx + Dy * Dy;
  const bool LinearCollapsed = !(L2 > 0);
  double Fx = G.Fx, Fy = G.Fy;
  const double R = G.R, Fr = std::max(0.0, G.Fr);
  if (G.Radial) {
    // A focal point outside the end circle is moved onto it (just inside).
    const double Ex = Fx - G.Cx, Ey = Fy - G.Cy, D = std::hypot(Ex, Ey);
    if (R > 0 && D > R * 0.999) {
      Fx = G.Cx + Ex * R * 0.999 / D;
      Fy = G.Cy + Ey * R * 0.999 / D;
    }
  }
  const double Cdx = G.Cx - Fx, Cdy = G.Cy - Fy, Dr = R - Fr;
  const double A = Cdx * Cdx + Cdy * Cdy - Dr * Dr;
  const bool RadialCollapsed = !(R > 0);

  // The colour at a pixel centre, 0 (transparent) where the radial
  // gradient is not defined.
  auto RadialAt = [&](double Gx, double Gy) -> TColor32 {
    const double Px = Gx - Fx, Py = Gy - Fy;
    const double B = Px * Cdx + Py * Cdy + Fr * Dr;
    const double C0 = Px * Px + Py * Py - Fr * Fr;
    double T;
    if (std::fabs(A) < 1e-12) {
      if (B == 0) return 0;
      T = C0 / (2 * B);
    } else {
      const double Disc = B * B - A * C0;
      if (Disc < 0) return 0;
      T = A < 0 ? (B - std::sqrt(Disc)) / A : (B + std::sqrt(Disc)) / A;
    }
    if (Fr + T * Dr < 0 || !std::isfinite(T)) return 0;
    return Ramp[int(WrapT(T, G.Wrap) * (kRampSize - 1) + 0.5)];
  };
  const bool Flat = Solid || (G.Radial ? RadialCollapsed : LinearCollapsed);
  // The linear parameter moves by a constant step from pixel to pixel.
  const double StepT = Flat || G.Radial ? 0 : (Inv.a * Dx + Inv.b * Dy) / L2;

  // Each span's colours, their alpha scaled by the coverage, are blended
  // as one line.
  std::vector<TColor32> Line(size_t(Bmp.Width()));
  const rtl::TRect Clip{0, 0, Bmp.Width(), Bmp.Height()};
  auto Span = [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
    TColor32* Out = Line.data();
    const double Cy = Y + 0.5;
    if (Flat) {
      for (int32_t I = 0; I < Count; ++I) Out[I] = CoverColor(Last, Cov[I]);
    } else if (!G.Radial) {
      const double X0 = X + 0.5;
      const double Gx = Inv.a * X0 + Inv.c * Cy + Inv.e, Gy = Inv.b * X0 + Inv.d * Cy + Inv.f;
      const double T0 = ((Gx - G.X1) * Dx + (Gy - G.Y1) * Dy) / L2;
      if (G.Wrap == gr32::TGradientWrap::Pad && std::isfinite(T0) && std::isfinite(StepT)) {
        // Padding is a clamp of the ramp index: no wrap per pixel.
        const double B = T0 * (kRampSize - 1) + 0.5, S = StepT * (kRampSize - 1);
        for (int32_t I = 0; I < Count; ++I) {
          const double V = std::clamp(B + S * I, 0.5, kRampSize - 0.5);
          Out[I] = CoverColor(Ramp[int(V)], Cov[I]);
        }
      } else {
        for (int32_t I = 0; I < Count; ++I) {
          const double T = T0 + StepT * I;
          Out[I] = std::isfinite(T) ? CoverColor(Ramp[int(WrapT(T, G.Wrap) * (kRampSize - 1) + 0.5)], Cov[I]) : 0;
        }
      }
    } else {
      // Gradient space moves by a constant step from pixel to pixel too.
      const double X0 = X + 0.5;
      const double Gx = Inv.a * X0 + Inv.c * Cy + Inv.e, Gy = Inv.b * X0 + Inv.d * Cy + Inv.f;
      for (int32_t I = 0; I < Count; ++I)
        Out[I] = Cov[I] ? CoverColor(RadialAt(Gx + Inv.a * I, Gy + Inv.b * I), Cov[I]) : 0;
    }
    gr32::BlendLine(Out, Bmp.ScanLine(Y) + X, Count, 255);
  };
  if (Coverage == TSvgCoverage::Union)
    gr32::RasterizeCoverageUnion(Polys, Mode, Clip, Span);
  else
    gr32::RasterizeCoverage(Polys, Mode, Clip, Span);
}

void BlendLayer(gr32::TCustomBitmap32& Bmp, const gr32::TCustomBitmap32& Layer, int32_t Left, int32_t Top, uint8_t M,
                const uint8_t* Mask) {
  const int32_t W = Layer.Width();
  std::vector<TColor32> Line(Mask ? size_t(W) : 0);
  for (int32_t Y = 0; Y < Layer.Height(); ++Y) {
    const gr32::TColor32* Src = Layer.ScanLine(Y);
    gr32::TColor32* Dst = Bmp.ScanLine(Top + Y) + Left;
    if (!Mask) {
      gr32::BlendLine(Src, Dst, W, M);
      continue;
    }
    const uint8_t* Row = Mask + size_t(Y) * size_t(W);
    // Runs of the mask: outside the clip nothing, inside it the plain
    // layer blend, only its edge pixels one by one.
    TColor32* Out = Line.data();
    for (int32_t X = 0; X < W;) {
      const uint8_t V = Row[X];
      int32_t E = X + 1;
      if (V == 0 || V == 255) {
        // Eight mask bytes at a time through the long runs inside and
        // outside the clip.
        const uint64_t Same = V ? ~uint64_t(0) : 0;
        for (uint64_t Word; E + 8 <= W; E += 8) {
          std::memcpy(&Word, Row + E, 8);
          if (Word != Same) break;
        }
        while (E < W && Row[E] == V) ++E;
        if (V == 255) gr32::BlendLine(Src + X, Dst + X, E - X, M);
      } else {
        while (E < W && Row[E] != 0 && Row[E] != 255) ++E;
        for (int32_t I = X; I < E; ++I) Out[I] = CoverColor(Src[I], gr32::Div255(uint32_t(M) * Row[I]));
        gr32::BlendLine(Out + X, Dst + X, E - X, 255);
      }
      X = E;
    }
  }
}

}  // namespace riduze::svgdetail
