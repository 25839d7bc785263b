#pragma once
// The runtime names the component model builds on, made available in
// namespace vcl, so code written against the component model sees one
// vocabulary: vcl::String, vcl::TPersistent, vcl::Format, vcl::TStream...

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ResourceStream.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/String.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"

namespace vcl {

// Text
using rtl::Char;
using rtl::String;
using rtl::UTF8Encode;
using rtl::UTF8ToString;

// Classes, events, sets
using rtl::TNotifyEvent;
using rtl::TObject;
using rtl::TPersistent;
using rtl::TSet;

// Exceptions
using rtl::EArgumentException;
using rtl::EClassNotFound;
using rtl::EComponentError;
using rtl::EConvertError;
using rtl::EFCreateError;
using rtl::EFileNotFound;
using rtl::EFOpenError;
using rtl::EIntOverflow;
using rtl::EInvalidGraphic;
using rtl::EInvalidOperation;
using rtl::EListError;
using rtl::EOutOfResources;
using rtl::EReadError;
using rtl::EResNotFound;
using rtl::EStreamError;
using rtl::EStringListError;
using rtl::EWriteError;
using rtl::Exception;

// Streams
using rtl::DirectoryExists;
using rtl::FileExists;
using rtl::TBytesStream;
using rtl::TFileStream;
using rtl::TMemoryStream;
using rtl::TResourceStream;
using rtl::TSeekOrigin;
using rtl::TStream;
using rtl::fmCreate;
using rtl::fmOpenRead;
using rtl::fmOpenReadWrite;
using rtl::fmOpenWrite;
using rtl::fmShareDenyNone;
using rtl::soBeginning;
using rtl::soCurrent;
using rtl::soEnd;

// Lists
using rtl::TList;
using rtl::TListNotification;
using rtl::TListSortCompare;
using rtl::TObjectList;

// Geometry and colour
using rtl::Bounds;
using rtl::Point;
using rtl::Rect;
using rtl::TColor;
using rtl::TPoint;
using rtl::TRect;
using rtl::TSize;

// String and number helpers
using rtl::AnsiCompareText;
using rtl::AnsiLowerCase;
using rtl::AnsiSameText;
using rtl::AnsiUpperCase;
using rtl::ChangeFileExt;
using rtl::CompareStr;
using rtl::CompareText;
using rtl::Copy;
using rtl::ExtractFileDir;
using rtl::ExtractFileExt;
using rtl::ExtractFileName;
using rtl::ExtractFilePath;
using rtl::FloatToStr;
using rtl::FloatToStrF;
using rtl::Format;
using rtl::IncludeTrailingPathDelimiter;
using rtl::ExcludeTrailingPathDelimiter;
using rtl::IntToHex;
using rtl::IntToStr;
using rtl::IsValidIdent;
using rtl::LowerCase;
using rtl::Pos;
using rtl::QuotedStr;
using rtl::SameText;
using rtl::StrToFloat;
using rtl::StrToFloatDef;
using rtl::StrToInt;
using rtl::StrToInt64;
using rtl::StrToInt64Def;
using rtl::StrToIntDef;
using rtl::StringReplace;
using rtl::TReplaceFlags;
using rtl::Trim;
using rtl::TrimLeft;
using rtl::TrimRight;
using rtl::TryStrToFloat;
using rtl::TryStrToInt;
using rtl::TryStrToInt64;
using rtl::TVarRec;
using rtl::UpperCase;
using rtl::rfIgnoreCase;
using rtl::rfReplaceAll;

}  // namespace vcl
