#include "platform/gr32/BoxBlur.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gr32/SimdLevel.h"
#include "platform/gr32/detail/SimdSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define RD_GR32_SSE2 1
#endif

namespace gr32 {

using namespace detail;

namespace {

// --- the plain loops (any radius) --------------------------------------------

// floor(Sum / N) with a multiply instead of a divide: for N < 2^16 and
// Sum < 2^24 (255 * N), (Sum * M) >> 40 with M = floor(2^40 / N) + 1 is
// exact, since the error Sum / 2^40 < 2^-16 < 1/N never carries the
// quotient past the next integer.
class TWindowDivider {
 public:
  explicit TWindowDivider(uint64_t N) : FN(N), FM(N < 65536 ? (uint64_t(1) << 40) / N + 1 : 0) {}
  uint32_t operator()(uint64_t Sum) const { return uint32_t(FM != 0 ? (Sum * FM) >> 40 : Sum / FN); }

 private:
  uint64_t FN;
  uint64_t FM;
};

// One pass along a line of Count pixels Stride apart, Src to Dst.
void BoxLine(const TColor32* Src, TColor32* Dst, int32_t Count, size_t Stride, int64_t Radius,
             const TWindowDivider& Div) {
  auto At = [&](int64_t i) { return Src[size_t(std::clamp<int64_t>(i, 0, Count - 1)) * Stride]; };
  uint64_t SR = 0, SG = 0, SB = 0;
  auto Add = [&](TColor32 C, uint64_t K) {
    SR += K * ((C >> 16) & 0xFF);
    SG += K * ((C >> 8) & 0xFF);
    SB += K * (C & 0xFF);
  };
  Add(Src[0], uint64_t(Radius));
  const int64_t Inside = std::min<int64_t>(Radius, Count - 1);
  for (int64_t k = 0; k <= Inside; ++k) Add(Src[size_t(k) * Stride], 1);
  if (Radius > Count - 1) Add(Src[size_t(Count - 1) * Stride], uint64_t(Radius - (Count - 1)));
  for (int32_t i = 0; i < Count; ++i) {
    const TColor32 Own = Src[size_t(i) * Stride];
    Dst[size_t(i) * Stride] = (Own & 0xFF000000u) | (Div(SR) << 16) | (Div(SG) << 8) | Div(SB);
    const TColor32 In = At(int64_t(i) + Radius + 1), Out = At(int64_t(i) - Radius);
    SR += (In >> 16) & 0xFF;
    SG += (In >> 8) & 0xFF;
    SB += In & 0xFF;
    SR -= (Out >> 16) & 0xFF;
    SG -= (Out >> 8) & 0xFF;
    SB -= Out & 0xFF;
  }
}

void PlainBlur(TColor32* Bits, int32_t W, int32_t H, int64_t R, int32_t RowPasses, int32_t ColumnPasses) {
  const TWindowDivider Div(uint64_t(2 * R + 1));
  std::vector<TColor32> A(size_t(std::max(W, H))), B(A.size());
  for (int32_t y = 0; y < H && RowPasses > 0; ++y) {
    TColor32* Line = Bits + size_t(y) * size_t(W);
    std::copy_n(Line, W, A.data());
    for (int32_t k = 0; k < RowPasses; ++k) {
      BoxLine(A.data(), B.data(), W, 1, R, Div);
      A.swap(B);
    }
    std::copy_n(A.data(), W, Line);
  }
  for (int32_t x = 0; x < W && ColumnPasses > 0; ++x) {
    for (int32_t y = 0; y < H; ++y) A[size_t(y)] = Bits[size_t(y) * size_t(W) + size_t(x)];
    for (int32_t k = 0; k < ColumnPasses; ++k) {
      BoxLine(A.data(), B.data(), H, 1, R, Div);
      A.swap(B);
    }
    for (int32_t y = 0; y < H; ++y) Bits[size_t(y) * size_t(W) + size_t(x)] = A[size_t(y)];
  }
}

// --- 16-bit lanes --------------------------------------------------------------

// floor(x / N) = mulhi(x + Bias, M) >> Shift for every x in 0..255*N, when
// such a triple exists (found and checked here; it does for 2R + 1 <= 127
// and for many larger N). The sums carry the bias from their start, so it
// costs nothing per pixel, and with it most small radii (all up to 11)
// need no shift.
struct TDiv16 {
  uint16_t M = 0;
  int Shift = 0;
  uint16_t Bias = 0;
  bool Ok = false;
};

TDiv16 FindDiv16(uint32_t N) {
  if (N < 2 || 255 * N > 65535) return {};
  for (int S = 0; S < 16; ++S) {
    const uint64_t One = uint64_t(1) << (16 + S);
    for (uint64_t M = One / N; M <= One / N + 1; ++M) {
      if (M == 0 || M >= 65536) continue;
      // floor((x + c) M / One) is monotonic in x, so it is right for every
      // x of quotient q when it is for qN (at least q) and qN + N - 1 (below
      // q + 1): c from Low to High.
      int64_t Low = 0, High = int64_t(65535) - 255 * int64_t(N);
      for (int64_t q = 0; q <= 255; ++q) {
        Low = std::max<int64_t>(Low, int64_t((uint64_t(q) * One + M - 1) / M) - q * N);
        High = std::min<int64_t>(High, int64_t(((uint64_t(q) + 1) * One - 1) / M) - q * N - (N - 1));
      }
      if (Low > High) continue;
      const uint64_t C = uint64_t(Low);
      bool Ok = true;
      for (uint64_t q = 0, x = 0; q <= 255 && Ok; ++q)
        for (uint32_t r = 0; r < N && Ok && x <= 255 * N; ++r, ++x) Ok = (((x + C) * M) >> (16 + S)) == q;
      if (Ok) return {uint16_t(M), S, uint16_t(C), true};
    }
  }
  return {};
}

#if RD_GR32_SSE2
// Group (2, 8 or 16) rows into one array, column by column: Out[x*Group +
// k] = Line[k][x]; four columns of four rows are one 4x4 transpose. The
// AVX2 form (BoxInterleave8Avx2) does the whole blocks of eight columns of
// the larger groups; this one the SSE2 pairs and the last columns.
void Interleave(TColor32* const* Line, int32_t Group, int32_t W, TColor32* Out) {
  int32_t x = 0;
  if (Group == 4 || Group == 8) {
    for (; x + 4 <= W; x += 4) {
      // Eight rows are more streams than the hardware prefetcher follows
      // well: ask for each a few lines ahead.
      if ((x & 15) == 0 && x + 64 < W)
        for (int32_t k = 0; k < Group; ++k) _mm_prefetch(reinterpret_cast<const char*>(Line[k] + x + 64), _MM_HINT_T0);
      for (int32_t h = 0; h < Group; h += 4) {
        const __m128i R0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Line[h] + x));
        const __m128i R1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Line[h + 1] + x));
        const __m128i R2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Line[h + 2] + x));
        const __m128i R3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Line[h + 3] + x));
        const __m128i T0 = _mm_unpacklo_epi32(R0, R1), T1 = _mm_unpackhi_epi32(R0, R1);
        const __m128i T2 = _mm_unpacklo_epi32(R2, R3), T3 = _mm_unpackhi_epi32(R2, R3);
        TColor32* O = Out + size_t(x) * size_t(Group) + size_t(h);
        const size_t G = size_t(Group);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(O), _mm_unpacklo_epi64(T0, T2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(O + G), _mm_unpackhi_epi64(T0, T2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(O + 2 * G), _mm_unpacklo_epi64(T1, T3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(O + 3 * G), _mm_unpackhi_epi64(T1, T3));
      }
    }
  }
  for (; x < W; ++x)
    for (int32_t k = 0; k < Group; ++k) Out[size_t(x) * size_t(Group) + size_t(k)] = Line[k][x];
}

