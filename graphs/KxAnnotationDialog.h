#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxAnnotation;

// The annotation's properties dialog ("KXANNOTATION", "Annotation
// Properties"): pen width and colour.
class WAVEMILL_EXPORT KxAnnotationDialog : public KxFieldDialog
{
public:
    enum { WIDTH_FIELD = 101, CHANGE_BUTTON = 120, SWATCH = 220 };

    KxAnnotationDialog(KxAnnotation& annotation, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    COLORREF getSwatchColor() const { return swatch; }

private:

    KxAnnotation& annotation;
    COLORREF swatch;
};
