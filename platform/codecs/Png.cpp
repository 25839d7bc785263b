// PNG through libpng.
//
// libpng reports errors by calling an error function that must not return.
// We never let it unwind C++ frames: each call into libpng happens inside a
// small "stage" function that arms setjmp, holds only trivial locals, and
// returns false when the error function jumps back. Everything with a
// destructor (buffers, the libpng structs' guard) lives in the caller, which
// raises our own exception after the stage has returned. Callbacks that
// libpng calls (read, write, error) hold no objects with destructors either.

#include "platform/codecs/Png.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <unordered_map>

#include "platform/codecs/CodecSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"

// DecodeStage asks libpng for bytes in the order B, G, R, A and writes them straight into TColor32
// storage, which gives the right values only when TColor32 is little-endian.
static_assert(std::endian::native == std::endian::little, "TColor32 is stored as bytes B, G, R, A");

namespace gr32 {

using codecs_detail::RaiseInvalid;

namespace {

// Passed to every RaiseInvalid call in this file, so each error message is tagged with the format.
constexpr const char* kFormat = "PNG";

// --- shared error plumbing ----------------------------------------------

struct TPngErrorState {
  // Armed by setjmp at the start of each stage. OnPngError jumps here, so it returns to whichever
  // stage armed it last. The reader and the writer each own one.
  std::jmp_buf Jump;
  // Stays empty unless OnPngError ran. Callers read an empty message as "libpng structs could not
  // be created", since that failure happens before any error callback can fire.
  char Message[256] = {};
};

// Must not return to libpng. It copies the message, cut to 255 characters, into the shared state
// and then longjmps back into the stage that armed Jump.
void OnPngError(png_structp Png, png_const_charp Msg) {
  auto* state = static_cast<TPngErrorState*>(png_get_error_ptr(Png));
  std::snprintf(state->Message, sizeof state->Message, "%s", Msg ? Msg : "unknown error");
  std::longjmp(state->Jump, 1);
}

// Warnings are dropped; only errors stop a read or write.
void OnPngWarning(png_structp, png_const_charp) {}

// --- reading --------------------------------------------------------------

struct TPngReader {
  TPngErrorState Err;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  // Bytes handed to libpng so far. After png_read_end this is the offset just past IEND, and
  // Decode returns it so the stream overloads can reposition.
  size_t Pos = 0;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  // IHDR, filled by the header stage.
  png_uint_32 Width = 0, Height = 0;
  int BitDepth = 0, ColorType = 0, Interlace = 0;
  // Row pointers for the decode stage (owned by the caller).
  png_bytep* Rows = nullptr;

