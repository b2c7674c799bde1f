#pragma once
#include "foundation/KxTask.h"
#include "framework/KxContainer.h"
#include "platform/core/WavemillExport.h"

#include <memory>
#include <vector>

class KxImageContext;
class KxViewport;

// Renders a viewport's view into its strip buffers at idle time. Creating it
// creates the strips; destroying it destroys them.
class WAVEMILL_EXPORT KxViewportBufferTask : public KxTask
{
public:
    explicit KxViewportBufferTask(KxViewport& viewport);
    ~KxViewportBufferTask() override;
    void taskAdded() override;
    bool run() override;

private:
    KxViewport& viewport;
};

// Holds one component (the view), shifts it by the view origin and clips it.
// Its children see view coordinates. With buffering the view is kept rendered
// in off-screen strips 600 pixels tall, so that a scroll only copies them.
class WAVEMILL_EXPORT KxViewport : public KxContainer
{
    DECLARE_SERIAL(KxViewport)
public:
    static constexpr int STRIP_HEIGHT = 600;
    // The most view pixels the strips may hold (64 MB of images).
    static constexpr long long MAX_BUFFERED_PIXELS = 16LL * 1024 * 1024;

    explicit KxViewport(bool buffering = false);
    ~KxViewport() override;

    KxComponent* getClient() const { return getComponent(0); }
    // Only while empty.
    bool canContain(KxComponent* c) override;
    void componentRemoved(KxComponent* c) override;

    CPoint getViewOrigin() const { return viewOrigin; }
    // Kept between (min(width - view width, 0), min(height - view height, 0))
    // and (0, 0); false when nothing changed.
    bool setViewOrigin(const CPoint& point);
    bool setViewOrigin(int x, int y) { return setViewOrigin(CPoint(x, y)); }
    CSize getViewSize() const { return viewRect.Size(); }
    void setViewSize(const CSize& size) { setViewSize(size.cx, size.cy); }
    void setViewSize(int width, int height);
    void setHorizontalTracking(bool on) { horizontalTracking = on; }
    void setVerticalTracking(bool on) { verticalTracking = on; }
    bool isHorizontalTracking() const { return horizontalTracking; }
    bool isVerticalTracking() const { return verticalTracking; }
    void setViewBuffering(bool on);
    bool isViewBuffering() const { return viewBuffering; }
    // Fast drawing is on and there are strip buffers.
    bool isBuffered() const;
    bool isBuffersReady() const { return buffersReady; }
    int getBufferCount() const { return int(buffers.size()); }
    KxViewportBufferTask* getBufferTask() const { return bufferTask.get(); }

    // The view rectangle, or the extents without a view.
    CRect getClientRect() const override;
    bool deliverEvent(KxEvent& e) override;
    CPoint getLocationOnCanvas() const override;
    CDC* getGraphics(int index) override;
    CDC* getGraphics(CWnd* window) override;
    void invalidateRect(const CRect& rect, int mode) override;
    void paint(KxGraphics& g) override;
    void paintAll(KxGraphics& g) override;
    // Draws the view on g (view coordinates): the strips when they are usable,
    // otherwise by painting the children.
    void refresh(KxGraphics& g);
    void doLayout() override;

    void createBuffers();
    void removeAllBuffers();
    void updateBuffers();

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    CPoint viewOrigin;   // both coordinates <= 0
    CRect viewRect;      // (0, 0, width, height) of the view, or empty
    bool horizontalTracking;
    bool verticalTracking;
    bool viewBuffering;
    bool buffersReady;
    std::vector<std::unique_ptr<KxImageContext>> buffers; // top strip first
    std::unique_ptr<KxViewportBufferTask> bufferTask;

    // The library-wide fast scrolling switch.
    static bool bFastDraw;

private:
    friend class KxViewportBufferTask;
    CDC* viewDevice(CDC* device) const;
    bool layingOut = false;
};
