#include "shell/banner.h"

#include "input/jpeg_reader.h"

namespace vz::shell {

Status LoadBanner(Picture& out) {
    Picture decoded;
    if (Status s = DecodeJpeg(BannerJpeg(), kBannerWidth, kBannerHeight, decoded); !s) return s;
    // Whatever the decoder gives is drawn into the banner-sized picture.
    out = Picture(kBannerWidth, kBannerHeight);
    out.drawAtOrigin(decoded);
    return Status::success();
}

}  // namespace vz::shell
