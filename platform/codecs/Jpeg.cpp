// JPEG through libjpeg-turbo.
//
// libjpeg reports fatal errors through error_exit, which must not return.
// As with PNG, every call into the library happens inside a small stage
// function that arms setjmp and holds only trivial locals; the error handler
// records the message and jumps back there, and the C++ caller (which owns
// the buffers and destroys the libjpeg objects) raises our exception.

#include "platform/codecs/Jpeg.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/codecs/CodecSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"

// The decoder writes libjpeg's B, G, R, A output bytes straight into TColor32 pixels, and the
// encoder hands TColor32 rows to libjpeg as B, G, R, X. Both depend on this byte order.
static_assert(std::endian::native == std::endian::little, "TColor32 is stored as bytes B, G, R, A");

namespace gr32 {

using codecs_detail::RaiseInvalid;

namespace {

constexpr const char* kFormat = "JPEG";
// Real progressive files have about ten scans; thousands of tiny scans are
// a denial-of-service pattern (each scan walks the whole coefficient buffer).
constexpr int kMaxScans = 500;
// Handed to libjpeg as max_memory_to_use in ReadHeaderStage.
constexpr long kMaxDecoderMemory = 1024L << 20;

// libjpeg passes only cinfo->err to the handlers, so the jump buffer and the message are kept next
// to Pub. Message holds a formatted library message with room to spare.
struct TJpegError {
  jpeg_error_mgr Pub;  // first, so that cinfo->err can be cast back
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX + 32];
};

// Copies the text, truncated to fit by snprintf, then jumps back to the setjmp of whichever stage
// function is running, making that stage return false.
[[noreturn]] void Fail(j_common_ptr CInfo, const char* Text) {
  auto* err = reinterpret_cast<TJpegError*>(CInfo->err);
  std::snprintf(err->Message, sizeof err->Message, "%s", Text);
  std::longjmp(err->Jump, 1);
}

[[noreturn]] void OnErrorExit(j_common_ptr CInfo) {
  char text[JMSG_LENGTH_MAX];
  (*CInfo->err->format_message)(CInfo, text);
  Fail(CInfo, text);
}

// Warnings are ignored, except image data that ends early (the file runs
// out, or a scan's data stops at a marker): libjpeg would pad the image with
// grey and carry on, possibly for millions of declared pixels; we call an
// incomplete image an error.
void OnEmitMessage(j_common_ptr CInfo, int Level) {
  // Negative levels are warnings; other levels are trace messages and are dropped. Counting
  // warnings keeps num_warnings as libjpeg's own handler would.
  if (Level < 0) {
    if (CInfo->err->msg_code == JWRN_JPEG_EOF) Fail(CInfo, "file is truncated");
    if (CInfo->err->msg_code == JWRN_HIT_MARKER) Fail(CInfo, "image data ends early");
    CInfo->err->num_warnings++;
  }
}

void OnProgress(j_common_ptr CInfo) {
  if (CInfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(CInfo);
    // input_scan_number counts scans read so far, so a file with more than kMaxScans scans fails
    // during decoding.
    if (d->input_scan_number > kMaxScans) Fail(CInfo, "too many scans");
  }
}

void InitError(TJpegError& Err) {
  jpeg_std_error(&Err.Pub);
  Err.Pub.error_exit = OnErrorExit;
  Err.Pub.emit_message = OnEmitMessage;
  // Silences libjpeg's output so nothing is printed to stderr.
  Err.Pub.output_message = [](j_common_ptr) {};
  // An empty Message later means that no library error was recorded.
  Err.Message[0] = 0;
}

// --- reading --------------------------------------------------------------

struct TJpegReader {
  jpeg_decompress_struct CInfo;
  TJpegError Err;
  jpeg_progress_mgr Progress;
  // Tells the destructor whether jpeg_create_decompress ran. The memsets keep the structures
  // zeroed until then.
  bool Created = false;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  bool Cmyk = false;          // decode stage output: 4-byte CMYK instead of BGRA
  JSAMPROW* Rows = nullptr;   // decode stage output rows (owned by the caller)

