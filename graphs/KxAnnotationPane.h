#pragma once
#include "framework/KxContainer.h"
#include "platform/core/WavemillExport.h"

class KxAnnotation;

// The layer over a graph's plot holding its annotations; its children move and
// stretch freely under the mouse while it is enabled.
class WAVEMILL_EXPORT KxAnnotationPane : public KxContainer
{
    DECLARE_SERIAL(KxAnnotationPane)
public:
    static constexpr int ADD_LINE_COMMAND = 5001;

    KxAnnotationPane();

    void create() override;
    bool canContain(KxComponent* component) override;
    bool onCommand(KxEvent& e) override;

    // False when a is already here; a takes the pane's enabled state.
    bool addAnnotation(KxAnnotation* a);
    // Names compare exactly (case-sensitive).
    KxAnnotation* findAnnotation(const char* name) const;
    bool removeAnnotation(const char* name);
    void removeAllAnnotations();
    void getAnnotationList(KxVector<KxAnnotation>& list) const;
};
