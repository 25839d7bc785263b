// skinpack MANIFEST FOLDER OUTPUT
//
// Packs the default image set into the component stream that the library
// embeds: the default image module with its main image list (one item per
// manifest line, in manifest order) and its empty SVG list. The PNG files
// are decoded here, at build time, so that the stream holds raw pixels and
// start-up decodes nothing.

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "apps/ToolSupport.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/vcl/StreamingFiler.h"

namespace {

constexpr char kUsage[] =
    "usage: skinpack MANIFEST FOLDER OUTPUT\n"
    "Packs the FOLDER/<ID>.png files listed in MANIFEST ('ID WxH dmBlend|dmOpaque' lines) into the\n"
    "component stream OUTPUT that the library embeds.\n"
    "Exit status: 0 written, 1 an input or the output failed, 2 bad arguments.\n";

struct Entry {
  std::string Id;
  int Width = 0;
  int Height = 0;
  bool Blend = false;
};

std::vector<Entry> ReadManifest(const std::string& path) {
  std::istringstream in(tool::ReadFile(path, tool::kMaxTextFile));
  std::vector<Entry> entries;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Entry e;
    std::string size, mode;
    char x = 0;
    if (!(fields >> e.Id >> size >> mode) || !(std::istringstream(size) >> e.Width >> x >> e.Height) || x != 'x' ||
        (mode != "dmBlend" && mode != "dmOpaque"))
      throw tool::EFailed(path, "line " + std::to_string(lineNo) + ": expected 'ID WxH dmBlend|dmOpaque'");
    e.Blend = mode == "dmBlend";
    entries.push_back(e);
  }
  return entries;
}

void WriteItem(vcl::TWriter& w, const Entry& e, const gr32::TBitmap32& bmp) {
  using rtl::UTF8ToString;
  w.WriteListBegin();
  w.WritePropName(u"ResID");
  w.WriteString(UTF8ToString(e.Id));
  if (e.Blend) {
    w.WritePropName(u"Bitmap.DrawMode");
    w.WriteIdent(u"dmBlend");
  }
  w.WritePropName(u"Bitmap.ResamplerClassName");
  w.WriteString(u"TNearestResampler");
  w.WritePropName(u"Bitmap.Data");
  std::vector<uint8_t> data(8 + size_t(bmp.Width()) * size_t(bmp.Height()) * 4);
  const int32_t wh[2] = {bmp.Width(), bmp.Height()};
  std::memcpy(data.data(), wh, 8);  // little-endian host
  std::memcpy(data.data() + 8, bmp.Bits(), data.size() - 8);
  w.WriteBinary(data);
  w.WriteListEnd();
}

int Main(int argc, char** argv) {
  if (argc != 4) throw tool::EUsage("expected 3 arguments");
  const std::vector<Entry> entries = ReadManifest(argv[1]);
  rtl::TMemoryStream out;
  vcl::TWriter w(out);
  w.WriteSignature();
  w.WriteStr(u"TRiDuzeResDM");
  w.WriteStr(u"RiDuzeResDM");
  w.WriteListEnd();  // no properties of the module itself

  w.WriteStr(u"TRiDuzeImageList");
  w.WriteStr(u"RiDuzeImageListMain");
  w.WritePropName(u"Bitmaps");
  w.WriteCollectionBegin();
  for (const Entry& e : entries) {
    gr32::TBitmap32 bmp;
    const std::string file = std::string(argv[2]) + "/" + e.Id + ".png";
    const std::string data = tool::ReadFile(file, tool::kMaxImageFile);
    tool::ForFile(file, [&] { gr32::LoadPng(reinterpret_cast<const uint8_t*>(data.data()), data.size(), bmp); });
    if (bmp.Width() != e.Width || bmp.Height() != e.Height)
      throw tool::EFailed(file, "is " + std::to_string(bmp.Width()) + "x" + std::to_string(bmp.Height()) +
                                    ", the manifest says " + std::to_string(e.Width) + "x" +
                                    std::to_string(e.Height));
    WriteItem(w, e, bmp);
  }
  w.WriteListEnd();  // end of collection
  w.WriteListEnd();  // end of the list's properties
  w.WriteListEnd();  // the list has no children

  w.WriteStr(u"TRiDuzeSvgImageList");
  w.WriteStr(u"RiDuzeImageListSvg");
  w.WriteListEnd();
  w.WriteListEnd();

  w.WriteListEnd();  // end of the module's children
  tool::ForFile(argv[3], [&] { out.SaveToFile(rtl::UTF8ToString(argv[3])); });
  return tool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::Run("skinpack", kUsage, argc, argv, [&] { return Main(argc, argv); });
}