  TJpegReader() {
    std::memset(&CInfo, 0, sizeof CInfo);
    std::memset(&Progress, 0, sizeof Progress);
    InitError(Err);
  }
  ~TJpegReader() {
    if (Created) jpeg_destroy_decompress(&CInfo);
  }
};

// setjmp is armed before creation, so an error inside creation also returns false. Created is set
// only once creation has returned. Stage functions hold only trivial locals because longjmp skips
// destructors.
bool ReadHeaderStage(TJpegReader* R) {
  R->CInfo.err = &R->Err.Pub;
  if (setjmp(R->Err.Jump)) return false;
  jpeg_create_decompress(&R->CInfo);
  R->Created = true;
  R->CInfo.mem->max_memory_to_use = kMaxDecoderMemory;
  R->Progress.progress_monitor = OnProgress;
  R->CInfo.progress = &R->Progress;
  // The memory source reads straight from Data, which must outlive the reader.
  jpeg_mem_src(&R->CInfo, R->Data, static_cast<unsigned long>(R->Size));
  // TRUE makes a stream without an image, holding only tables, an error.
  jpeg_read_header(&R->CInfo, TRUE);
  return true;
}

bool DecodeStage(TJpegReader* R) {
  if (setjmp(R->Err.Jump)) return false;
  j_decompress_ptr c = &R->CInfo;
  // Every colour space other than CMYK or YCCK is converted by libjpeg-turbo to B, G, R, A with
  // alpha 255.
  c->out_color_space = R->Cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(c);
  // Each row buffer holds exactly width*4 bytes, so any other pixel size would overrun it.
  if (c->output_components != 4) Fail(reinterpret_cast<j_common_ptr>(c), "unexpected output layout");
  while (c->output_scanline < c->output_height) {
    // jpeg_read_scanlines may return fewer rows than asked for, so the loop passes the next
    // unfilled row each time. A return of 0 would loop forever and is treated as an error.
    if (jpeg_read_scanlines(c, R->Rows + c->output_scanline, c->output_height - c->output_scanline) == 0)
      Fail(reinterpret_cast<j_common_ptr>(c), "decoder made no progress");
  }
  // Finishing reads through to the end marker, which lets Decode work out how many bytes were
  // consumed.
  jpeg_finish_decompress(c);
  return true;
}

[[noreturn]] void RaiseFromReader(const TJpegReader& R) {
  RaiseInvalid(kFormat, R.Err.Message[0] ? R.Err.Message : "cannot create the decoder");
}

void ReadHeader(TJpegReader& R, const uint8_t* Data, size_t Size, TJpegInfo& Info) {
  if (!IsJpeg(Data, Size)) RaiseInvalid(kFormat, "not a JPEG file (no SOI marker)");
  // The cap keeps Size within the unsigned long that jpeg_mem_src takes.
  if (Size > (size_t(1) << 31)) RaiseInvalid(kFormat, "encoded data is too large");
  R.Data = Data;
  R.Size = Size;
  if (!ReadHeaderStage(&R)) RaiseFromReader(R);
  codecs_detail::CheckImageSize(kFormat, R.CInfo.image_width, R.CInfo.image_height);
  // Info is filled only after the size check, starting from defaults.
  Info = TJpegInfo{};
  Info.Width = int32_t(R.CInfo.image_width);
  Info.Height = int32_t(R.CInfo.image_height);
  Info.Components = R.CInfo.num_components;
  Info.Progressive = R.CInfo.progressive_mode != 0;
  switch (R.CInfo.jpeg_color_space) {
    case JCS_GRAYSCALE: Info.ColorSpace = TJpegColorSpace::Grayscale; break;
    case JCS_RGB: Info.ColorSpace = TJpegColorSpace::RGB; break;
    case JCS_YCbCr: Info.ColorSpace = TJpegColorSpace::YCbCr; break;
    case JCS_CMYK: Info.ColorSpace = TJpegColorSpace::CMYK; break;
    case JCS_YCCK: Info.ColorSpace = TJpegColorSpace::YCCK; break;
    default: Info.ColorSpace = TJpegColorSpace::Unknown; break;
  }
}

// The row pointers aim into one contiguous pixel vector, so libjpeg writes each row straight into
// its final place.
size_t Decode(const uint8_t* Data, size_t Size, TBitmap32& Dst, TJpegInfo& Info) {
  TJpegReader r;
  ReadHeader(r, Data, Size, Info);
  // YCCK is also decoded to CMYK and then converted by the loop below.
  r.Cmyk = Info.ColorSpace == TJpegColorSpace::CMYK || Info.ColorSpace == TJpegColorSpace::YCCK;
  const size_t w = size_t(Info.Width), h = size_t(Info.Height);
  std::vector<TColor32> pixels(w * h);
  std::vector<JSAMPROW> rows(h);
  for (size_t y = 0; y < h; ++y) rows[y] = reinterpret_cast<JSAMPROW>(pixels.data() + y * w);
  r.Rows = rows.data();
  if (!DecodeStage(&r)) RaiseFromReader(r);
  if (r.Cmyk) {
    // Adobe writes CMYK inverted (0 = full ink); others store it plainly.
    const bool inverted = r.CInfo.saw_Adobe_marker != 0;
    for (TColor32& p : pixels) {
      const uint8_t* s = reinterpret_cast<const uint8_t*>(&p);
      int cc = s[0], mm = s[1], yy = s[2], kk = s[3];
      // After this step, 255 means "no ink" on every channel.
      if (!inverted) cc = 255 - cc, mm = 255 - mm, yy = 255 - yy, kk = 255 - kk;
      // Each colour is the channel times K, rounded. With cc = 255 and kk = 128, the result is
      // (32640+127)/255 = 128.
      p = Color32(uint8_t((cc * kk + 127) / 255), uint8_t((mm * kk + 127) / 255), uint8_t((yy * kk + 127) / 255));
    }
  }
  // bytes_in_buffer is what the memory source has not consumed. With 1000 bytes and 40 left after
  // the end marker, used is 960.
  const size_t used = Size - std::min(Size, size_t(r.CInfo.src->bytes_in_buffer));
  codecs_detail::StorePixels(Dst, Info.Width, Info.Height, pixels);
  return used;
}

// --- writing --------------------------------------------------------------

struct TJpegWriter {
  jpeg_compress_struct CInfo;
  TJpegError Err;
  jpeg_destination_mgr Dest;
  bool Created = false;
  std::vector<uint8_t>* Out = nullptr;
  JOCTET Buffer[64 * 1024];
  bool OutOfMemory = false;
  const TCustomBitmap32* Src = nullptr;
  int Quality = 90;
  bool Grayscale = false;
  bool Progressive = false;

