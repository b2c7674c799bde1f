#pragma once
#include "framework/KxComponent.h"
#include "platform/core/WavemillExport.h"

// A mark the user lays over a graph's plot. It keeps the colour and pen width
// its subclasses draw with and opens the "Annotation Properties" dialog.
class WAVEMILL_EXPORT KxAnnotation : public KxComponent
{
    DECLARE_SERIAL(KxAnnotation)
public:
    KxAnnotation();

    void setAnnotationColor(COLORREF colour) { annotationColor = colour; }
    COLORREF getAnnotationColor() const { return annotationColor; }
    // Cut to 0 ... 10.
    void setAnnotationWidth(int width);
    int getAnnotationWidth() const { return annotationWidth; }

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    bool properties(CWnd* window) override;

    COLORREF annotationColor = 0;
    int annotationWidth = 0;
};
