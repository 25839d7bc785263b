#include "platform/vcl/Font.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(Font, DefaultsAndSizeHeightRule) {
  TFont f;
  EXPECT_EQ(f.Name(), u"Tahoma");
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_TRUE(f.Style().Empty());
  EXPECT_EQ(f.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(f.Pitch(), fpDefault);
  EXPECT_EQ(f.Quality(), fqDefault);
  struct Case {
    int32_t size, height;
  };
  // Height = -MulDiv(Size, 96, 72), rounded half away from zero.
  for (Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{1, -1}, Case{0, 0}, Case{-12, 16}}) {
    f.SetSize(c.size);
    EXPECT_EQ(f.Height(), c.height) << c.size;
  }
  // Size = -MulDiv(Height, 72, 96): a positive (cell) height gives a negative size.
  for (Case c : {Case{8, -11}, Case{9, -12}, Case{11, -14}, Case{-15, 20}}) {
    f.SetHeight(c.height);
    EXPECT_EQ(f.Size(), c.size) << c.height;
  }
}

TEST(Font, OnChangeFiresOnRealChangesOnly) {
  TFont f;
  int changes = 0;
  f.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &f);
    ++changes;
  });
  f.SetName(u"Tahoma");
  f.SetSize(8);
  f.SetStyle({});
  f.SetName(u"");  // ignored
  EXPECT_EQ(changes, 0);
  f.SetName(u"Segoe");
  f.SetSize(10);
  f.SetStyle({fsBold, fsUnderline});
  f.SetColor(clRed);
  f.SetCharset(GB2312_CHARSET);
  f.SetPitch(fpFixed);
  f.SetQuality(fqClearType);
  f.SetOrientation(900);
  EXPECT_EQ(changes, 8);
  TFont g;
  g.Assign(&f);
  EXPECT_TRUE(g.Equals(f));
  f.Assign(&g);  // nothing differs
  EXPECT_EQ(changes, 8);
  g.SetStyle(fsItalic);
  f.Assign(&g);
  EXPECT_EQ(changes, 9);  // one event for the whole copy
  TPersistent other;
  EXPECT_THROW(f.Assign(&other), EConvertError);
}

TEST(Font, DescriptionForTheTextLayer) {
  TFont f;
  f.SetName(u"DejaVu Sans");
  f.SetSize(12);
  f.SetStyle({fsBold, fsStrikeOut});
  f.SetQuality(fqNonAntialiased);
  const text::TFontDesc d = f.Desc();
  EXPECT_EQ(d.Name, u"DejaVu Sans");
  EXPECT_EQ(d.Height, -16);
  EXPECT_TRUE(d.Bold());
  EXPECT_TRUE(d.StrikeOut());
  EXPECT_FALSE(d.Italic());
  EXPECT_EQ(d.Quality, text::TFontQuality::NonAntialiased);
  EXPECT_EQ(d.Color, 0);  // clWindowText resolved to black
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
}