// The inverse of Interleave for the first Rows rows.
void Deinterleave(const TColor32* In, int32_t Group, int32_t W, TColor32* const* Line, int32_t Rows) {
  int32_t x = 0;
  if ((Group == 4 || Group == 8) && Rows == Group) {
    const size_t G = size_t(Group);
    for (; x + 4 <= W; x += 4)
      for (int32_t h = 0; h < Group; h += 4) {
        const TColor32* I = In + size_t(x) * G + size_t(h);
        const __m128i C0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(I));
        const __m128i C1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(I + G));
        const __m128i C2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(I + 2 * G));
        const __m128i C3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(I + 3 * G));
        const __m128i T0 = _mm_unpacklo_epi32(C0, C1), T1 = _mm_unpackhi_epi32(C0, C1);
        const __m128i T2 = _mm_unpacklo_epi32(C2, C3), T3 = _mm_unpackhi_epi32(C2, C3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Line[h] + x), _mm_unpacklo_epi64(T0, T2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Line[h + 1] + x), _mm_unpackhi_epi64(T0, T2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Line[h + 2] + x), _mm_unpacklo_epi64(T1, T3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Line[h + 3] + x), _mm_unpackhi_epi64(T1, T3));
      }
  }
  for (; x < W; ++x)
    for (int32_t k = 0; k < Rows; ++k) Line[k][x] = In[size_t(x) * size_t(Group) + size_t(k)];
}

