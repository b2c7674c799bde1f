#pragma once
// Platform-internal: a picture of an enhanced metafile for programs that read
// only images from the clipboard.
#include <QImage>

#include <cstddef>

namespace wavemill::detail {

// The metafile played into an image of its frame (at most 4096 pixels a side);
// a null image when the bytes cannot be played.
QImage RenderEnhMetaFile(const void* bytes, std::size_t size);

} // namespace wavemill::detail
