#pragma once
// The graphics classes of the component model: colour constants and fonts.

#include "platform/vcl/Colors.h"
#include "platform/vcl/Font.h"
