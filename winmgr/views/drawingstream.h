// The strokes drawn over an OLE object's picture, kept in the object's own storage as the stream
// "Annotation": a 32-bit length (little-endian), then that many bytes of a drawing block
// (pictureblocks.h).
#pragma once

#include "storage.h"
#include "wintypes.h"

inline constexpr char kDrawingStreamName[] = "Annotation";

// The drawing block kept in the storage, 0 when there is none or it cannot be read whole. A length
// past the stream's own size is not believed: nothing is made for it.
HGLOBAL ReadDrawingStream(IStorage* storage);
// Replaces the stream with the block (its whole size), or only removes it for no block; a stream
// that was not there counts as removed. S_OK, or the failure (the stream is then removed again).
HRESULT WriteDrawingStream(HGLOBAL block, IStorage* storage);