// Row passes, two rows side by side in one register (four 16-bit lanes per
// pixel). Src holds the rows' pixels interleaved (row a, row b, ...) and
// stays unchanged; Dst receives them interleaved the same way.
void RowPassSse2(const TColor32* Src, TColor32* Dst, int32_t W, int64_t R, const TDiv16& D) {
  const __m128i Z = _mm_setzero_si128();
  const __m128i M = _mm_set1_epi16(int16_t(D.M));
  const __m128i Sh = _mm_cvtsi32_si128(D.Shift);
  const __m128i KeepAlpha = _mm_set1_epi32(int32_t(0xFF000000u));
  auto Px = [&](int64_t i) {
    i = std::clamp<int64_t>(i, 0, W - 1);
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Src + 2 * i)), Z);
  };
  __m128i S = _mm_set1_epi16(int16_t(D.Bias));
  for (int64_t k = -R; k <= R; ++k) S = _mm_add_epi16(S, Px(k));
  for (int32_t i = 0; i < W; ++i) {
    const __m128i Q = _mm_srl_epi16(_mm_mulhi_epu16(S, M), Sh);
    const __m128i Own = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Src + 2 * i));
    const __m128i Out = _mm_or_si128(_mm_and_si128(Own, KeepAlpha), _mm_andnot_si128(KeepAlpha, _mm_packus_epi16(Q, Z)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Dst + 2 * i), Out);
    S = _mm_sub_epi16(_mm_add_epi16(S, Px(int64_t(i) + R + 1)), Px(int64_t(i) - R));
  }
}

// One output row of a column pass, two pixels per step: Dst gets the
// means held in Sums with Own's alpha, then Sums moves down one row (Enter
// comes in, Leave goes out). The AVX-512 and AVX2 forms take the leading
// pixels (their alpha bytes undefined unless Alpha). With Grey the row
// then takes the grey step (the vector forms on the packed means still in
// registers).
void ColumnStep(const TColor32* Own, const TColor32* Enter, const TColor32* Leave, TColor32* Dst, uint16_t* Sums,
                int32_t W, const TDiv16& D, TSimdLevel Level, bool Alpha, bool Grey) {
  int32_t x = 0;
#if RD_GR32_X86
  if (Level == TSimdLevel::Avx512)
    x = BoxColumnStepAvx512(Alpha ? Own : nullptr, Enter, Leave, Dst, Sums, W, D.M, D.Shift, Grey);
  if (Level >= TSimdLevel::Avx2)
    x += BoxColumnStepAvx2(Alpha ? Own + x : nullptr, Enter + x, Leave + x, Dst + x, Sums + size_t(x) * 4, W - x, D.M,
                           D.Shift, Grey);
#else
  (void)Level;
  (void)Alpha;
#endif
  const int32_t Rest = x;
  const __m128i Z = _mm_setzero_si128();
  const __m128i M = _mm_set1_epi16(int16_t(D.M));
  const __m128i Sh = _mm_cvtsi32_si128(D.Shift);
  const __m128i KeepAlpha = _mm_set1_epi32(int32_t(0xFF000000u));
  for (; x + 2 <= W; x += 2) {
    __m128i* SP = reinterpret_cast<__m128i*>(Sums + size_t(x) * 4);
    __m128i S = _mm_loadu_si128(SP);
    const __m128i O = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Own + x));
    const __m128i I = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Enter + x));
    const __m128i L = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Leave + x));
    const __m128i Q = _mm_srl_epi16(_mm_mulhi_epu16(S, M), Sh);
    S = _mm_sub_epi16(_mm_add_epi16(S, _mm_unpacklo_epi8(I, Z)), _mm_unpacklo_epi8(L, Z));
    _mm_storeu_si128(SP, S);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Dst + x),
                     _mm_or_si128(_mm_and_si128(O, KeepAlpha), _mm_andnot_si128(KeepAlpha, _mm_packus_epi16(Q, Z))));
  }
  for (; x < W; ++x) {
    uint16_t* S = Sums + size_t(x) * 4;
    const TColor32 O = Own[x], I = Enter[x], L = Leave[x];
    TColor32 V = O & 0xFF000000u;
    for (int c = 0; c < 4; ++c) {
      if (c < 3) V |= TColor32((uint32_t(S[c]) * D.M) >> (16 + D.Shift)) << (8 * c);
      S[c] = uint16_t(S[c] + ((I >> (8 * c)) & 0xFF) - ((L >> (8 * c)) & 0xFF));
    }
    Dst[x] = V;
  }
  if (Grey) MeanGrey(Dst + Rest, size_t(W - Rest));
}

