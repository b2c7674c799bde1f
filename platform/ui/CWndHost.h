#pragma once
// The Qt widget behind a CWnd (platform code only). It keeps the window's
// backing image of its client area and the invalid region, turns every Qt
// input, size and focus event into the window message with the documented
// packing, and only ever copies the backing image to the screen.
#include "platform/core/CException.h"
#include "platform/ui/CWnd.h"

#include <QCursor>
#include <QImage>
#include <climits>
#include <exception>
#include <QRegion>
#include <QWidget>

class CWndHost : public QWidget
{
public:
    CWndHost(CWnd* window, QWidget* parent, Qt::WindowFlags flags);
    ~CWndHost() override;

    CWnd* window() const { return m_window; }
    void detach() { m_window = nullptr; }

    // The client area's pixels; always the size of the widget.
    QImage& backing();
    static constexpr QImage::Format kBackingFormat = QImage::Format_RGB32;

    // The region waiting for WM_PAINT and whether its background needs erasing.
    void invalidate(const QRegion& area, bool erase);
    void validate(const QRegion& area);
    const QRegion& invalidRegion() const { return m_invalid; }
    bool eraseNeeded() const { return m_erase; }
    // Takes the whole invalid region for a paint: afterwards nothing is invalid.
    QRegion beginPaint(bool* erase);
    // Copies a changed part of the backing image to the screen soon.
    void showArea(const QRect& area);
    // Sends WM_PAINT now when something is invalid and the window is shown.
    void paintNow();
    // Moves pixels of the backing image and invalidates the uncovered part.
    void scrollBacking(int dx, int dy, const QRect& area);

    // Sends WM_SIZE (and WM_MOVE) when the size or position changed since the
    // last one, so hidden windows hear about MoveWindow at once as well.
    void syncGeometry();

    // Inside a handler of this widget's own events (deleting it must wait).
    bool inEvent() const { return m_eventDepth > 0; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void mouseMessage(QMouseEvent* e);
    void keyMessages(QKeyEvent* e, bool down);

    CWnd* m_window;
    QImage m_backing;
    QRegion m_invalid;
    bool m_erase = false;
    QSize m_sentSize{-1, -1};
    QPoint m_sentPos{INT_MIN, INT_MIN};
    int m_eventDepth = 0;
    bool m_painting = false;       // a WM_PAINT is being handled
    bool m_paintBegun = false;     // the handler took the invalid region
    bool m_inQtPaint = false;      // inside paintEvent: shown areas are collected
    QRegion m_shownDuringPaint;
    friend class CWndPlatform;
};

// Helpers shared by the window, its host and the wrapped-widget filter.
class CWndPlatform
{
public:
    // Delivers a message that arrives from Qt: input messages go through
    // PreTranslateMessage of the window and its parents first. Library
    // exceptions are reported and deleted here so that they never unwind
    // through Qt.
    static LRESULT deliver(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam,
                           bool translate);
    // Runs code called from the event loop outside a message (timer callbacks)
    // with the same reporting of exceptions.
    template <typename F>
    static void guarded(F&& code)
    {
        try {
            code();
        } catch (CException* e) {
            reportException(e);
        } catch (const std::exception& e) {
            reportException(e.what());
        }
    }
    // Reports (and deletes) an exception that escaped a handler.
    static void reportException(CException* e);
    static void reportException(const char* what);
    static void setFocusWindow(CWnd* window, bool fromQt);
    static void focusLeft(CWnd* window, QWidget* newFocus);
    static void noteCursorPos(const QPoint& screenPos);
    // The widget the pointer is over (cursor changes apply to it).
    static void noteMouseWidget(QWidget* widget);
    static QCursor qtCursor(HCURSOR cursor);
    static QRect toQRect(const RECT& rect);
    static RECT toRect(const QRect& rect);
    static HWND handleOf(const CWnd* window);
};
