/*
 * Edits an annotation's pen width and colour, holding the chosen colour in the dialog and writing
 * to the annotation only on OK.
 */
#include "graphs/KxAnnotationDialog.h"

#include "graphs/KxAnnotation.h"

#include <cmath>

KxAnnotationDialog::KxAnnotationDialog(KxAnnotation& annotation, CWnd* parent)
    : KxFieldDialog("KXANNOTATION", parent), annotation(annotation), swatch(annotation.getAnnotationColor())
{
}

BOOL KxAnnotationDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    SetWindowText("Annotation Properties");
    showInteger(WIDTH_FIELD, annotation.getAnnotationWidth());
    attachColorSwatch(SWATCH, CHANGE_BUTTON, swatch);
    return TRUE;
}

void KxAnnotationDialog::OnOK()
{
    // A failed read returns before anything is written and without the base OnOK. An entry of 3.7
    // is stored as 3, while 10.4 fails the range test.
    double width = annotation.getAnnotationWidth();
    if (!readNumber(WIDTH_FIELD, "Width", width))
        return;
    // A width outside 0 ... 10 is left as it was; the colour is still taken.
    if (width >= 0.0 && width <= 10.0)
        annotation.setAnnotationWidth(int(std::trunc(width)));
    annotation.setAnnotationColor(swatch);
    annotation.setModified(true);
    annotation.invalidate(false);
    KxFieldDialog::OnOK();
}