// Sums[i] += K * byte i of the pixels (byte c of a pixel in memory is its
// lane c: little-endian, as every target of this path), modulo 2^16.
void AddBytes(uint16_t* Sums, const TColor32* P, size_t Pixels, uint32_t K) {
  const uint8_t* B = reinterpret_cast<const uint8_t*>(P);
  const size_t N = Pixels * 4;
  size_t i = 0;
  const __m128i Z = _mm_setzero_si128(), VK = _mm_set1_epi16(int16_t(K & 0xFFFF));
  for (; i + 16 <= N; i += 16) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + i));
    __m128i* S = reinterpret_cast<__m128i*>(Sums + i);
    _mm_storeu_si128(S, _mm_add_epi16(_mm_loadu_si128(S), _mm_mullo_epi16(_mm_unpacklo_epi8(V, Z), VK)));
    _mm_storeu_si128(S + 1, _mm_add_epi16(_mm_loadu_si128(S + 1), _mm_mullo_epi16(_mm_unpackhi_epi8(V, Z), VK)));
  }
  for (; i < N; ++i) Sums[i] = uint16_t(Sums[i] + K * B[i]);
}

// The sums of a column pass are added up a pixel after another (four
// lanes, B, G, R, A, each); the vector steps keep each group of V pixels
// (sixteen with AVX-512, then eight with AVX2, as ColumnStep splits a row)
// in the order of pixels 0, 1, 4, 5, ... then 2, 3, 6, 7, ... (SimdSpans.h).
void ToGroupOrder(uint16_t* Sums, int32_t W, TSimdLevel Level) {
  const int32_t End16 = Level == TSimdLevel::Avx512 ? W / 16 * 16 : 0;
  const int32_t End8 = Level >= TSimdLevel::Avx2 ? End16 + (W - End16) / 8 * 8 : 0;
  const std::vector<uint16_t> Flat(Sums, Sums + size_t(End8) * 4);
  for (int32_t p = 0; p < End8; ++p) {
    const int32_t V = p < End16 ? 16 : 8, Start = p < End16 ? p / 16 * 16 : End16 + (p - End16) / 8 * 8;
    const int32_t q = p - Start;
    uint16_t* To = Sums + size_t(Start) * 4 + size_t(((q >> 1) & 1) * 2 * V + q / 4 * 8 + (q & 1) * 4);
    std::copy_n(Flat.data() + size_t(p) * 4, 4, To);
  }
}

