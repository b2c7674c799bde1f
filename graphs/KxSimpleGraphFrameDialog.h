#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxSimpleGraphFrame;

// "Graph Frame Properties": the frame's title in field 100. OK writes a
// changed title back; a title longer than the frame takes is refused with a
// message and the dialog stays open.
class WAVEMILL_EXPORT KxSimpleGraphFrameDialog : public KxFieldDialog
{
    DECLARE_DYNAMIC(KxSimpleGraphFrameDialog)
public:
    enum { TITLE_FIELD = 100 };

    KxSimpleGraphFrameDialog(KxSimpleGraphFrame& frame, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    KxSimpleGraphFrame& frame;
};
