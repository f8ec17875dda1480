#pragma once

namespace tessaly {

// Tooltips (the toolbar buttons' only) appear after 500 ms. Qt takes the
// delay from the style, so the application's style is wrapped once; calling
// this again changes nothing.
void setToolTipDelay500();

} // namespace tessaly
