// Every public registration function, each on its own: after it, its
// classes are known to the component stream by name and stream round trip.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/PersistRegistry.h"
#include "platform/vcl/Streaming.h"
#include "src/resources/uRiDuzeImageList.h"
#include "src/resources/uRiDuzeResDM.h"
#include "src/svg/uRiDuzeSvgImageList.h"

using namespace riduze;

namespace {

// Writes Root and reads it back as a new component of the stream's class,
// which needs the class registered by name.
std::unique_ptr<vcl::TComponent> RoundTrip(vcl::TComponent& Root) {
  rtl::TMemoryStream stream;
  vcl::WriteComponent(stream, Root);
  stream.SetPosition(0);
  return vcl::ReadNewComponent(stream);
}

}  // namespace

TEST(Registration, EveryPublicFunctionRegistersItsClasses) {
  struct Case {
    const char* What;
    std::function<void()> Register;
    std::vector<String> Components;  // created by name from a stream
    std::vector<String> Streamed;    // with their properties registered
  };
  // The narrower functions first: the module's registration includes them.
  const Case cases[] = {
      {"image list", RegisterRiDuzeImageListClasses, {u"TRiDuzeImageList"},
       {u"TRiDuzeImageList", u"TRiDuzeBitmapItem"}},
      {"SVG image list", RegisterRiDuzeSvgImageListClasses, {u"TRiDuzeSvgImageList"},
       {u"TRiDuzeSvgImageList", u"TRiDuzeSvgImageItem", u"TKwSvgBrush"}},
      {"resource module", RegisterRiDuzeResClasses, {u"TRiDuzeResDM"}, {u"TRiDuzeResDM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    c.Register();
    c.Register();  // a second call changes nothing
    for (const String& name : c.Components) {
      const vcl::TPersistentClass* cls = vcl::GetClass(name);
      ASSERT_NE(cls, nullptr);
      EXPECT_TRUE(cls->IsComponent());
    }
    for (const String& name : c.Streamed) EXPECT_NE(vcl::FindClassProps(name), nullptr);
  }
}

TEST(Registration, ListsStreamAfterTheirOwnRegistration) {
  RegisterRiDuzeImageListClasses();
  TRiDuzeImageList list(nullptr);
  list.SetName(u"Bitmaps");
  list.SetAutoCacheMode(false);
  TRiDuzeBitmapItem* bitmap = list.Bitmaps()->Add();
  bitmap->SetResID(u"RiDuzeBtn_close");
  bitmap->Bitmap()->SetSize(2, 3);
  const auto listCopy = RoundTrip(list);
  auto* readList = dynamic_cast<TRiDuzeImageList*>(listCopy.get());
  ASSERT_NE(readList, nullptr);
  EXPECT_FALSE(readList->AutoCacheMode());
  ASSERT_EQ(readList->Bitmaps()->Count(), 1);
  EXPECT_EQ(readList->Bitmaps()->Items(0)->ResID(), u"RiDuzeBtn_close");
  EXPECT_EQ(readList->GetBitmap(0)->Height(), 3);

  RegisterRiDuzeSvgImageListClasses();
  TRiDuzeSvgImageList svgs(nullptr);
  svgs.SetName(u"Svgs");
  svgs.SetWidth(24);
  TRiDuzeSvgImageItem* svg = svgs.Images()->Add();
  svg->SetResID(u"Arrow");
  svg->SVGData()->SetSource(u"<svg/>");
  const auto svgCopy = RoundTrip(svgs);
  auto* readSvgs = dynamic_cast<TRiDuzeSvgImageList*>(svgCopy.get());
  ASSERT_NE(readSvgs, nullptr);
  EXPECT_EQ(readSvgs->Width(), 24);
  ASSERT_EQ(readSvgs->Images()->Count(), 1);
  EXPECT_EQ(readSvgs->Images()->Items(0)->ResID(), u"Arrow");
  EXPECT_EQ(readSvgs->Images()->Items(0)->SVGData()->Source(), u"<svg/>");
}
