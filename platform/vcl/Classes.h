#pragma once
// The non-visual component classes in one include: components and the class
// registry, collections, string lists, and the runtime names they build on.

#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Rtl.h"
#include "platform/vcl/StringList.h"