// The vector blur as one sweep over the picture. Stage 0 takes rows from
// the picture in groups (sixteen with AVX-512, eight with AVX2, two with
// SSE2), runs the row passes on them and keeps the results in a ring;
// column pass s (1..C) reads the ring of stage s - 1 and writes its own
// ring, the last one the picture (with the grey step on the means still in
// registers). Each stage produces rows (four at a time with AVX2) only
// when the next one asks for them, so a ring holds just the 2R + 2 rows a
// window spans plus the rows of one step on either side (2R + 8, plus one
// group for stage 0) and the picture is read and written once. Writing row y of the picture
// is safe: stage 0 has read every row up to y + C(R + 1) by then. Alpha
// never changes: only the last pass writes it, from the row it replaces.
class TBlurPipeline {
 public:
  TBlurPipeline(TColor32* Bits, int32_t W, int32_t H, int64_t R, int32_t RowPasses, int32_t ColumnPasses,
                const TDiv16& D, TSimdLevel Level, bool Grey)
      : FBits(Bits), FW(W), FH(H), FR(R), FRowPasses(RowPasses), FD(D), FLevel(Level), FGrey(Grey),
        FGroup(Level == TSimdLevel::Avx512 ? 16 : Level >= TSimdLevel::Avx2 ? 8 : 2), FStages(size_t(ColumnPasses) + 1) {
    // Scratch without zero-filling: every row is written before it is read.
    if (FGroup >= 8) {
      // A buffer holds a block and the columns a window reaches back, and
      // at the end of the rows what every pass still has to catch up.
      FRowCap = int32_t(std::min<int64_t>(W, kRowBlock + (int64_t(RowPasses) + 2) * (2 * R + 2)));
      FRowBufs.reset(new TColor32[size_t(FRowCap) * size_t(FGroup) * size_t(RowPasses + 1)]);
      FRowSums.resize(size_t(RowPasses) * 4 * size_t(FGroup));
    } else {
      FA.reset(new TColor32[size_t(W) * size_t(FGroup)]);
      FB.reset(new TColor32[size_t(W) * size_t(FGroup)]);
    }
    for (size_t s = 0; s < FStages.size(); ++s) {
      TStage& St = FStages[s];
      if (s + 1 < FStages.size()) {
        St.Slots = int32_t(std::min<int64_t>(2 * R + 8 + (s == 0 ? FGroup : 0), H + FGroup));
        St.SlotMagic = ~uint64_t(0) / uint64_t(St.Slots) + 1;
        St.Ring.reset(new TColor32[size_t(St.Slots) * size_t(W)]);
      }
      if (s > 0) St.Sums.resize(size_t(W) * 4 + 8);
    }
  }

  void Run() {
    const int32_t Last = int32_t(FStages.size()) - 1;
    Ensure(Last, FH - 1);
  }

 private:
  struct TStage {
    std::unique_ptr<TColor32[]> Ring;  // none for the last stage (it writes the picture)
    std::vector<uint16_t> Sums;  // column passes: four 16-bit lanes per pixel
    int32_t Slots = 0;
    uint64_t SlotMagic = 0;  // Y % Slots without a divide (below)
    int32_t Produced = 0;
  };

  TColor32* Row(int32_t S, int32_t Y) {
    TStage& St = FStages[size_t(S)];
    if (!St.Ring) return FBits + size_t(Y) * size_t(FW);
    // Y % Slots for 32-bit Y and Slots: the fraction Y / Slots in 64 bits,
    // times Slots, integer part.
    const uint64_t Fraction = St.SlotMagic * uint64_t(uint32_t(Y));
    const size_t Slot = size_t((static_cast<unsigned __int128>(Fraction) * uint64_t(St.Slots)) >> 64);
    return St.Ring.get() + Slot * size_t(FW);
  }

  void Ensure(int32_t S, int32_t Y) {
    while (FStages[size_t(S)].Produced <= Y) {
      if (S == 0)
        ProduceRows();
      else
        ProduceColumn(S);
    }
  }

