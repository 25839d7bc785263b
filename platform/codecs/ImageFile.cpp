/*
 * Picks an image codec from the content or from the file name, then forwards to that codec.
 * Loading sniffs the first bytes, testing PNG, then JPEG, then BMP, so the data decides even when
 * the extension disagrees. Stream detection peeks at up to eight bytes and rewinds, so the chosen
 * loader starts at the signature. Saving maps the extension to an encoder with default options and
 * encodes fully before the file is created.
 */
#include "platform/codecs/ImageFile.h"

#include <vector>

#include "platform/codecs/Bmp.h"
#include "platform/codecs/Jpeg.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"

namespace gr32 {

TImageFormat DetectImageFormat(const uint8_t* Data, size_t Size) {
  if (IsPng(Data, Size)) return TImageFormat::Png;
  if (IsJpeg(Data, Size)) return TImageFormat::Jpeg;
  if (IsBmp(Data, Size)) return TImageFormat::Bmp;
  return TImageFormat::Unknown;
}

TImageFormat DetectImageFormat(rtl::TStream& Stream) {
  const int64_t start = Stream.Position();
  uint8_t head[8] = {};
  int64_t got = 0;
  // Read may return fewer bytes than asked, so the loop repeats until eight bytes are in or the
  // stream ends. A shorter stream leaves got below 8, and each signature test checks its own
  // minimum length.
  while (got < int64_t(sizeof head)) {
    const int64_t n = Stream.Read(head + got, int64_t(sizeof head) - got);
    if (n <= 0) break;
    got += n;
  }
  // Rewinding lets the chosen loader read the signature again from the same start.
  Stream.SetPosition(start);
  return DetectImageFormat(head, size_t(got));
}

TImageFormat LoadImage(const uint8_t* Data, size_t Size, TBitmap32& Dst) {
  const TImageFormat f = DetectImageFormat(Data, Size);
  switch (f) {
    case TImageFormat::Png: LoadPng(Data, Size, Dst); break;
    case TImageFormat::Jpeg: LoadJpeg(Data, Size, Dst); break;
    case TImageFormat::Bmp: LoadBmp(Data, Size, Dst); break;
    default: throw rtl::EInvalidGraphic(u"Unknown image format");
  }
  return f;
}

TImageFormat LoadImageFromStream(rtl::TStream& Stream, TBitmap32& Dst) {
  const TImageFormat f = DetectImageFormat(Stream);
  switch (f) {
    case TImageFormat::Png: LoadPng(Stream, Dst); break;
    case TImageFormat::Jpeg: LoadJpeg(Stream, Dst); break;
    case TImageFormat::Bmp: LoadBmp(Stream, Dst); break;
    default: throw rtl::EInvalidGraphic(u"Unknown image format");
  }
  return f;
}

TImageFormat LoadImageFromFile(const rtl::String& FileName, TBitmap32& Dst) {
  rtl::TFileStream f(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  return LoadImageFromStream(f, Dst);
}

TImageFormat ImageFormatFromFileName(const rtl::String& FileName) {
  const size_t dot = FileName.find_last_of(u'.');
  const size_t slash = FileName.find_last_of(u"/\\");
  // Only a dot after the last slash or backslash starts an extension: "dir.v2/image" gives
  // Unknown, while "a/b.PNG" yields "PNG".
  if (dot == rtl::String::npos || (slash != rtl::String::npos && dot < slash)) return TImageFormat::Unknown;
  rtl::String ext = FileName.substr(dot + 1);
  // Lowers ASCII letters only, so "PNG" and "Jpeg" match but other characters are compared as they
  // are.
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  if (ext == u"png") return TImageFormat::Png;
  if (ext == u"jpg" || ext == u"jpeg") return TImageFormat::Jpeg;
  if (ext == u"bmp") return TImageFormat::Bmp;
  return TImageFormat::Unknown;
}

void SaveImageToFile(const TCustomBitmap32& Src, const rtl::String& FileName) {
  std::vector<uint8_t> bytes;
  switch (ImageFormatFromFileName(FileName)) {
    case TImageFormat::Png: bytes = EncodePng(Src, TPngWriteOptions{}); break;
    case TImageFormat::Jpeg: bytes = EncodeJpeg(Src, TJpegWriteOptions{}); break;
    case TImageFormat::Bmp: bytes = EncodeBmp(Src); break;
    // An unsupported extension raises before the file is created, so no empty file is left behind.
    default: throw rtl::EInvalidGraphic(u"Unknown image file extension: " + FileName);
  }
  // The file is created only after encoding succeeded.
  rtl::TFileStream f(FileName, rtl::fmCreate);
  f.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

}  // namespace gr32
