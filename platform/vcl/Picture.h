#pragma once
// TPicture: holds one graphic of any class (or none) and knows which class
// reads which file: by extension for LoadFromFile, by the first bytes for
// LoadFromStream.
//
// Registered formats: bmp (TBitmap), png (TPngImage), jpg, jpeg, jpe, jfif
// (TJPEGImage), ico (TIcon). RegisterFileFormat adds or replaces one.
//
// The picture owns its graphic and listens to it: a change of the graphic
// (through Graphic(), Bitmap()... ) fires the picture's OnChange.

#include <cstdint>
#include <memory>

#include "platform/vcl/Graphic.h"

namespace vcl {

class TBitmap;
class TIcon;

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  String ClassName() const override { return u"TPicture"; }

  // From a TPicture or a TGraphic: a copy of its graphic. Nil: none.
  void Assign(const TPersistent* Source) override;

  // The graphic held (nil for none).
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Holds a copy of Value (a new graphic of its class assigned from it);
  // nil removes the graphic.
  void SetGraphic(const TGraphic* Value);
  // The graphic as a bitmap: a graphic of another class (or none) is
  // replaced by a new empty TBitmap first, as the component model does.
  TBitmap& Bitmap();
  void SetBitmap(const TBitmap* Value);
  // The same for an icon.
  TIcon& Icon();

  // 0 without a graphic.
  int32_t Width() const;
  int32_t Height() const;

  // The class is chosen by the extension (any letter case). An unknown
  // extension raises EInvalidGraphic "Unknown picture file extension
  // (.xyz)"; reading errors pass on with the picture unchanged.
  void LoadFromFile(const String& FileName);
  // Saves the graphic with its own format (nothing without a graphic).
  void SaveToFile(const String& FileName) const;
  // The class is chosen by the data's first bytes (PNG, JPEG, BMP, ICO);
  // unknown data raises EInvalidGraphic "Unknown picture format".
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;

  // The factory registered for an extension ("png", without the dot, any
  // case); nil when none is.
  static TGraphicFactory FactoryForExtension(const String& Extension);
  static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory);
  static void UnregisterFileFormat(const String& Extension);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  virtual void Changed(TObject* Sender);

 private:
  void Replace(std::unique_ptr<TGraphic> Value);

  std::unique_ptr<TGraphic> FGraphic;
  TNotifyEvent FOnChange;
};

}  // namespace vcl
