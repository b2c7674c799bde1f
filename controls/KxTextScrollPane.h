#pragma once
#include "controls/KxScrollPane.h"

class KxTextArea;

// A scroll pane showing one text area ("textarea").
class WAVEMILL_EXPORT KxTextScrollPane : public KxScrollPane
{
    DECLARE_SERIAL(KxTextScrollPane)
public:
    KxTextScrollPane();
    ~KxTextScrollPane() override;

    void create() override;
    // The text area shown, or null.
    KxTextArea* getTextArea() const;
    void doLayout() override;
    // Text areas only.
    bool canContain(KxComponent* c) override;
};