  void ProduceRows() {
    TStage& St = FStages[0];
    const int32_t Y0 = St.Produced, N = std::min(FGroup, FH - Y0);
    TColor32* Line[16];
    TColor32* Out[16];
    for (int32_t k = 0; k < FGroup; ++k) Line[k] = FBits + size_t(std::min(Y0 + k, FH - 1)) * size_t(FW);
    for (int32_t k = 0; k < N; ++k) Out[k] = Row(0, Y0 + k);
    if (FRowPasses <= 0) {
      for (int32_t k = 0; k < N; ++k)
        if (Out[k] != Line[k]) std::memcpy(Out[k], Line[k], size_t(FW) * sizeof(TColor32));
#if RD_GR32_X86
    } else if (FGroup >= 8) {
      // Column block by column block, each pass as far as the one before
      // allows, so that the few columns in flight stay in the first-level
      // cache. Each pass's buffer keeps only the columns still to be read
      // (First[p] on), moved to its start after each block.
      const int32_t P = FRowPasses, G = FGroup;
      // Alpha only matters when the row passes are the last.
      const bool Alpha = FStages.size() == 1;
      std::vector<int32_t>& Next = FNext;
      std::vector<int32_t>& First = FFirst;
      Next.assign(size_t(P) + 1, 0);
      First.assign(size_t(P) + 1, 0);
      TColor32* L[16];
      TColor32* O[16];
      int32_t Done = 0;
      auto At = [&](int32_t p, int32_t x) { return Buf(p) + size_t(x - First[size_t(p)]) * size_t(G); };
      for (int32_t x0 = 0; Next[size_t(P)] < FW;) {
        const int32_t x1 = std::min(FW, x0 + kRowBlock);
        for (int32_t k = 0; k < G; ++k) L[k] = Line[k] + x0;
        int32_t v = 0;
        for (int32_t h = 0; h < G; h += 8) v = BoxInterleave8Avx2(L + h, x1 - x0, At(0, x0) + h, G);
        for (int32_t k = 0; k < G; ++k) L[k] += v;
        Interleave(L, G, x1 - x0 - v, At(0, x0 + v));
        Next[0] = x0 = x1;
        for (size_t k = 0; k < size_t(P); ++k) {
          uint16_t* Sums = FRowSums.data() + k * 4 * size_t(G);
          const int32_t SF = First[k], DF = First[k + 1];
          TColor32 *Src = Buf(int32_t(k)), *Dst = Buf(int32_t(k) + 1);
          Next[k + 1] = G == 16 ? BoxRowPass16Avx512(Src, SF, Dst, DF, FW, FR, FD.M, FD.Shift, FD.Bias, Sums, Next[k + 1], Next[k], Alpha)
                                : BoxRowPass8Avx2(Src, SF, Dst, DF, FW, FR, FD.M, FD.Shift, FD.Bias, Sums, Next[k + 1], Next[k], Alpha);
        }
        const int32_t d1 = Next[size_t(P)];
        for (int32_t k = 0; k < N; ++k) O[k] = Out[k] + Done;
        int32_t u = 0;
        if (N == G)
          for (int32_t h = 0; h < G; h += 8) u = BoxDeinterleave8Avx2(At(P, Done) + h, d1 - Done, O + h, G);
        for (int32_t k = 0; k < N; ++k) O[k] += u;
        Deinterleave(At(P, Done + u), G, d1 - Done - u, O, N);
        Done = d1;
        // Keep what the next block reads: a pass's window reaches R columns
        // back from where it goes on.
        for (size_t p = 0; p <= size_t(P); ++p) {
          const int32_t Keep = p < size_t(P) ? int32_t(std::clamp<int64_t>(Next[p + 1] - FR, 0, Next[p])) : Done;
          if (Keep > First[p]) {
            std::memmove(Buf(int32_t(p)), At(int32_t(p), Keep), size_t(Next[p] - Keep) * size_t(G) * sizeof(TColor32));
            First[p] = Keep;
          }
        }
      }
#endif
    } else {
      Interleave(Line, FGroup, FW, FA.get());
      for (int32_t k = 0; k < FRowPasses; ++k) {
        RowPassSse2(FA.get(), FB.get(), FW, FR, FD);
        FA.swap(FB);
      }
      Deinterleave(FA.get(), FGroup, FW, Out, N);
    }
    if (FStages.size() == 1 && FGrey)
      for (int32_t k = 0; k < N; ++k) MeanGrey(Out[k], size_t(FW));
    St.Produced += N;
  }

