#pragma once
// Platform-internal: the enhanced metafile records this layer writes and plays,
// as the published record format lays them out. Every offset counts in bytes
// from the start of its record (type at 0, size at 4); `size` is the fixed part
// of a record, before any variable data. The recorder writes at these offsets
// and the player reads from them.
#include <cstddef>
#include <cstdint>

namespace emr {

// Record types.
constexpr std::uint32_t HEADER = 1, POLYGON = 3, POLYLINE = 4, SETWINDOWEXTEX = 9,
                        SETWINDOWORGEX = 10, SETVIEWPORTEXTEX = 11, SETVIEWPORTORGEX = 12,
                        EOF_ = 14, SETPIXELV = 15, SETMAPMODE = 17, SETBKMODE = 18,
                        SETPOLYFILLMODE = 19, SETROP2 = 20, SETSTRETCHBLTMODE = 21,
                        SETTEXTALIGN = 22, SETTEXTCOLOR = 24, SETBKCOLOR = 25,
                        MOVETOEX = 27, EXCLUDECLIPRECT = 29, INTERSECTCLIPRECT = 30,
                        SAVEDC = 33, RESTOREDC = 34, SELECTOBJECT = 37, CREATEPEN = 38,
                        CREATEBRUSHINDIRECT = 39, DELETEOBJECT = 40, ELLIPSE = 42,
                        RECTANGLE = 43, ROUNDRECT = 44, ARC = 45, CHORD = 46, PIE = 47,
                        LINETO = 54, GDICOMMENT = 70, FILLRGN = 71, EXTSELECTCLIPRGN = 75,
                        BITBLT = 76, STRETCHBLT = 77, STRETCHDIBITS = 81,
                        EXTCREATEFONTINDIRECTW = 82, EXTTEXTOUTW = 84, POLYGON16 = 86,
                        POLYLINE16 = 87, CREATEMONOBRUSH = 93, CREATEDIBPATTERNBRUSHPT = 94,
                        EXTCREATEPEN = 95;
constexpr std::uint32_t SIGNATURE = 0x464D4520;  // " EMF"
constexpr std::uint32_t STOCK = 0x80000000;      // object index of a stock object

using Offset = std::size_t;

namespace Header {
constexpr Offset bounds = 8, frame = 24, signature = 40, version = 44, bytes = 48, records = 52,
                 handles = 56, descriptionChars = 60, descriptionOffset = 64, paletteEntries = 68,
                 devicePixels = 72, deviceMillimetres = 80, pixelFormatSize = 88,
                 pixelFormatOffset = 92, openGL = 96, deviceMicrometres = 100;
constexpr Offset minimumSize = 88, size = 108;
} // namespace Header

// SETMAPMODE, SETBKMODE, SETBKCOLOR, SETTEXTCOLOR, SETTEXTALIGN, SETROP2,
// SETPOLYFILLMODE, SETSTRETCHBLTMODE, SELECTOBJECT, DELETEOBJECT, RESTOREDC.
namespace OneValue {
constexpr Offset value = 8, size = 12;
}
// SETWINDOWORGEX, SETVIEWPORTORGEX, SETWINDOWEXTEX, SETVIEWPORTEXTEX, MOVETOEX, LINETO.
namespace OnePoint {
constexpr Offset x = 8, y = 12, size = 16;
}
namespace SetPixelV {
constexpr Offset x = 8, y = 12, color = 16, size = 20;
}
namespace Eof {
constexpr Offset paletteEntries = 8, paletteOffset = 12, sizeLast = 16, size = 20;
}
namespace CreatePen {
constexpr Offset index = 8, style = 12, width = 16, color = 24, size = 28;
}
namespace ExtCreatePen {
constexpr Offset index = 8, bitmapInfoOffset = 12, bitmapInfoSize = 16, bitsOffset = 20, bitsSize = 24,
                 style = 28, width = 32, brushStyle = 36, color = 40, hatch = 44, styleEntries = 48, size = 52;
}
namespace CreateBrushIndirect {
constexpr Offset index = 8, style = 12, color = 16, hatch = 20, size = 24;
}
// CREATEMONOBRUSH and CREATEDIBPATTERNBRUSHPT.
namespace PatternBrush {
constexpr Offset index = 8, usage = 12, bitmapInfoOffset = 16, bitmapInfoSize = 20, bitsOffset = 24,
                 bitsSize = 28, size = 32;
}
namespace ExtCreateFontIndirectW {
constexpr Offset index = 8, height = 12, width = 16, escapement = 20, orientation = 24, weight = 28,
                 italic = 32, underline = 33, strikeOut = 34, charSet = 35, outPrecision = 36,
                 clipPrecision = 37, quality = 38, pitchAndFamily = 39, faceName = 40;
constexpr std::size_t faceNameChars = 32;
// The logical font alone; writers add the rest of the extended form.
constexpr Offset minimumSize = 104, size = 332;
} // namespace ExtCreateFontIndirectW
// POLYGON, POLYLINE and their 16-bit forms.
namespace Poly {
constexpr Offset bounds = 8, count = 24, points = 28, size = 28;
}
// RECTANGLE, ELLIPSE, INTERSECTCLIPRECT, EXCLUDECLIPRECT.
namespace OneRect {
constexpr Offset rect = 8, size = 24;
}
namespace RoundRect {
constexpr Offset rect = 8, cornerWidth = 24, cornerHeight = 28, size = 32;
}
// ARC, PIE, CHORD.
namespace ArcLike {
constexpr Offset rect = 8, start = 24, end = 32, size = 40;
}
namespace ExtTextOutW {
constexpr Offset bounds = 8, graphicsMode = 24, xScale = 28, yScale = 32, x = 36, y = 40, chars = 44,
                 stringOffset = 48, options = 52, rect = 56, dxOffset = 72, size = 76;
}
// BITBLT; STRETCHBLT adds the source size.
namespace BitBlt {
constexpr Offset bounds = 8, x = 24, y = 28, cx = 32, cy = 36, rop = 40, xSrc = 44, ySrc = 48,
                 transform = 52, sourceBackground = 76, usage = 80, bitmapInfoOffset = 84,
                 bitmapInfoSize = 88, bitsOffset = 92, bitsSize = 96, size = 100;
constexpr Offset cxSrc = 100, cySrc = 104, stretchSize = 108;
} // namespace BitBlt
namespace StretchDIBits {
constexpr Offset bounds = 8, x = 24, y = 28, xSrc = 32, ySrc = 36, cxSrc = 40, cySrc = 44,
                 bitmapInfoOffset = 48, bitmapInfoSize = 52, bitsOffset = 56, bitsSize = 60, usage = 64,
                 rop = 68, cx = 72, cy = 76, size = 80;
}
namespace FillRgn {
constexpr Offset bounds = 8, regionSize = 24, brushIndex = 28, region = 32, size = 32;
}
namespace ExtSelectClipRgn {
constexpr Offset regionSize = 8, mode = 12, region = 16, size = 16;
}
// Region data (RGNDATA) inside FILLRGN and EXTSELECTCLIPRGN, from its own start.
namespace RegionData {
constexpr Offset headerSize = 0, type = 4, count = 8, rectBytes = 12, bounds = 16, rects = 32, size = 32;
constexpr std::uint32_t rectangles = 1;
} // namespace RegionData

} // namespace emr
