/*
 * Keeps the cursors of the process on top of Qt: a handle is made on its first load, cached in one
 * static state object and handed out as a raw pointer that the cache owns. SetCursor records the
 * current handle and puts its QCursor on the widget of the capture window, or else on the widget
 * last given to noteMouseWidget. noteCursorPos stores the position that GetCursorPos falls back on
 * when it cannot ask the display. Wait cursors share a nesting count, so only the outermost one
 * sets and removes Qt's override cursor.
 */
#include "platform/ui/CCursor.h"

#include "platform/res/ResourceImages.h"
#include "platform/ui/CWndHost.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <memory>
#include <string>

struct HCURSOR__
{
    QCursor cursor;
};

namespace {

struct CursorState
{
    // Entries are not removed once they hold a cursor, so a handle given out stays valid as long
    // as this state does.
    std::map<UINT, std::unique_ptr<HCURSOR__>> standard;
    std::map<std::string, std::unique_ptr<HCURSOR__>> named;
    HCURSOR current = nullptr;
    // Turns null by itself when the widget is destroyed, so apply cannot reach a dead one.
    QPointer<QWidget> mouseWidget;
    bool havePos = false;
    QPoint pos;
    int waitCount = 0;
};

CursorState& state()
{
    static CursorState s;
    return s;
}

bool standardShape(UINT id, Qt::CursorShape& shape)
{
    switch (id) {
    case IDC_ARROW_ID: shape = Qt::ArrowCursor; return true;
    case IDC_IBEAM_ID: shape = Qt::IBeamCursor; return true;
    case IDC_WAIT_ID: shape = Qt::WaitCursor; return true;
    case IDC_CROSS_ID: shape = Qt::CrossCursor; return true;
    case IDC_UPARROW_ID: shape = Qt::UpArrowCursor; return true;
    // Qt names the diagonals by their slant: FDiag joins top left and bottom right, BDiag the
    // other two corners.
    case IDC_SIZENWSE_ID: shape = Qt::SizeFDiagCursor; return true;
    case IDC_SIZENESW_ID: shape = Qt::SizeBDiagCursor; return true;
    case IDC_SIZEWE_ID: shape = Qt::SizeHorCursor; return true;
    case IDC_SIZENS_ID: shape = Qt::SizeVerCursor; return true;
    case IDC_SIZEALL_ID: shape = Qt::SizeAllCursor; return true;
    case IDC_NO_ID: shape = Qt::ForbiddenCursor; return true;
    case IDC_HAND_ID: shape = Qt::PointingHandCursor; return true;
    case IDC_APPSTARTING_ID: shape = Qt::BusyCursor; return true;
    case IDC_HELP_ID: shape = Qt::WhatsThisCursor; return true;
    default: return false;
    }
}

// The cache key: number 5 gives "#5", and "hand_open" gives "HAND_OPEN", so spellings that differ
// only in case share one cursor. The cast to unsigned char keeps toupper defined for bytes above
// 127.
std::string resourceKey(LPCTSTR name)
{
    if (IS_INTRESOURCE(name)) {
        std::string key = "#";
        key += std::to_string(unsigned(reinterpret_cast<std::uintptr_t>(name)));
        return key;
    }
    std::string key(name);
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

void apply(HCURSOR cursor)
{
    CursorState& s = state();
    QWidget* target = nullptr;
    if (CWnd* capture = CWnd::GetCapture())
        target = capture->widget();
    if (!target)
        target = s.mouseWidget;
    if (target)
        target->setCursor(CWndPlatform::qtCursor(cursor));
}

} // namespace

QCursor CWndPlatform::qtCursor(HCURSOR cursor)
{
    return cursor ? cursor->cursor : QCursor(Qt::BlankCursor);
}

void CWndPlatform::noteMouseWidget(QWidget* widget)
{
    state().mouseWidget = widget;
}

void CWndPlatform::noteCursorPos(const QPoint& screenPos)
{
    state().havePos = true;
    state().pos = screenPos;
}

HCURSOR LoadStandardCursor(LPCTSTR id)
{
    if (!IS_INTRESOURCE(id))
        return nullptr;
    UINT number = UINT(reinterpret_cast<std::uintptr_t>(id));
    Qt::CursorShape shape;
    if (!standardShape(number, shape))
        return nullptr;
    // Reached only for a known shape, so an unknown id leaves no empty slot behind.
    auto& slot = state().standard[number];
    if (!slot)
        slot.reset(new HCURSOR__{QCursor(shape)});
    return slot.get();
}

HCURSOR LoadCursor(LPCTSTR name)
{
    if (!name)
        return nullptr;
    // Standard ids win: a cursor resource numbered like one of them is not reached through this
    // function.
    if (HCURSOR standard = LoadStandardCursor(name))
        return standard;
    CursorState& s = state();
    std::string key = resourceKey(name);
    auto found = s.named.find(key);
    if (found != s.named.end())
        return found->second.get();
    QPoint hotSpot;
    const std::string resourceName =
        IS_INTRESOURCE(name) ? key : std::string(name);
    QImage image = wavemill::res::loadCursorImage(resourceName, &hotSpot);
    // A failure is not cached, so the next call for the same name searches the resources again.
    if (image.isNull())
        return nullptr;
    // A hot spot off the picture is refused by some displays: keep it on it.
    const int hotX = std::clamp(hotSpot.x(), 0, image.width() - 1);
    // On a picture 32 pixels high, a hot spot at y 40 becomes 31 and one at -3 becomes 0.
    const int hotY = std::clamp(hotSpot.y(), 0, image.height() - 1);
    auto cursor = std::make_unique<HCURSOR__>(HCURSOR__{QCursor(QPixmap::fromImage(image), hotX, hotY)});
    HCURSOR result = cursor.get();
    s.named[key] = std::move(cursor);
    return result;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& s = state();
    HCURSOR previous = s.current;
    s.current = cursor;
    apply(cursor);
    return previous;
}

HCURSOR GetCursor()
{
    return state().current;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    CursorState& s = state();
    // A real display knows where the pointer is even outside our windows; the
    // offscreen platform only knows what the synthesised input said.
    bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    // Without a GUI application QCursor::pos cannot be used, so the stored position serves, which
    // is (0, 0) until one is noted. The offscreen platform uses it only once a position has been
    // noted.
    QPoint pos = (s.havePos && offscreen) || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                     ? s.pos
                     : QCursor::pos();
    point->x = pos.x();
    point->y = pos.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    // Noted as well, so that GetCursorPos returns the new position on the offscreen platform.
    CWndPlatform::noteCursorPos(QPoint(x, y));
    return TRUE;
}

CWaitCursor::CWaitCursor()
{
    if (state().waitCount++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    Restore();
}

void CWaitCursor::Restore()
{
    if (!m_active)
        return;
    // Cleared first, so an explicit Restore followed by the destructor lowers the shared count
    // only once for this object.
    m_active = false;
    if (--state().waitCount == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

int CWaitCursor::ActiveCount()
{
    return state().waitCount;
}
