/*
 * Keeps an annotation's colour and pen width through archiving, copying and editing. Reading goes
 * through the width setter, so a stored width of 14 comes back as 10. Accepting the properties
 * dialog sends a "modified" action event; cancelling it sends none.
 */
#include "graphs/KxAnnotation.h"

#include "graphs/KxAnnotationDialog.h"
#include "platform/core/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxAnnotation, KxComponent, 0)

namespace {
constexpr int kAnnotationVersion = 1;
}

KxAnnotation::KxAnnotation() = default;

void KxAnnotation::setAnnotationWidth(int width) { annotationWidth = std::clamp(width, 0, 10); }

void KxAnnotation::Serialize(CArchive& archive)
{
    KxComponent::Serialize(archive);
    if (archive.IsStoring()) {
        archive << kAnnotationVersion << int(annotationColor) << annotationWidth;
        return;
    }
    int version = 0;
    archive >> version;
    // Colour and width are read only after a positive version; with version 0 both keep the values
    // they had.
    if (version > 0) {
        int colour = 0, width = 0;
        archive >> colour >> width;
        // Drops the top byte, which leaves a plain RGB value.
        annotationColor = COLORREF(colour) & 0x00FFFFFF;
        setAnnotationWidth(width);
    }
}

void KxAnnotation::copy(const KxObject& other)
{
    KxComponent::copy(other);
    if (const auto* annotation = dynamic_cast<const KxAnnotation*>(&other)) {
        annotationColor = annotation->annotationColor;
        annotationWidth = annotation->annotationWidth;
    }
}

bool KxAnnotation::properties(CWnd* window)
{
    KxAnnotationDialog dialog(*this, window);
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    actionEvent("modified");
    return true;
}
