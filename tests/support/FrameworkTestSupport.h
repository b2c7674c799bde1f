#pragma once
// Helpers shared by the framework and layout suites: archive round trips and a
// check that a test leaves no component behind.
#include "framework/KxComponent.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable failure messages for geometry.
inline void PrintTo(const CRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace wavemill_test {

// The bytes an archive holds after writing object.
inline std::vector<BYTE> writeToBytes(const CObject* object)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        archive.WriteObject(object);
        archive.Close();
    }
    return file.Detach();
}

// Reads one object of the expected class back; throws what the archive throws.
template <class T>
T* readFromBytes(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CObject* object = archive.ReadObject(nullptr);
    archive.Close();
    T* typed = dynamic_cast<T*>(object);
    if (object && !typed)
        delete object;
    return typed;
}

template <class T>
T* roundTrip(const T* object)
{
    return readFromBytes<T>(writeToBytes(object));
}

// Walks the bytes an archive holds field by field, so that a written object can
// be held against its documented layout (a round trip alone cannot tell two
// fields written and read in the same wrong order). Reading past the end fails
// the test and yields 0.
class ArchiveBytes
{
public:
    explicit ArchiveBytes(std::vector<BYTE> bytes) : bytes(std::move(bytes)) {}

    // A new-class tag: 0xFFFF, schema, name length, name. Returns the name.
    std::string classTag()
    {
        EXPECT_EQ(word(), 0xFFFFu) << "at " << position;
        word(); // schema
        const size_t length = word();
        return text(length);
    }
    // A string of fewer than 255 characters: a length byte and the characters.
    std::string string()
    {
        const size_t length = take(1) ? bytes[position - 1] : 0;
        EXPECT_LT(length, 0xFFu);
        return text(length);
    }
    std::int32_t int32() { return std::int32_t(little(4)); }
    unsigned word() { return unsigned(little(2)); }
    bool atEnd() const { return position == bytes.size(); }
    size_t position = 0;

private:
    bool take(size_t count)
    {
        if (bytes.size() - position < count) {
            ADD_FAILURE() << "the archive ends at " << bytes.size();
            position = bytes.size();
            return false;
        }
        position += count;
        return true;
    }
    std::uint32_t little(size_t count)
    {
        if (!take(count))
            return 0;
        std::uint32_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= std::uint32_t(bytes[position - count + i]) << (8 * i);
        return value;
    }
    std::string text(size_t length)
    {
        if (!take(length))
            return {};
        return std::string(bytes.begin() + long(position - length), bytes.begin() + long(position));
    }
    std::vector<BYTE> bytes;
};

// Fails the test when components were created and not deleted in its scope.
class ComponentLeakCheck
{
public:
    ComponentLeakCheck() : before(KxComponent::getInstanceCount()) {}
    ~ComponentLeakCheck() { EXPECT_EQ(KxComponent::getInstanceCount(), before); }

private:
    int before;
};

// Clears the class-wide interaction state between tests.
inline void resetInteractionState()
{
    KxComponent::clearClip();
    KxComponent::clearDrag();
    KxComponent::setFocus(nullptr);
    KxComponent::pCapture = nullptr;
    KxComponent::pMenuTarget = nullptr;
    KxComponent::pHover = nullptr;
    KxComponent::iDragMode = -1;
    KxComponent::bFirstDrag = true;
}

} // namespace wavemill_test

#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "platform/core/PlatformClock.h"
#include "platform/ui/WinMessages.h"

#include <string>

namespace wavemill_test {

// A layout that lets children be moved and resized by hand and places nothing.
class FreeLayout : public KxLayout
{
public:
    int getDragConstraint() const override { return 2; }
};

// A layout that lets children be moved only.
class MoveLayout : public KxLayout
{
public:
    int getDragConstraint() const override { return 1; }
};

// A component that records what reaches it.
class Probe : public KxComponent
{
public:
    explicit Probe(const char* name = "probe") : KxComponent(name) {}
    bool onCommand(KxEvent& e) override
    {
        commands.push_back(e.code);
        actions.push_back(e.action.c_str());
        lastPoint = e.point;
        return KxComponent::onCommand(e);
    }
    void mousePressed(KxEvent& e) override
    {
        ++presses;
        lastPoint = e.point;
        KxComponent::mousePressed(e);
    }
    void focusGained() override { ++focusGains; }
    void focusLost() override { ++focusLosses; }
    void componentShown() override { ++shown; }
    void componentHidden() override { ++hidden; }
    void componentMoved() override { ++moved; }
    void componentResized() override { ++resized; }
    void mouseEnter(KxEvent&) override { ++enters; }
    void mouseExit(KxEvent&) override { ++exits; }

    std::vector<unsigned> commands;
    std::vector<std::string> actions;
    CPoint lastPoint;
    int presses = 0, focusGains = 0, focusLosses = 0, shown = 0, hidden = 0, moved = 0, resized = 0;
    int enters = 0, exits = 0;
};

// A container that records commands and invalidations and accepts pastes.
class ProbeContainer : public KxContainer
{
public:
    explicit ProbeContainer(const char* name = "box") : KxContainer(name) {}
    bool onCommand(KxEvent& e) override
    {
        commands.push_back(e.code);
        actions.push_back(e.action.c_str());
        lastPoint = e.point;
        return KxContainer::onCommand(e);
    }
    void invalidateRect(const CRect& rect, int mode) override
    {
        invalidated.push_back(rect);
        modes.push_back(mode);
        KxContainer::invalidateRect(rect, mode);
    }
    bool canContain(KxComponent*) override { return accepts; }
    void mousePressed(KxEvent& e) override
    {
        ++presses;
        KxContainer::mousePressed(e);
    }

    bool accepts = true;
    std::vector<unsigned> commands;
    std::vector<std::string> actions;
    std::vector<CRect> invalidated;
    std::vector<int> modes;
    CPoint lastPoint;
    int presses = 0;
};

// Events as a host window builds them (no window: points are taken as they are).
inline KxEvent mouseEvent(UINT message, int x, int y, unsigned keys = 0)
{
    return KxEvent(nullptr, message, keys, MAKELPARAM(WORD(x), WORD(y)), 0);
}

inline KxEvent commandEvent(unsigned code, int x = 0, int y = 0)
{
    KxEvent e(nullptr, WM_COMMAND, code, 0, 0);
    e.point = CPoint(x, y);
    return e;
}

// Routes as the canvas does: to the component holding the capture (in its
// coordinates), otherwise by position from the root.
inline bool route(KxComponent* root, KxEvent& e)
{
    if (KxComponent* captured = KxComponent::getCapture()) {
        e.point -= captured->getLocationOnCanvas();
        return captured->dispatchEvent(e);
    }
    return root->deliverEvent(e);
}

} // namespace wavemill_test
