#pragma once
// The graphics classes of the component model in one include: colours,
// fonts, pens and brushes, canvases, and the pictures (bitmaps, PNG and
// JPEG images, icons, the picture holder), plus the canvas and text of a
// gr32 bitmap.

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Font.h"
#include "platform/vcl/Graphic.h"
#include "platform/vcl/GraphicObjects.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/PngImage.h"
