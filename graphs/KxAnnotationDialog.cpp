#include "graphs/KxAnnotationDialog.h"

#include "graphs/KxAnnotation.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CColorDialog.h"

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
    SetCommandHandler(CHANGE_BUTTON, [this] { chooseColor(); });
    SetPaintHandler([this](CDC* dc) { paintSwatch(dc); });
    return TRUE;
}

void KxAnnotationDialog::chooseColor()
{
    CColorDialog chooser(swatch, CC_RGBINIT, this);
    if (chooser.DoModal() != IDOK)
        return;
    swatch = chooser.GetColor();
    Invalidate();
}

void KxAnnotationDialog::paintSwatch(CDC* dc)
{
    CWnd* item = GetDlgItem(SWATCH);
    if (dc == nullptr || item == nullptr)
        return;
    CRect box;
    item->GetWindowRect(&box);
    ScreenToClient(&box);
    dc->FillSolidRect(&box, swatch);
    dc->Draw3dRect(&box, 0x808080, 0xFFFFFF);
}

void KxAnnotationDialog::OnOK()
{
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
