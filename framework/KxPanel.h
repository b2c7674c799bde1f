#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxProperties.h"
#include "framework/KxContainer.h"

// The general-purpose container with a look: a filled background, an optional
// border in the global style, free moving and resizing of its children (a bag
// layout) and a list of named string properties that displays built on panels
// keep their settings in.
class WAVEMILL_EXPORT KxPanel : public KxContainer
{
    DECLARE_SERIAL(KxPanel)
public:
    KxPanel();
    // A panel that starts with this name (displays built on panels pass theirs).
    explicit KxPanel(const char* name);
    ~KxPanel() override;

    void setBorder(bool on) { border = on; }
    bool isBorder() const { return border; }
    // Adds the property or replaces its value.
    void setProperty(const char* key, const char* value);
    // Empty when absent.
    KxString getProperty(const char* key) const;
    const KxProperties& getProperties() const { return properties; }

    static void setCalcOnDrag(bool on) { bCalcOnDrag = on; }
    static bool isCalcOnDrag() { return bCalcOnDrag; }
    static int getPanelCount() { return iCount; }

    // The extents, 2 smaller on every side with a border.
    CRect getClientRect() const override;
    bool canContain(KxComponent* component) override;
    void paint(KxGraphics& g) override;
    // A panel lying directly on a root container comes to the front of it.
    void focusGained() override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    bool border;
    KxProperties properties;

    static int iCount;
    // Displays recompute their analysis while the user drags, not only at the end.
    static bool bCalcOnDrag;

private:
    void initPanel();
};
