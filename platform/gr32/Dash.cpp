#include "platform/gr32/Dash.h"

#include <cmath>

namespace gr32 {

namespace {

TArrayOfArrayOfFloatPoint Solid(const TArrayOfFloatPoint& Points, bool Closed) {
  TArrayOfArrayOfFloatPoint R;
  if (Points.empty()) return R;
  R.push_back(Points);
  if (Closed && Points.size() > 1 && !(Points.back() == Points.front())) R.back().push_back(Points.front());
  return R;
}

}  // namespace

TArrayOfArrayOfFloatPoint BuildDashedLine(const TArrayOfFloatPoint& Points, const TArrayOfFloat& DashArray,
                                          TFloat DashOffset, bool Closed) {
  if (Points.empty()) return {};
  // The pattern.
  TArrayOfFloat Pattern = DashArray;
  TFloat Sum = 0;
  for (TFloat D : Pattern) {
    if (!(D >= 0) || !std::isfinite(D)) return Solid(Points, Closed);
    Sum += D;
  }
  if (Pattern.empty() || !(Sum > 0) || !std::isfinite(Sum)) return Solid(Points, Closed);
  if (Pattern.size() % 2 == 1) {
    Pattern.insert(Pattern.end(), DashArray.begin(), DashArray.end());
    Sum *= 2;
  }
  const size_t m = Pattern.size();

  // The path and its length.
  TArrayOfFloatPoint P = Points;
  if (Closed && P.size() > 1) P.push_back(P.front());
  TFloat Length = 0;
  for (size_t i = 1; i < P.size(); ++i) Length += std::hypot(P[i].X - P[i - 1].X, P[i].Y - P[i - 1].Y);
  if (!std::isfinite(Length)) return Solid(Points, Closed);
  if (Length / Sum * TFloat(m / 2) + TFloat(m) > TFloat(kMaxDashes)) return Solid(Points, Closed);

  // Where the pattern starts.
  if (!std::isfinite(DashOffset)) DashOffset = 0;
  TFloat Phase = std::fmod(DashOffset, Sum);
  if (Phase < 0) Phase += Sum;
  size_t Index = 0;
  // An offset exactly at the end of an entry starts with the next one,
  // except that a dash of length 0 at the offset is kept (a dot).
  for (size_t k = 0; k < m && (Phase > Pattern[Index] || (Phase == Pattern[Index] && Phase > 0)); ++k) {
    Phase -= Pattern[Index];
    Index = (Index + 1) % m;
  }
  TFloat Remaining = std::max<TFloat>(Pattern[Index] - Phase, 0);
  bool On = Index % 2 == 0;

  TArrayOfArrayOfFloatPoint Result;
  TArrayOfFloatPoint Dash;
  if (On) Dash.push_back(P[0]);
  // Every step consumes one pattern entry; the bound stops patterns whose
  // entries vanish next to the coordinates (no progress in floating point).
  size_t Budget = 2 * kMaxDashes + 2 * m;
  for (size_t i = 1; i < P.size(); ++i) {
    const TFloatPoint A = P[i - 1], B = P[i];
    const TFloat Len = std::hypot(B.X - A.X, B.Y - A.Y);
    if (Len == 0) continue;
    TFloat Pos = 0;
    while (Len - Pos > Remaining) {
      if (Budget-- == 0) return Solid(Points, Closed);
      Pos += Remaining;
      const TFloat t = Pos / Len;
      const TFloatPoint Q{A.X + (B.X - A.X) * t, A.Y + (B.Y - A.Y) * t};
      Index = (Index + 1) % m;
      Remaining = Pattern[Index];
      if (On) {
        if (Remaining == 0) {
          // A gap of nothing: the dash goes on into the next one.
          Index = (Index + 1) % m;
          Remaining = Pattern[Index];
          continue;
        }
        Dash.push_back(Q);
        Result.push_back(std::move(Dash));
        Dash.clear();
        On = false;
      } else {
        Dash.push_back(Q);
        On = true;
      }
    }
    Remaining -= Len - Pos;
    if (On) Dash.push_back(B);
  }
  // A dot due exactly at the end of the line.
  if (!On && Remaining == 0 && Pattern[(Index + 1) % m] == 0) Result.push_back({P.back(), P.back()});
  if (On && !Dash.empty()) {
    if (Dash.size() == 1) Dash.push_back(Dash.front());
    Result.push_back(std::move(Dash));
  }
  return Result;
}

}  // namespace gr32
