/*
 * Start-up display, drawn through Views alone: the 8x8 codebook comes first, the outlines after
 * it.
 */
#include "app/application.h"

namespace vz {

void Application::showFirstDisplay() {
    views.ShowCodebook8x8();
    views.MarkCodeword8x8(0, 0);
    views.MarkCodeword16x16(0, 0);
    views.MarkCodeword24x21(0, 0);
    views.MarkCell8x8(0, 0);
}

}  // namespace vz