  void ProduceColumn(int32_t S) {
    TStage& St = FStages[size_t(S)];
    const int32_t Y = St.Produced;
    const int64_t R = FR;
    auto Clamp = [&](int64_t J) { return int32_t(std::clamp<int64_t>(J, 0, FH - 1)); };
    if (Y == 0) {
      // The window around row 0: R copies of the top row, then rows 0..R.
      Ensure(S - 1, Clamp(R));
      uint16_t* Sums = St.Sums.data();
      std::memset(Sums, 0, St.Sums.size() * sizeof(uint16_t));
      auto Add = [&](const TColor32* P, uint32_t K) { AddBytes(Sums, P, size_t(FW), K); };
      // R may be far larger than the picture: count each clamped row once.
      Add(Row(S - 1, 0), uint32_t(R % 65536));
      for (int64_t k = 0; k <= R; ++k) {
        if (k >= FH - 1) {
          Add(Row(S - 1, FH - 1), uint32_t((R - k + 1) % 65536));
          break;
        }
        Add(Row(S - 1, int32_t(k)), 1);
      }
      for (size_t i = 0, N = size_t(FW) * 4; i < N; ++i) Sums[i] = uint16_t(Sums[i] + FD.Bias);
      ToGroupOrder(Sums, FW, FLevel);
    }
    // Alpha never changes, so only the last pass puts it back, from the
    // picture's row it replaces (the vector steps leave the rings' alpha
    // undefined in between).
    const bool Last = S == int32_t(FStages.size()) - 1, Grey = FGrey && Last;
#if RD_GR32_X86
    // Four rows per sweep over the sums (two near the bottom) cut their
    // traffic.
    if (FLevel >= TSimdLevel::Avx2 && Y > 0 && Y + 3 < FH) {
      Ensure(S - 1, Clamp(int64_t(Y) + R + 4));
      const TColor32 *Own[4], *In[4], *Out[4];
      TColor32* Dst[4];
      for (int32_t k = 0; k < 4; ++k) {
        In[k] = Row(S - 1, Clamp(int64_t(Y) + k + R + 1));
        Out[k] = Row(S - 1, Clamp(int64_t(Y) + k - R));
        Dst[k] = Row(S, Y + k);
        Own[k] = Last ? Dst[k] : Row(S - 1, Y + k);
      }
      uint16_t* Sums = St.Sums.data();
      int32_t x = FLevel == TSimdLevel::Avx512 ? BoxColumnStep4Avx512(Own, In, Out, Dst, Sums, FW, FD.M, FD.Shift, Last, Grey) : 0;
      if (x < FW) {
        const TColor32 *Own8[4], *In8[4], *Out8[4];
        TColor32* Dst8[4];
        for (int32_t k = 0; k < 4; ++k) {
          Own8[k] = Own[k] + x;
          In8[k] = In[k] + x;
          Out8[k] = Out[k] + x;
          Dst8[k] = Dst[k] + x;
        }
        x += BoxColumnStep4Avx2(Own8, In8, Out8, Dst8, Sums + size_t(x) * 4, FW - x, FD.M, FD.Shift, Last, Grey);
      }
      for (int32_t k = 0; k < 4; ++k) {
        const size_t o = size_t(x);
        ColumnStep(Own[k] + o, In[k] + o, Out[k] + o, Dst[k] + o, Sums + o * 4, FW - x, FD, FLevel, Last, Grey);
      }
      St.Produced += 4;
      return;
    }
    if (FLevel >= TSimdLevel::Avx2 && Y > 0 && Y + 1 < FH) {
      Ensure(S - 1, Clamp(int64_t(Y) + R + 2));
      const TColor32 *In0 = Row(S - 1, Clamp(int64_t(Y) + R + 1)), *In1 = Row(S - 1, Clamp(int64_t(Y) + R + 2));
      const TColor32 *Out0 = Row(S - 1, Clamp(int64_t(Y) - R)), *Out1 = Row(S - 1, Clamp(int64_t(Y) + 1 - R));
      TColor32 *Dst0 = Row(S, Y), *Dst1 = Row(S, Y + 1);
      const TColor32 *Own0 = Last ? Dst0 : Row(S - 1, Y), *Own1 = Last ? Dst1 : Row(S - 1, Y + 1);
      uint16_t* Sums = St.Sums.data();
      int32_t x = 0;
      if (FLevel == TSimdLevel::Avx512)
        x = BoxColumnStep2Avx512(Last ? Own0 : nullptr, Own1, In0, In1, Out0, Out1, Dst0, Dst1, Sums, FW, FD.M, FD.Shift,
                                 Grey);
      const size_t a = size_t(x);
      x += BoxColumnStep2Avx2(Last ? Own0 + a : nullptr, Own1 + a, In0 + a, In1 + a, Out0 + a, Out1 + a, Dst0 + a,
                              Dst1 + a, Sums + a * 4, FW - x, FD.M, FD.Shift, Grey);
      const size_t o = size_t(x);
      ColumnStep(Own0 + o, In0 + o, Out0 + o, Dst0 + o, Sums + o * 4, FW - x, FD, FLevel, Last, Grey);
      ColumnStep(Own1 + o, In1 + o, Out1 + o, Dst1 + o, Sums + o * 4, FW - x, FD, FLevel, Last, Grey);
      St.Produced += 2;
      return;
    }
#endif
    Ensure(S - 1, Clamp(int64_t(Y) + R + 1));
    TColor32* Dst = Row(S, Y);
    ColumnStep(Last ? Dst : Row(S - 1, Y), Row(S - 1, Clamp(int64_t(Y) + R + 1)), Row(S - 1, Clamp(int64_t(Y) - R)),
               Dst, St.Sums.data(), FW, FD, FLevel, Last, Grey);
    ++St.Produced;
  }

