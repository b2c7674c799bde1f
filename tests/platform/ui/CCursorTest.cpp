// Standard and named cursors, the current cursor and the wait cursor.
#include "platform/ui/CCursor.h"
#include "tests/support/CWndTestSupport.h"

#include <QGuiApplication>
#include <QWidget>

using wavemill::test::EventSynth;
using wavemill::test::RecordingWnd;
using wavemill::test::WindowTest;

namespace {

class CCursorTest : public WindowTest
{
};

TEST_F(CCursorTest, StandardAndNamedCursorsLoad)
{
    for (LPCTSTR id : {IDC_ARROW, IDC_CROSS, IDC_WAIT, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW,
                       IDC_SIZEALL, IDC_NO, IDC_IBEAM}) {
        EXPECT_NE(LoadStandardCursor(id), nullptr);
        EXPECT_EQ(LoadCursor(id), LoadStandardCursor(id));  // one object per shape
    }
    // The standard loader knows neither this number nor resource names; HAND_OPEN loads through
    // LoadCursor, as the loop below shows.
    EXPECT_EQ(LoadStandardCursor(MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(LoadStandardCursor("HAND_OPEN"), nullptr);
    // The library's own cursor resources, by name, in any case.
    for (const char* name : {"HAND_OPEN", "HAND_CLOSE", "HAND_POINT", "HORZ_APERTURE", "VERT_APERTURE"}) {
        SCOPED_TRACE(name);
        HCURSOR cursor = LoadCursor(name);
        EXPECT_NE(cursor, nullptr);
        // Lower case must give the very same handle, not just an equal shape. The temporary
        // QByteArray lives until the end of the whole statement, so the pointer stays valid during
        // the call.
        EXPECT_EQ(LoadCursor(QByteArray(name).toLower().constData()), cursor);
    }
    EXPECT_EQ(LoadCursor("NO_SUCH_CURSOR"), nullptr);
    EXPECT_EQ(LoadCursor(nullptr), nullptr);
}

TEST_F(CCursorTest, SetCursorShowsOverTheWindowUnderThePointer)
{
    RecordingWnd& window = makeWindow();
    EventSynth(&window).move(QPoint(4, 4));  // the class cursor (arrow) is set here
    HCURSOR cross = LoadCursor(IDC_CROSS);
    HCURSOR before = GetCursor();
    EXPECT_EQ(before, LoadCursor(IDC_ARROW));
    // SetCursor returns the cursor it replaces, so callers can put it back later.
    EXPECT_EQ(SetCursor(cross), before);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(window.widget()->cursor().shape(), Qt::CrossCursor);

    // A window without a class cursor keeps what its handler set.
    window.SetClassCursor(nullptr);
    // With a class cursor this move would set the arrow again, as the first move did; without one
    // the cross stays.
    EventSynth(&window).move(QPoint(5, 5));
    EXPECT_EQ(GetCursor(), cross);
    POINT at{};
    GetCursorPos(&at);
    CPoint expected(5, 5);
    // GetCursorPos reports screen coordinates, so the client point (5,5) is converted in place
    // before the two are compared.
    window.ClientToScreen(&expected);
    EXPECT_EQ(CPoint(at), expected);
}

TEST_F(CCursorTest, WaitCursorsNest)
{
    EXPECT_EQ(CWaitCursor::ActiveCount(), 0);
    {
        CWaitCursor outer;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            CWaitCursor inner;
            EXPECT_EQ(CWaitCursor::ActiveCount(), 2);
        }
        // Leaving the inner scope takes away one level; the outer object still holds the wait
        // cursor.
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        // Ends the wait before the object goes out of scope. The second call and the destructor
        // must not count down again, so the count after the block is 0.
        outer.Restore();
        outer.Restore();  // once only
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(CWaitCursor::ActiveCount(), 0);
}

} // namespace
