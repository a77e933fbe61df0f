/*
 * Turns a need into the sentence that tells the user which menu items fill it; whether something
 * is loaded is for the caller to find out beforehand.
 */
#include "shell/load_first_message.h"

namespace vz::shell {

QString LoadFirstMessage(Needs needs) {
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a new need without a message.
    switch (needs) {
        case Needs::Nothing: break;
        case Needs::Frame:
            return QStringLiteral("There is no picture yet: open a picture (File > Open Bitmap) or a video "
                                  "(File > Open AVI) first.");
        case Needs::Codebook8x8:
            return QStringLiteral("There is no picture or 8x8 codebook yet: open a picture (File > Open Bitmap), "
                                  "a video (File > Open AVI) or an 8x8 codebook (File > Open Codebook 8x8) first.");
        case Needs::Codebook16x16:
            return QStringLiteral("There is no picture or 16x16 codebook yet: open a picture (File > Open Bitmap), "
                                  "a video (File > Open AVI) or a 16x16 codebook (File > Open Codebook 16x16) "
                                  "first.");
    }
    // Reached for Nothing, which has no message.
    return {};
}

}  // namespace vz::shell