  // Runs in the caller's frame, which a longjmp never crosses. So the structs are freed on
  // success, on a jump out of a stage, and on a C++ exception. Info may still be null if only the
  // read struct was created.
  ~TPngReader() {
    if (Png) png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
  }
};

void OnPngRead(png_structp Png, png_bytep Out, size_t Count) {
  auto* r = static_cast<TPngReader*>(png_get_io_ptr(Png));
  // Written as Count > Size - Pos so the sum cannot overflow; Pos never exceeds Size. png_error
  // does not return, so the memcpy below never reads past the end. Example: Size 100, Pos 96,
  // Count 8 raises "file is truncated".
  if (Count > r->Size - r->Pos) png_error(Png, "file is truncated");
  std::memcpy(Out, r->Data + r->Pos, Count);
  r->Pos += Count;
}

// Stage 1: create the structs and read everything up to the first IDAT.
bool ReadHeaderStage(TPngReader* R) {
  // &R->Err becomes libpng's error pointer, which is how OnPngError finds the jump buffer and
  // message.
  R->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &R->Err, OnPngError, OnPngWarning);
  if (!R->Png) return false;
  R->Info = png_create_info_struct(R->Png);
  if (!R->Info) return false;
  // Armed only after both structs exist. Any png_error from here on lands here and makes the stage
  // return false.
  if (setjmp(R->Err.Jump)) return false;
  png_set_user_limits(R->Png, kMaxBitmapSide, kMaxBitmapSide);
  // Caps the number of ancillary chunks kept at 1000 and any single chunk allocation at 8 MiB.
  // This bounds the memory a file can demand before pixel data.
  png_set_chunk_cache_max(R->Png, 1000);
  png_set_chunk_malloc_max(R->Png, 8u << 20);
  // Text, colour profiles and unknown chunks are not used: skip them without
  // decompressing anything.
  static const png_byte kIgnored[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0,
                                      'i', 'C', 'C', 'P', 0, 's', 'P', 'L', 'T', 0, 'e', 'X', 'I', 'f', 0};
  png_set_keep_unknown_chunks(R->Png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  // Each entry is four letters plus a 0 byte, so the count is sizeof / 5 = 6 names. The call
  // before it already sets "never keep" as the default for every unknown chunk.
  png_set_keep_unknown_chunks(R->Png, PNG_HANDLE_CHUNK_NEVER, kIgnored, int(sizeof kIgnored / 5));
  png_set_read_fn(R->Png, R, OnPngRead);
  // Consumes all chunks up to the first IDAT, so the header fields, PLTE and tRNS are available
  // before any pixels are read.
  png_read_info(R->Png, R->Info);
  png_get_IHDR(R->Png, R->Info, &R->Width, &R->Height, &R->BitDepth, &R->ColorType, &R->Interlace, nullptr,
               nullptr);
  return true;
}

// Stage 2: expand everything to 8-bit BGRA and read all rows.
bool DecodeStage(TPngReader* R) {
  // Re-armed here because the jump buffer from ReadHeaderStage belongs to a frame that has already
  // returned.
  if (setjmp(R->Err.Jump)) return false;
  png_structp png = R->Png;
  // Checked before the transforms are set. png_set_tRNS_to_alpha adds an alpha channel, and the
  // filler decision below depends on whether that happens.
  const bool hasTrns = png_get_valid(png, R->Info, PNG_INFO_tRNS) != 0;
  if (R->ColorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (R->ColorType == PNG_COLOR_TYPE_GRAY && R->BitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (hasTrns) png_set_tRNS_to_alpha(png);
  if (R->BitDepth == 16) png_set_strip_16(png);
  if (!(R->ColorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // With these transforms every colour type ends at 4 bytes per pixel. Example: 16-bit grey
  // without tRNS is stripped to 8 bits, grey_to_rgb makes 3 bytes, and this filler adds 0xFF as
  // the fourth.
  if (!(R->ColorType & PNG_COLOR_MASK_ALPHA) && !hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Makes png_read_image run all Adam7 passes itself, so each row pointer receives a complete row.
  png_set_interlace_handling(png);
  png_read_update_info(png, R->Info);
  // Each row buffer holds exactly Width TColor32s. Any other layout would overrun or misplace
  // pixels, so it is refused as a decode error.
  if (png_get_rowbytes(png, R->Info) != size_t(R->Width) * 4) png_error(png, "unexpected row layout");
  png_read_image(png, R->Rows);
  // Reads the chunks after the image through IEND, so the decoder's Pos ends just past IEND.
  png_read_end(png, nullptr);
  return true;
}

[[noreturn]] void RaiseFromReader(const TPngReader& R) {
  RaiseInvalid(kFormat, R.Err.Message[0] ? R.Err.Message : "cannot create the decoder");
}

// Turns a raw key sample into 8 bits by repeating its bits. Examples: 2-bit 2 gives 170, 4-bit 15
// gives 255. 16-bit samples keep their high byte (0x1234 gives 0x12). Masks discard bits above the
// depth.
TColor32 ScaleKey(uint16_t V, int BitDepth) {
  switch (BitDepth) {
    case 1: return V ? 255 : 0;
    case 2: return (V & 3) * 85;
    case 4: return (V & 15) * 17;
    case 8: return V & 255;
    default: return V >> 8;
  }
}

// Runs the header stage and fills Info; R is left ready for the decode stage.
void ReadHeader(TPngReader& R, const uint8_t* Data, size_t Size, TPngInfo& Info) {
  // The signature is checked before any libpng struct is created, so non-PNG data never reaches
  // libpng.
  if (!IsPng(Data, Size)) RaiseInvalid(kFormat, "not a PNG file (bad signature)");
  R.Data = Data;
  R.Size = Size;
  if (!ReadHeaderStage(&R)) RaiseFromReader(R);
  // Checked before Decode allocates Width*Height pixels.
  codecs_detail::CheckImageSize(kFormat, R.Width, R.Height);

  // Reset so that palette and tRNS vectors from an earlier use of Info do not carry over.
  Info = TPngInfo{};
  Info.Width = int32_t(R.Width);
  Info.Height = int32_t(R.Height);
  Info.ColorType = TPngColorType(R.ColorType);
  Info.BitDepth = uint8_t(R.BitDepth);
  Info.Interlace = R.Interlace == PNG_INTERLACE_ADAM7 ? TPngInterlace::Adam7 : TPngInterlace::None;

  png_colorp palette = nullptr;
  int numPalette = 0;
  if (png_get_PLTE(R.Png, R.Info, &palette, &numPalette) && palette) {
    // Keeps Palette at no more than 256 entries whatever libpng reports.
    numPalette = std::clamp(numPalette, 0, 256);
    for (int i = 0; i < numPalette; ++i)
      Info.Palette.push_back(Color32(palette[i].red, palette[i].green, palette[i].blue));
  }
  png_bytep transAlpha = nullptr;
  int numTrans = 0;
  png_color_16p transColor = nullptr;
  if (png_get_tRNS(R.Png, R.Info, &transAlpha, &numTrans, &transColor)) {
    if (R.ColorType == PNG_COLOR_TYPE_PALETTE) {
      if (transAlpha) {
        // Keeps PaletteAlpha no longer than Palette, so every alpha entry has a colour.
        numTrans = std::clamp(numTrans, 0, int(Info.Palette.size()));
        Info.PaletteAlpha.assign(transAlpha, transAlpha + numTrans);
      }
    } else if (transColor) {
      Info.HasColorKey = true;
      Info.ColorKey.Red = transColor->red;
      Info.ColorKey.Green = transColor->green;
      Info.ColorKey.Blue = transColor->blue;
      Info.ColorKey.Gray = transColor->gray;
      // The colour bit of the colour type decides whether the RGB or the grey sample of the key is
      // scaled.
      if (R.ColorType & PNG_COLOR_MASK_COLOR) {
        Info.ColorKey32 = Color32(uint8_t(ScaleKey(transColor->red, R.BitDepth)),
                                  uint8_t(ScaleKey(transColor->green, R.BitDepth)),
                                  uint8_t(ScaleKey(transColor->blue, R.BitDepth)));
      } else {
        Info.ColorKey32 = Gray32(uint8_t(ScaleKey(transColor->gray, R.BitDepth)));
      }
    }
  }
}

// Decodes into Dst; returns the number of bytes consumed (through IEND).
size_t Decode(const uint8_t* Data, size_t Size, TBitmap32& Dst, TPngInfo& Info) {
  TPngReader r;
  ReadHeader(r, Data, Size, Info);
  // Pixels land in this local buffer, never in Dst, while libpng runs.
  std::vector<TColor32> pixels(size_t(r.Width) * r.Height);
  std::vector<png_bytep> rows(r.Height);
  // Each pointer is Width TColor32s (4 bytes each) past the previous one, matching the row layout
  // DecodeStage checks.
  for (png_uint_32 y = 0; y < r.Height; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * r.Width);
  r.Rows = rows.data();
  if (!DecodeStage(&r)) RaiseFromReader(r);
  // Reached only after a complete decode, so a failed read leaves Dst as it was.
  codecs_detail::StorePixels(Dst, Info.Width, Info.Height, pixels);
  return r.Pos;
}

// --- writing --------------------------------------------------------------

struct TPngWriter {
  TPngErrorState Err;
  std::vector<uint8_t>* Out = nullptr;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  png_uint_32 Width = 0, Height = 0;
  int BitDepth = 8, ColorType = 0, Interlace = 0, Level = 6;
  // Sized for the largest palette. BuildIndices fills only the first NumPalette entries.
  png_color Palette[256] = {};
  png_byte PaletteAlpha[256] = {};
  int NumPalette = 0, NumTrans = 0;
  bool HasKey = false;
  png_color_16 Key = {};
  png_bytep* Rows = nullptr;

  ~TPngWriter() {
    if (Png) png_destroy_write_struct(&Png, Info ? &Info : nullptr);
  }
};

void OnPngWrite(png_structp Png, png_bytep Data, size_t Count) {
  auto* w = static_cast<TPngWriter*>(png_get_io_ptr(Png));
  bool failed = false;
  try {
    w->Out->insert(w->Out->end(), Data, Data + Count);
  } catch (...) {
    failed = true;
  }
  // The exception is caught inside this callback, so it never unwinds through libpng. It becomes
  // png_error only after the try block has ended, leaving no C++ scope for the longjmp to skip.
  if (failed) png_error(Png, "out of memory");
}

// Output goes to a memory vector, so there is nothing to flush.
void OnPngFlush(png_structp) {}

bool WriteStage(TPngWriter* W) {
  W->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &W->Err, OnPngError, OnPngWarning);
  if (!W->Png) return false;
  W->Info = png_create_info_struct(W->Png);
  if (!W->Info) return false;
  // Same pattern as the reader: armed after creation, so a png_error in any call below makes the
  // stage return false.
  if (setjmp(W->Err.Jump)) return false;
  png_set_write_fn(W->Png, W, OnPngWrite, OnPngFlush);
  png_set_compression_level(W->Png, W->Level);
  png_set_IHDR(W->Png, W->Info, W->Width, W->Height, W->BitDepth, W->ColorType, W->Interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (W->NumPalette > 0) png_set_PLTE(W->Png, W->Info, W->Palette, W->NumPalette);
  // NumTrans is set only by BuildIndices, and HasKey only for grey or RGB. So at most one of these
  // two tRNS calls happens for a given image.
  if (W->NumTrans > 0) png_set_tRNS(W->Png, W->Info, W->PaletteAlpha, W->NumTrans, nullptr);
  if (W->HasKey) png_set_tRNS(W->Png, W->Info, nullptr, 0, &W->Key);
  png_write_info(W->Png, W->Info);
  png_write_image(W->Png, W->Rows);
  png_write_end(W->Png, W->Info);
  return true;
}

// Maps the bitmap's colours to palette indices; fills the writer's palette.
std::vector<uint8_t> BuildIndices(const TCustomBitmap32& Src, const std::vector<TColor32>& Given, TPngWriter& W) {
  const size_t count = size_t(Src.Width()) * Src.Height();
  const TColor32* bits = Src.Bits();
  // A given palette is used as is. Only an empty one is built from the image.
  std::vector<TColor32> palette = Given;
  if (palette.empty()) {
    // Distinct colours, translucent ones first so that tRNS stays short.
    std::unordered_map<TColor32, int> seen;
    std::vector<TColor32> translucent, opaque;
    for (size_t i = 0; i < count; ++i) {
      // emplace reports true only for a colour not seen before, so each distinct ARGB value is
      // sorted once.
      if (seen.emplace(bits[i], 0).second) {
        (AlphaComponent(bits[i]) < 255 ? translucent : opaque).push_back(bits[i]);
        // Stops as soon as the 257th distinct colour appears instead of scanning the rest.
        if (seen.size() > 256) RaiseInvalid(kFormat, "more than 256 colours for a paletted image");
      }
    }
    // Translucent colours take the low indices, so tRNS only needs to run to the last of them.
    // Example: 2 translucent and 200 opaque colours give NumTrans 2.
    palette = translucent;
    palette.insert(palette.end(), opaque.begin(), opaque.end());
  }
  // A built palette is never empty because EncodePng refuses empty bitmaps. This check catches a
  // given palette that is empty or has more than 256 entries.
  if (palette.empty() || palette.size() > 256) RaiseInvalid(kFormat, "a palette needs 1 to 256 entries");

  W.NumPalette = int(palette.size());
  W.NumTrans = 0;
  for (size_t i = 0; i < palette.size(); ++i) {
    W.Palette[i] = {RedComponent(palette[i]), GreenComponent(palette[i]), BlueComponent(palette[i])};
    W.PaletteAlpha[i] = AlphaComponent(palette[i]);
    // NumTrans ends at one past the last entry with alpha below 255. Opaque entries after it need
    // no tRNS byte.
    if (W.PaletteAlpha[i] != 255) W.NumTrans = int(i) + 1;
  }
  // The smallest depth whose 2^bits covers the palette. Examples: 3 entries give 2 bits, 17
  // entries give 8.
  W.BitDepth = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;

  std::unordered_map<TColor32, uint8_t> index;
  // Walking backwards lets lower indices overwrite higher ones, so duplicate palette colours map
  // to the first.
  for (size_t i = palette.size(); i-- > 0;) index[palette[i]] = uint8_t(i);  // first entry wins
  std::vector<uint8_t> indices(count);
  for (size_t i = 0; i < count; ++i) {
    const TColor32 c = bits[i];
    auto it = index.find(c);
    if (it == index.end()) {
      int best = 0;
      int64_t bestDist = INT64_MAX;
      // Distance of premultiplied colours plus alpha: all fully transparent
      // colours are alike, whatever their colour bytes.
      const int64_t ca = AlphaComponent(c);
      for (size_t p = 0; p < palette.size(); ++p) {
        const int64_t pa = AlphaComponent(palette[p]);
        // Alpha difference scaled by 255*255 so it weighs like the premultiplied colour terms. The
        // largest term is about 4.2e9, and four of them fit in int64.
        int64_t d = (ca - pa) * (ca - pa) * 255 * 255;
        for (int shift = 0; shift < 24; shift += 8) {
          // With ca 0 the pixel's colour terms vanish, so any palette entry with alpha 0 scores d
          // = 0. Every fully transparent pixel therefore maps to the first such entry.
          const int64_t diff = int64_t((c >> shift) & 255) * ca - int64_t((palette[p] >> shift) & 255) * pa;
          d += diff * diff;
        }
        // Strict < keeps the lowest index on ties.
        if (d < bestDist) bestDist = d, best = int(p);
      }
      // Cached, so each distinct unmatched colour is searched once however many pixels use it.
      it = index.emplace(c, uint8_t(best)).first;
    }
    indices[i] = it->second;
  }
  return indices;
}

}  // namespace

// --- TPngInfo ----------------------------------------------------------------

TPngTransparency TPngInfo::Transparency() const {
  // An alpha channel always counts as Partial, whatever its values are.
  if (HasAlphaChannel()) return TPngTransparency::Partial;
  if (ColorType == TPngColorType::Palette) {
    bool anyZero = false;
    // Only the listed tRNS entries are examined; later palette entries are opaque by definition.
    for (uint8_t a : PaletteAlpha) {
      if (a != 0 && a != 255) return TPngTransparency::Partial;
      anyZero |= a == 0;
    }
    return anyZero ? TPngTransparency::Bit : TPngTransparency::None;
  }
  return HasColorKey ? TPngTransparency::Bit : TPngTransparency::None;
}

TColor32 TPngInfo::TransparentColor() const {
  // Returns 0 for None and Partial, and for a palette whose alpha-0 entry has no colour.
  if (Transparency() != TPngTransparency::Bit) return 0;
  if (ColorType != TPngColorType::Palette) return ColorKey32;
  for (size_t i = 0; i < PaletteAlpha.size() && i < Palette.size(); ++i)
    if (PaletteAlpha[i] == 0) return Palette[i];
  return 0;
}

// --- reading -------------------------------------------------------------------

bool IsPng(const uint8_t* Data, size_t Size) {
  // Null or shorter than the 8-byte signature gives false without calling libpng.
  return Data && Size >= 8 && png_sig_cmp(Data, 0, 8) == 0;
}

TPngInfo ReadPngInfo(const uint8_t* Data, size_t Size) {
  // The reader's destructor frees the libpng structs once the header has been read.
  TPngReader r;
  TPngInfo info;
  ReadHeader(r, Data, Size, info);
  return info;
}

TPngInfo ReadPngInfo(rtl::TStream& Stream) {
  const int64_t start = Stream.Position();
  std::vector<uint8_t> bytes;
  try {
    bytes = codecs_detail::ReadRest(Stream, kFormat);
  } catch (...) {
    // The position is restored on the failing path too, so the caller's stream never moves.
    Stream.SetPosition(start);
    throw;
  }
  Stream.SetPosition(start);
  return ReadPngInfo(bytes.data(), bytes.size());
}

void LoadPng(const uint8_t* Data, size_t Size, TBitmap32& Dst, TPngInfo& Info) {
  TPngInfo info;
  // Decoded into a local TPngInfo, so Info is assigned only when the whole decode succeeded.
  Decode(Data, Size, Dst, info);
  Info = std::move(info);
}

void LoadPng(const uint8_t* Data, size_t Size, TBitmap32& Dst) {
  TPngInfo info;
  Decode(Data, Size, Dst, info);
}

void LoadPng(rtl::TStream& Stream, TBitmap32& Dst, TPngInfo& Info) {
  const int64_t start = Stream.Position();
  const std::vector<uint8_t> bytes = codecs_detail::ReadRest(Stream, kFormat);
  TPngInfo info;
  size_t used = 0;
  try {
    used = Decode(bytes.data(), bytes.size(), Dst, info);
  } catch (...) {
    Stream.SetPosition(start);
    throw;
  }
  // used counts bytes through IEND, so the stream ends just after the PNG. On failure it went back
  // to start.
  Stream.SetPosition(start + int64_t(used));
  Info = std::move(info);
}

void LoadPng(rtl::TStream& Stream, TBitmap32& Dst) {
  TPngInfo info;
  LoadPng(Stream, Dst, info);
}

void LoadPngFromFile(const rtl::String& FileName, TBitmap32& Dst, TPngInfo& Info) {
  // Opened read-only, without denying other readers or writers.
  rtl::TFileStream f(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadPng(f, Dst, Info);
}

void LoadPngFromFile(const rtl::String& FileName, TBitmap32& Dst) {
  TPngInfo info;
  LoadPngFromFile(FileName, Dst, info);
}

// --- writing -------------------------------------------------------------------

std::vector<uint8_t> EncodePng(const TCustomBitmap32& Src, const TPngWriteOptions& Options) {
  // Refused before any libpng struct is created.
  if (Src.Empty()) RaiseInvalid(kFormat, "cannot write an empty image");
  TPngWriter w;
  w.Width = png_uint_32(Src.Width());
  w.Height = png_uint_32(Src.Height());
  // Valid as a direct cast because the enum values are the PNG colour-type numbers.
  w.ColorType = int(Options.ColorType);
  w.Interlace = Options.Interlace == TPngInterlace::Adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
  w.Level = std::clamp(Options.CompressionLevel, 0, 9);

  const size_t width = w.Width;
  size_t channels = 0;
  switch (Options.ColorType) {
    case TPngColorType::Grayscale: channels = 1; break;
    case TPngColorType::GrayscaleAlpha: channels = 2; break;
    case TPngColorType::RGB: channels = 3; break;
    case TPngColorType::RGBAlpha: channels = 4; break;
    case TPngColorType::Palette: channels = 0; break;
    // Catches values outside the enum. Palette was listed above so it is not rejected here.
    default: RaiseInvalid(kFormat, "unknown colour type");
  }
  // A key is written only for grey and RGB. It is silently ignored for alpha and palette types.
  if (Options.HasColorKey && (Options.ColorType == TPngColorType::Grayscale || Options.ColorType == TPngColorType::RGB)) {
    w.HasKey = true;
    w.Key.red = RedComponent(Options.ColorKey);
    w.Key.green = GreenComponent(Options.ColorKey);
    w.Key.blue = BlueComponent(Options.ColorKey);
    // Non-palette images are always written at 8 bits, so the 8-bit Intensity is the grey key
    // directly.
    w.Key.gray = png_uint_16(Intensity(Options.ColorKey));
  }

  size_t rowBytes = 0;
  std::vector<uint8_t> samples;
  if (Options.ColorType == TPngColorType::Palette) {
    const std::vector<uint8_t> indices = BuildIndices(Src, Options.Palette, w);
    const int bits = w.BitDepth;
    // Rounded up to whole bytes. Example: width 10 at 2 bits is 20 bits, which gives 3 bytes.
    rowBytes = (width * bits + 7) / 8;
    // Zero-filled because the index bits are ORed in below.
    samples.assign(rowBytes * w.Height, 0);
    for (size_t y = 0; y < w.Height; ++y) {
      uint8_t* row = samples.data() + y * rowBytes;
      const uint8_t* in = indices.data() + y * width;
      for (size_t x = 0; x < width; ++x) {
        const size_t bit = x * bits;
        // Packs indices from the high bit down. Example: 2 bits, x = 1 gives bit 2 and a shift of
        // 8 - 2 - 2 = 4, so the index lands in bits 5..4 of byte 0.
        row[bit / 8] |= uint8_t(in[x] << (8 - bits - bit % 8));
      }
    }
  } else {
    rowBytes = width * channels;
    samples.resize(rowBytes * w.Height);
    for (int32_t y = 0; y < Src.Height(); ++y) {
      const TColor32* in = Src.ScanLine(y);
      uint8_t* out = samples.data() + size_t(y) * rowBytes;
      for (size_t x = 0; x < width; ++x) {
        const TColor32 c = in[x];
        switch (Options.ColorType) {
          case TPngColorType::Grayscale: *out++ = uint8_t(Intensity(c)); break;
          case TPngColorType::GrayscaleAlpha:
            *out++ = uint8_t(Intensity(c));
            *out++ = AlphaComponent(c);
            break;
          case TPngColorType::RGB:
            *out++ = RedComponent(c), *out++ = GreenComponent(c), *out++ = BlueComponent(c);
            break;
          // Only RGBAlpha reaches here: Palette took the other branch and unknown types raised
          // above.
          default:
            *out++ = RedComponent(c), *out++ = GreenComponent(c), *out++ = BlueComponent(c);
            *out++ = AlphaComponent(c);
            break;
        }
      }
    }
  }
  std::vector<png_bytep> rows(w.Height);
  for (size_t y = 0; y < w.Height; ++y) rows[y] = samples.data() + y * rowBytes;
  w.Rows = rows.data();

  std::vector<uint8_t> out;
  // The reservation is only a size guess; the vector still grows as OnPngWrite appends.
  out.reserve(rowBytes * w.Height / 2 + 1024);
  w.Out = &out;
  if (!WriteStage(&w)) RaiseInvalid(kFormat, w.Err.Message[0] ? w.Err.Message : "cannot create the encoder");
  return out;
}

void SavePng(const TCustomBitmap32& Src, rtl::TStream& Dst, const TPngWriteOptions& Options) {
  // The whole file is encoded before anything is written, so a failing encode writes nothing to
  // Dst.
  codecs_detail::WriteAll(Dst, EncodePng(Src, Options));
}

void SavePng(const TCustomBitmap32& Src, rtl::TStream& Dst) { SavePng(Src, Dst, TPngWriteOptions{}); }

void SavePngToFile(const TCustomBitmap32& Src, const rtl::String& FileName, const TPngWriteOptions& Options) {
  const std::vector<uint8_t> bytes = EncodePng(Src, Options);
  // The file is created only after encoding succeeds, so an encode error leaves any existing file
  // untouched.
  rtl::TFileStream f(FileName, rtl::fmCreate);
  codecs_detail::WriteAll(f, bytes);
}

void SavePngToFile(const TCustomBitmap32& Src, const rtl::String& FileName) {
  SavePngToFile(Src, FileName, TPngWriteOptions{});
}

}  // namespace gr32
