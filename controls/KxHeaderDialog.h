#pragma once
#include "platform/core/WavemillExport.h"

class CWnd;
class KxContainer;

// The "KXFRAME" properties dialog of frames that show a title in a child label
// named "header": edit 100 shows the label's text; on OK the label takes the
// edited text, is repainted and the frame is marked modified. False when the
// frame has no such label or the dialog is cancelled.
WAVEMILL_EXPORT bool editFrameHeader(KxContainer& frame, CWnd* window);
