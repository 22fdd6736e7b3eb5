#pragma once

// Paints now whatever widgets have marked dirty since the last paint.

namespace ui {

// Qt widgets queue their repaints as a posted UpdateRequest to the window;
// delivering it at the end of a frame tick makes the paint part of that
// frame, so post-frame callbacks really run after the frame has been drawn.
void flushPendingPaints();

}  // namespace ui
