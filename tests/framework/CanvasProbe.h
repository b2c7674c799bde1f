/*
 * Acts as a child of a canvas under test: it stores the kind, code and point of incoming events,
 * collects a range of command codes and throws on request from a press, a command or a paint.
 * Tests then query the log through count and last.
 */
#pragma once
// A component that records what reaches it, for the canvas and view tests.
#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"

#include <vector>

namespace canvas_test {

struct Seen
{
    int kind;
    unsigned code;
    CPoint point;
};

class Probe : public KxComponent
{
public:
    explicit Probe(const char* name, CRect bounds = CRect(0, 0, 40, 40)) : KxComponent(name)
    {
        setBounds(bounds);
    }
    bool processEvent(KxEvent& e) override
    {
        // Recorded before the throw, so a failing press is still counted.
        seen.push_back({e.kind, e.code, e.point});
        if (throwOnPress && e.kind == KxEvent::MOUSE_PRESSED)
            throw new KxException("Probe Error", "thrown on purpose", nullptr);
        return KxComponent::processEvent(e);
    }
    bool processKeyEvent(KxEvent& e) override
    {
        // Key events end here; the base class does not see them.
        seen.push_back({e.kind, e.code, e.point});
        return true;
    }
    bool onCommand(KxEvent& e) override
    {
        // Checked first, because 999 also lies in the recorded range 900 to 999.
        if (e.code == throwingCommand)
            throw new KxException("Probe Error", "command thrown on purpose", nullptr);
        if (e.code >= 900 && e.code < 1000) {
            commands.push_back(e.code);
            return true;
        }
        return KxComponent::onCommand(e);
    }
    void paint(KxGraphics&) override
    {
        if (throwOnPaint)
            throw new KxException("Probe Error", "paint thrown on purpose", nullptr);
    }
    void layoutAll() override
    {
        ++layouts;
        KxComponent::layoutAll();
    }
    int count(int kind) const
    {
        int n = 0;
        for (const Seen& s : seen)
            n += s.kind == kind;
        return n;
    }
    // Searches from the newest entry; the pointer is into seen and may dangle once seen grows or
    // is cleared.
    const Seen* last(int kind) const
    {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }

    std::vector<Seen> seen;
    std::vector<unsigned> commands;
    int layouts = 0;
    bool throwOnPress = false;
    bool throwOnPaint = false;
    static constexpr unsigned throwingCommand = 999;
};

} // namespace canvas_test
