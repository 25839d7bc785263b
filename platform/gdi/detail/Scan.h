#pragma once
// Scan conversion shared by regions and drawing. Private to platform/gdi.

#include <cstdint>
#include <span>

#include "platform/gdi/Region.h"

namespace win::detail {

// The rows RowMin..RowMax-1 of the polygons' pixel set (TRegion::SetPolygon
// has the rule) appended to Out. False when the work limit or the region
// size limit is reached, or for a bad fill mode or counts.
bool ScanPolygonRows(std::span<const POINT> Points, std::span<const int32_t> Counts, int FillMode, int32_t RowMin,
                     int32_t RowMax, TRegion::TBuilder& Out);

}  // namespace win::detail