  TColor32* FBits;
  int32_t FW, FH;
  int64_t FR;
  int32_t FRowPasses;
  TDiv16 FD;
  TSimdLevel FLevel;
  bool FGrey;
  int32_t FGroup;
  std::vector<TStage> FStages;
  std::unique_ptr<TColor32[]> FA, FB;  // a group of rows, interleaved (SSE2)
  // With AVX2 and AVX-512 the group interleaved before the row passes and
  // after each, a block of columns at a time (FRowCap columns each).
  std::unique_ptr<TColor32[]> FRowBufs;
  std::vector<uint16_t> FRowSums;
  std::vector<int32_t> FNext;
  std::vector<int32_t> FFirst;
  int32_t FRowCap = 0;
  static constexpr int32_t kRowBlock = 128;  // columns a block, a multiple of four
  TColor32* Buf(int32_t k) { return FRowBufs.get() + size_t(k) * size_t(FRowCap) * size_t(FGroup); }
};
#endif

}  // namespace

void MeanGrey(TColor32* P, size_t Count) {
  size_t i = 0;
#if RD_GR32_SSE2
  if (SimdLevel() != TSimdLevel::Scalar) {
    // floor(t / 3) = (t * 21846) >> 16 for every t <= 765 (the high 16-bit
    // half of each lane is 0 and stays 0).
    const __m128i Byte = _mm_set1_epi32(0xFF), Third = _mm_set1_epi32(21846);
    const __m128i Alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; i + 4 <= Count; i += 4) {
      __m128i* Q = reinterpret_cast<__m128i*>(P + i);
      const __m128i C = _mm_loadu_si128(Q);
      const __m128i T = _mm_add_epi32(_mm_add_epi32(_mm_and_si128(C, Byte), _mm_and_si128(_mm_srli_epi32(C, 8), Byte)),
                                      _mm_and_si128(_mm_srli_epi32(C, 16), Byte));
      const __m128i G = _mm_mulhi_epu16(T, Third);
      const __m128i Grey = _mm_or_si128(_mm_or_si128(G, _mm_slli_epi32(G, 8)), _mm_slli_epi32(G, 16));
      _mm_storeu_si128(Q, _mm_or_si128(_mm_and_si128(C, Alpha), Grey));
    }
  }
#endif
  for (; i < Count; ++i) {
    const TColor32 C = P[i];
    const uint32_t G = (((C >> 16) & 0xFF) + ((C >> 8) & 0xFF) + (C & 0xFF)) / 3;
    P[i] = (C & 0xFF000000u) | (G << 16) | (G << 8) | G;
  }
}

void BoxBlur(TCustomBitmap32& Bmp, int32_t Radius, int32_t RowPasses, int32_t ColumnPasses, bool ThenGrey) {
  if (Bmp.Empty() || Radius <= 0) return;
  const int32_t W = Bmp.Width(), H = Bmp.Height();
  const int64_t R = Radius;
  TColor32* Bits = Bmp.Bits();
  const TSimdLevel Level = SimdLevel();
  const TDiv16 D = R < 128 ? FindDiv16(uint32_t(2 * R + 1)) : TDiv16{};
  if (Level == TSimdLevel::Scalar || !D.Ok) {
    PlainBlur(Bits, W, H, R, RowPasses, ColumnPasses);
    if (ThenGrey) MeanGrey(Bits, size_t(W) * size_t(H));
    Bmp.Changed();
    return;
  }
#if RD_GR32_SSE2
  if (RowPasses <= 0 && ColumnPasses <= 0) {
    if (ThenGrey) MeanGrey(Bits, size_t(W) * size_t(H));
  } else {
    TBlurPipeline(Bits, W, H, R, std::max(RowPasses, 0), std::max(ColumnPasses, 0), D, Level,
                  ThenGrey)
        .Run();
  }
#endif
  Bmp.Changed();
}

}  // namespace gr32
