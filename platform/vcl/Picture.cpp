/*
 * Implements TPicture, a holder that owns at most one graphic. It chooses the graphic's class from
 * a file extension or from a stream's leading bytes, and it passes the graphic's changes on to its
 * own OnChange. Extensions map to factories in one process-wide map. The map is built on first use
 * and can be edited through RegisterFileFormat and UnregisterFileFormat, and every key is
 * normalized to lower case with no leading dot. Every swap of the held graphic goes through
 * Replace, and SetGraphic and Assign always store a copy, never the caller's object.
 */
#include "platform/vcl/Picture.h"

#include <map>

#include "platform/codecs/ImageFile.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"

namespace vcl {

namespace {

// One registry entry: a description text, plus the factory that creates an empty graphic of the
// format's class.
struct TFileFormat {
  String Description;
  TGraphicFactory Factory;
};

// Extension (lower case, no dot) -> format. The GUI thread only.
std::map<String, TFileFormat>& FileFormats() {
  // Filled once, on the first call, by the immediately invoked lambda. Later register and
  // unregister calls edit this same map.
  static std::map<String, TFileFormat> formats = [] {
    std::map<String, TFileFormat> f;
    f[u"bmp"] = {u"Bitmaps", [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); }};
    f[u"png"] = {u"Portable Network Graphics", [] { return std::unique_ptr<TGraphic>(std::make_unique<TPngImage>()); }};
    // One factory shared by the four JPEG extensions, so each of them creates a TJPEGImage.
    const TGraphicFactory jpeg = [] { return std::unique_ptr<TGraphic>(std::make_unique<TJPEGImage>()); };
    f[u"jpg"] = {u"JPEG Image File", jpeg};
    f[u"jpeg"] = {u"JPEG Image File", jpeg};
    f[u"jpe"] = {u"JPEG Image File", jpeg};
    f[u"jfif"] = {u"JPEG Image File", jpeg};
    f[u"ico"] = {u"Icons", [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); }};
    return f;
  }();
  return formats;
}

// Makes map keys uniform, so ".PNG" and "png" both become "png". Only one leading dot is removed,
// so "..png" becomes ".png". An empty extension stays empty.
String NormalExtension(const String& Extension) {
  String e = LowerCase(Extension);
  if (!e.empty() && e[0] == u'.') e.erase(0, 1);
  return e;
}

}  // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() {
  // The graphic's change handler captures this. It is cleared before the graphic is destroyed
  // along with the picture, so the graphic cannot call back into a picture that is being torn
  // down.
  if (FGraphic) FGraphic->SetOnChange(nullptr);
}

TGraphicFactory TPicture::FactoryForExtension(const String& Extension) {
  const auto it = FileFormats().find(NormalExtension(Extension));
  // An empty factory means the extension is unknown. LoadFromFile tests for this through the
  // function's bool conversion.
  return it == FileFormats().end() ? TGraphicFactory() : it->second.Factory;
}

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory) {
  // Overwrites any entry with the same normalized key, so registering "PNG" replaces the built-in
  // png factory.
  FileFormats()[NormalExtension(Extension)] = {Description, std::move(Factory)};
}

void TPicture::UnregisterFileFormat(const String& Extension) { FileFormats().erase(NormalExtension(Extension)); }

// Replace is the only place where the held graphic changes. The old graphic's handler is cleared
// first, because the move below destroys that graphic.
void TPicture::Replace(std::unique_ptr<TGraphic> Value) {
  if (FGraphic) FGraphic->SetOnChange(nullptr);
  FGraphic = std::move(Value);
  // From here on, each change of the new graphic fires the picture's OnChange through Changed.
  if (FGraphic) FGraphic->SetOnChange([this](TObject*) { Changed(this); });
  // Fires even when the picture goes from no graphic to no graphic.
  Changed(this);
}

void TPicture::Changed(TObject* Sender) {
  (void)Sender;
  // Sender is ignored: listeners always receive the picture itself, even when the change came from
  // the graphic.
  if (FOnChange) FOnChange(this);
}

void TPicture::Assign(const TPersistent* Source) {
  if (Source == nullptr) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<const TPicture*>(Source)) {
    // Self-assignment does nothing. A source picture with no graphic clears this picture through
    // SetGraphic(nullptr).
    if (picture != this) SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
    // A bare graphic is copied, never adopted.
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::SetGraphic(const TGraphic* Value) {
  if (Value == nullptr) {
    Replace(nullptr);
    return;
  }
  // Setting the graphic already held does nothing and fires no change.
  if (Value == FGraphic.get()) return;
  // NewOfSameClass keeps Value's exact class, and Assign then copies its content.
  std::unique_ptr<TGraphic> copy = Value->NewOfSameClass();
  copy->Assign(Value);
  Replace(std::move(copy));
}

void TPicture::SetBitmap(const TBitmap* Value) { SetGraphic(Value); }

TBitmap& TPicture::Bitmap() {
  // After this line FGraphic is a TBitmap, which is what makes the static_cast below valid.
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Replace(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*FGraphic);
}

TIcon& TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Replace(std::make_unique<TIcon>());
  return static_cast<TIcon&>(*FGraphic);
}

int32_t TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int32_t TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const String& FileName) {
  // ExtractFileExt yields something like ".XYZ". Normalizing it also shapes the error text, so
  // "a.XYZ" reports "(.xyz)".
  const String ext = NormalExtension(ExtractFileExt(FileName));
  const TGraphicFactory factory = FactoryForExtension(ext);
  if (!factory) throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
  std::unique_ptr<TGraphic> graphic = factory();
  // The file is loaded into a fresh graphic, and Replace runs only after the load succeeds. A
  // throw here therefore leaves the held graphic untouched.
  graphic->LoadFromFile(FileName);
  Replace(std::move(graphic));
}

void TPicture::SaveToFile(const String& FileName) const {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream& Stream) {
  std::unique_ptr<TGraphic> graphic;
  // PNG, JPEG and BMP are detected here. ICO is checked by hand in the Unknown case.
  switch (gr32::DetectImageFormat(Stream)) {
    case gr32::TImageFormat::Png: graphic = std::make_unique<TPngImage>(); break;
    case gr32::TImageFormat::Jpeg: graphic = std::make_unique<TJPEGImage>(); break;
    case gr32::TImageFormat::Bmp: graphic = std::make_unique<TBitmap>(); break;
    case gr32::TImageFormat::Unknown: {
      uint8_t head[6] = {};
      const int64_t at = Stream.Position();
      const int64_t got = Stream.Read(head, sizeof head);
      // The probe only peeks: the position is restored so that the icon loader starts from the
      // same byte.
      Stream.SetPosition(at);
      // A short read, fewer than six bytes, counts as unknown data.
      if (got == int64_t(sizeof head) && IsIco(head, sizeof head)) graphic = std::make_unique<TIcon>();
      break;
    }
  }
  // Unknown data throws before anything in the picture changes.
  if (!graphic) throw EInvalidGraphic(u"Unknown picture format");
  graphic->LoadFromStream(Stream);
  Replace(std::move(graphic));
}

void TPicture::SaveToStream(TStream& Stream) const {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

}  // namespace vcl
