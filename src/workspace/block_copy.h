#pragma once
// Copies one block's rows between two row-major buffers. The row length is a
// compile-time constant per block size, so each row is a single move.
#include <cstring>

#include "workspace/block_geometry.h"

namespace vz {

template <int Width, int Height, typename T>
inline void copyRows(T* dst, int dstStride, const T* src, int srcStride) {
    for (int y = 0; y < Height; ++y) std::memcpy(dst + y * dstStride, src + y * srcStride, Width * sizeof(T));
}

template <typename T>
inline void copyBlockRows(BlockKind kind, T* dst, int dstStride, const T* src, int srcStride) {
    switch (kind) {
        case BlockKind::Char8x8: copyRows<8, 8>(dst, dstStride, src, srcStride); break;
        case BlockKind::Block16x16: copyRows<16, 16>(dst, dstStride, src, srcStride); break;
        default: copyRows<24, 21>(dst, dstStride, src, srcStride); break;
    }
}

}  // namespace vz
