/*
 * Logs each message that reaches a test window and lets a test step in before the window handles
 * it. A message is logged, shown to onMessage, and then ends in paintHandler, a refused creation
 * or CWnd. The fixture owns the windows it makes and resets the clock, keys, mouse buttons and
 * capture around each test.
 */
#pragma once
// A window that records every message it receives, and a fixture that makes
// such windows on a fixed platform clock with a clean key and capture state.
#include "platform/core/PlatformClock.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CWndHost.h"
#include "platform/ui/KeyState.h"
#include "tests/support/EventSynth.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace wavemill::test {

class RecordingWnd : public CWnd
{
public:
    struct Message
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> log;
    // Called for every message before the window handles it.
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
    // Replaces the default WM_PAINT handling when set.
    std::function<void(CWnd*)> paintHandler;
    // Only -1 has an effect: WM_CREATE then returns -1 without reaching CWnd, which refuses the
    // creation.
    int createResult = 0;

    int count(UINT message) const
    {
        int n = 0;
        for (const Message& m : log)
            n += m.message == message;
        return n;
    }
    std::vector<Message> messagesIn(UINT first, UINT last) const
    {
        std::vector<Message> found;
        for (const Message& m : log)
            if (m.message >= first && m.message <= last)
                found.push_back(m);
        return found;
    }
    const QImage& backingImage() { return host()->backing(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Logged first, so onMessage already finds its own message at the end of the log, and
        // anything it triggers is logged after it.
        log.push_back({message, wParam, lParam});
        if (onMessage)
            onMessage(message, wParam, lParam);
        if (message == WM_PAINT && paintHandler) {
            paintHandler(this);
            return 0;
        }
        if (message == WM_CREATE && createResult == -1)
            return -1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformClock::setFixed(100000);
        CKeyState::Reset();
        EventSynth::releaseAllButtons();
        ReleaseCapture();
    }
    void TearDown() override
    {
        // Destroying a window sends more messages, and the hooks may refer to locals of a test
        // body that has already returned, so they are cleared first.
        for (auto& window : m_windows) {
            window->onMessage = nullptr;
            window->paintHandler = nullptr;
        }
        ReleaseCapture();
        // Later windows may be children of, or owned by, earlier ones, so the newest is destroyed
        // first.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            (*it)->DestroyWindow();
        m_windows.clear();
        EventSynth::processEvents();
        EventSynth::releaseAllButtons();
        CKeyState::Reset();
        PlatformClock::useRealClock();
    }

    // A frameless top-level window; rect in screen coordinates.
    RecordingWnd& makeWindow(const CRect& rect = CRect(100, 100, 300, 250), bool visible = true,
                             CWnd* owner = nullptr)
    {
        m_windows.push_back(std::make_unique<RecordingWnd>());
        RecordingWnd& window = *m_windows.back();
        DWORD style = WS_POPUP | (visible ? WS_VISIBLE : 0);
        // Messages sent during creation arrive before the caller can set a hook and are found only
        // in the log. A failed creation fails the test but still returns the window.
        EXPECT_TRUE(window.CreateEx(0, nullptr, "test window", style, rect, owner, 0));
        return window;
    }
    RecordingWnd& makeChild(CWnd& parent, const CRect& rect)
    {
        m_windows.push_back(std::make_unique<RecordingWnd>());
        RecordingWnd& window = *m_windows.back();
        EXPECT_TRUE(window.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, rect, &parent, 1));
        return window;
    }

private:
    std::vector<std::unique_ptr<RecordingWnd>> m_windows;
};

} // namespace wavemill::test