  TJpegWriter() {
    std::memset(&CInfo, 0, sizeof CInfo);
    std::memset(&Dest, 0, sizeof Dest);
    InitError(Err);
  }
  ~TJpegWriter() {
    if (Created) jpeg_destroy_compress(&CInfo);
  }
};

// client_data is set to the writer in WriteStage, which is what lets the destination callbacks
// find it.
TJpegWriter* WriterOf(j_compress_ptr C) { return static_cast<TJpegWriter*>(C->client_data); }

// Appends Count bytes of the buffer to the output; false when out of memory.
bool Flush(TJpegWriter* W, size_t Count) {
  // An allocation failure must not throw through libjpeg's C frames, so it becomes false and the
  // caller turns it into Fail.
  try {
    W->Out->insert(W->Out->end(), W->Buffer, W->Buffer + Count);
    return true;
  } catch (...) {
    return false;
  }
}

void OnInitDestination(j_compress_ptr C) {
  TJpegWriter* w = WriterOf(C);
  w->Dest.next_output_byte = w->Buffer;
  w->Dest.free_in_buffer = sizeof w->Buffer;
}

// libjpeg calls this only when the buffer is full, so the whole buffer is flushed. Returning TRUE
// tells libjpeg that it can continue without suspending.
boolean OnEmptyOutput(j_compress_ptr C) {
  TJpegWriter* w = WriterOf(C);
  if (!Flush(w, sizeof w->Buffer)) Fail(reinterpret_cast<j_common_ptr>(C), "out of memory");
  OnInitDestination(C);
  return TRUE;
}

void OnTermDestination(j_compress_ptr C) {
  TJpegWriter* w = WriterOf(C);
  // Flushes only the filled part of the buffer: its size minus free_in_buffer.
  if (!Flush(w, sizeof w->Buffer - w->Dest.free_in_buffer)) Fail(reinterpret_cast<j_common_ptr>(C), "out of memory");
}

// in_color_space must be set before jpeg_set_defaults, which chooses the defaults from it.
// Grayscale, quality and progression then override those defaults before compression starts.
bool WriteStage(TJpegWriter* W) {
  W->CInfo.err = &W->Err.Pub;
  if (setjmp(W->Err.Jump)) return false;
  jpeg_create_compress(&W->CInfo);
  W->Created = true;
  j_compress_ptr c = &W->CInfo;
  c->client_data = W;
  W->Dest.init_destination = OnInitDestination;
  W->Dest.empty_output_buffer = OnEmptyOutput;
  W->Dest.term_destination = OnTermDestination;
  c->dest = &W->Dest;
  c->image_width = JDIMENSION(W->Src->Width());
  c->image_height = JDIMENSION(W->Src->Height());
  c->input_components = 4;
  // The fourth byte of each pixel is ignored, so alpha is not written.
  c->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(c);
  if (W->Grayscale) jpeg_set_colorspace(c, JCS_GRAYSCALE);
  // TRUE limits the quantization tables to baseline values.
  jpeg_set_quality(c, W->Quality, TRUE);
  if (W->Progressive) jpeg_simple_progression(c);
  jpeg_start_compress(c, TRUE);
  while (c->next_scanline < c->image_height) {
    // libjpeg does not write to its input rows.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<TColor32*>(W->Src->ScanLine(int32_t(c->next_scanline))));
    // Rows are written one at a time, top to bottom, and next_scanline advances with each call.
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

}  // namespace

bool IsJpeg(const uint8_t* Data, size_t Size) {
  // The SOI marker plus the 0xFF that begins the next marker.
  return Data && Size >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF;
}

// Only the header is read; no pixels are decoded.
TJpegInfo ReadJpegInfo(const uint8_t* Data, size_t Size) {
  TJpegReader r;
  TJpegInfo info;
  ReadHeader(r, Data, Size, info);
  return info;
}

void LoadJpeg(const uint8_t* Data, size_t Size, TBitmap32& Dst, TJpegInfo& Info) {
  TJpegInfo info;
  Decode(Data, Size, Dst, info);
  // Info is assigned only after Decode succeeds, so a failure leaves the caller's Info unchanged.
  Info = info;
}

void LoadJpeg(const uint8_t* Data, size_t Size, TBitmap32& Dst) {
  TJpegInfo info;
  Decode(Data, Size, Dst, info);
}

// Same sequence as the BMP stream loader: read the rest, decode, and seek to just after the end
// marker, or rewind on error.
void LoadJpeg(rtl::TStream& Stream, TBitmap32& Dst, TJpegInfo& Info) {
  const int64_t start = Stream.Position();
  const std::vector<uint8_t> bytes = codecs_detail::ReadRest(Stream, kFormat);
  TJpegInfo info;
  size_t used = 0;
  try {
    used = Decode(bytes.data(), bytes.size(), Dst, info);
  } catch (...) {
    Stream.SetPosition(start);
    throw;
  }
  Stream.SetPosition(start + int64_t(used));
  Info = info;
}

void LoadJpeg(rtl::TStream& Stream, TBitmap32& Dst) {
  TJpegInfo info;
  LoadJpeg(Stream, Dst, info);
}

void LoadJpegFromFile(const rtl::String& FileName, TBitmap32& Dst) {
  rtl::TFileStream f(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadJpeg(f, Dst);
}

std::vector<uint8_t> EncodeJpeg(const TCustomBitmap32& Src, const TJpegWriteOptions& Options) {
  if (Src.Empty()) RaiseInvalid(kFormat, "cannot write an empty image");
  // JPEG_MAX_DIMENSION is libjpeg's limit on each side.
  if (Src.Width() > JPEG_MAX_DIMENSION || Src.Height() > JPEG_MAX_DIMENSION)
    RaiseInvalid(kFormat, "image is too large for JPEG");
  auto w = std::make_unique<TJpegWriter>();  // 64 KiB buffer: keep it off the stack
  std::vector<uint8_t> out;
  w->Out = &out;
  w->Src = &Src;
  // Values outside the range are clamped: 0 becomes 1 and 150 becomes 100.
  w->Quality = std::clamp(Options.Quality, 1, 100);
  w->Grayscale = Options.Grayscale;
  w->Progressive = Options.Progressive;
  // The library's message is used when there is one. With no message recorded, the encoder could
  // not be created.
  if (!WriteStage(w.get())) RaiseInvalid(kFormat, w->Err.Message[0] ? w->Err.Message : "cannot create the encoder");
  return out;
}

void SaveJpeg(const TCustomBitmap32& Src, rtl::TStream& Dst, const TJpegWriteOptions& Options) {
  // Encoding completes before anything is written to the stream.
  codecs_detail::WriteAll(Dst, EncodeJpeg(Src, Options));
}

void SaveJpeg(const TCustomBitmap32& Src, rtl::TStream& Dst) { SaveJpeg(Src, Dst, TJpegWriteOptions{}); }

void SaveJpegToFile(const TCustomBitmap32& Src, const rtl::String& FileName, const TJpegWriteOptions& Options) {
  // Encoding comes before file creation, so an error creates no file.
  const std::vector<uint8_t> bytes = EncodeJpeg(Src, Options);
  rtl::TFileStream f(FileName, rtl::fmCreate);
  codecs_detail::WriteAll(f, bytes);
}

}  // namespace gr32
