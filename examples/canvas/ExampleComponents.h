#pragma once
// Two small components of the example: a coloured box that shows its name, and
// a panel that frames the boxes it holds. Both are persistent, so a worksheet
// with them can be saved and loaded.
#include "framework/KxContainer.h"

class ExampleBox : public KxComponent
{
    DECLARE_SERIAL(ExampleBox)
public:
    explicit ExampleBox(const char* name = nullptr, COLORREF fill = 0xF0D8B0);
    void paint(KxGraphics& g) override;
};

class ExamplePanel : public KxContainer
{
    DECLARE_SERIAL(ExamplePanel)
public:
    explicit ExamplePanel(const char* name = nullptr);
    void paint(KxGraphics& g) override;
};
