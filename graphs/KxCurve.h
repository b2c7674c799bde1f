#pragma once
#include "controls/KxLabel.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxString.h"
#include "graphics/KxPainter.h"
#include "platform/core/WavemillExport.h"
#include "records/KxRecord.h"
#include "records/KxRecordObserver.h"
#include "records/KxRecordProducer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What a curve asks of the component that holds it (a graph panel, a curve
// list): whether it colours its curves itself and whether it shows them as
// digital states. Parents that are neither need not implement it.
class WAVEMILL_EXPORT KxCurveHost
{
public:
    virtual ~KxCurveHost() = default;
    virtual bool isAutoColoring() const = 0;
    virtual bool isDigitalDisplay() const { return false; }
};

// The displayed form of one trace of a record. As a label it paints the legend
// entry (a colour box or glyph and the trace name); as an observer of its
// producer it keeps a display copy of the trace with its own X offset, Y
// multiplier and Y offset applied, from which graphs paint the waveform.
class WAVEMILL_EXPORT KxCurve : public KxLabel, public KxRecordObserver
{
    DECLARE_SERIAL(KxCurve)
public:
    enum RenderStyle { LINE = 0, POINT = 1, AREA = 2, LINE_POINT = 3 };

    class WavePainter;

    // The device points of the view a curve was last drawn in: its samples
    // reduced to a few points per pixel column and mapped to the rectangle. A
    // redraw of the same view (a marker move, a repaint after an overlay) only
    // strokes them again. The key holds everything the points depend on (the
    // samples and their count, the index span, the column and row mappings,
    // the state of the trace's min/max pyramid); drop() forgets them when the
    // samples change. One view is kept, so the memory is a few points per column.
    class WAVEMILL_EXPORT Reduction
    {
    public:
        void drop() { valid = false; }
        bool isValid() const { return valid; }
        // How often the points were computed afresh (not taken from the cache).
        int getBuildCount() const { return builds; }
        std::size_t getMemoryBytes() const
        {
            return points.capacity() * sizeof(Point) + strokes.capacity() * sizeof(::POINT) +
                   strokeSizes.capacity() * sizeof(int);
        }

    private:
        friend class WavePainter;
        struct Point
        {
            double x, y; // device positions; x NaN ends a run
        };
        struct Key
        {
            const void* producer = nullptr;
            const double* x = nullptr;
            const double* y = nullptr;
            int count = 0, first = 0, last = 0;
            double xMin = 0.0, sx = 0.0, yMin = 0.0, sy = 0.0, scale = 0.0, offset = 0.0;
            int left = 0, top = 0, right = 0, bottom = 0;
            bool decimation = true;
            std::uint64_t pyramid = 0;
            int covered = 0;
            bool operator==(const Key&) const = default;
        };
        Key key;
        std::vector<Point> points;
        // The polylines of a plain line drawing of the points.
        std::vector<::POINT> strokes;
        std::vector<int> strokeSizes;
        bool stroked = false;
        bool valid = false;
        int builds = 0;
    };

    // Draws samples firstIndex ... lastIndex - 1 of a producer's selected trace
    // into a rectangle mapped to xMin ... xMax and yMin ... yMax. Whatever the
    // number of samples, the device gets at most a few points per pixel column
    // (the first, lowest, highest and last sample), which cover exactly the
    // pixels that drawing every segment would.
    class WAVEMILL_EXPORT WavePainter : public KxPainter
    {
    public:
        explicit WavePainter(const KxRecordProducer* producer = nullptr, COLORREF color = 0, int style = LINE,
                             int width = 1);
        WavePainter(const WavePainter&) = default;
        WavePainter& operator=(const WavePainter&) = default;

        void mapCoords(double xMin, double xMax, double yMin, double yMax);
        // last < 0: up to the end.
        void setIndexLimits(int first, int last);
        void getIndexLimits(int& first, int& last) const;
        void paint(KxGraphics& g, const CRect& rect) const override;

        // Off: every sample reaches the device (for checking the reduction).
        void setDecimation(bool on) { decimation = on; }
        // Where the painter keeps the points of the view it draws and finds
        // them again when the view is unchanged (not owned; null: none).
        void setReduction(Reduction* cache) { reduction = cache; }

        const KxRecordProducer* producer;
        COLORREF color;
        int width;
        int style;
        double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
        int firstIndex = 0;
        int lastIndex = -1;

    private:
        bool decimation = true;
        Reduction* reduction = nullptr;
    };

    KxCurve();
    ~KxCurve() override;

    // ---- KxObject, KxComponent, KxLabel ------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    CSize getMinimumSize() override;
    bool isFocusTraversable() override { return true; }
    bool isDraggable() override { return true; }
    bool isEnhancedTooltip() override { return producer != nullptr; }
    // The waveform, all samples, in the tooltip's box.
    void drawEnhancedToolTip(KxGraphics& g, const CRect& box) override;
    bool properties(CWnd* window) override;
    void focusGained() override;
    // Binds to a record producer whose source equals this curve's name.
    void resolve(CObject* object) override;
    void drawForeground(KxGraphics& g) override;

    // ---- new virtual operations ---------------------------------------------------------
    virtual KxRecordProducer* getRecord() const;
    virtual void setYScale(double v);
    virtual double getYScale() const;
    virtual void setYOffset(double v);
    virtual double getYOffset() const;

    // ---- KxRecordObserver -----------------------------------------------------------------
    void setProducer(KxRecordProducer* p) override;
    void recordUpdate() override;
    void recordRefresh() const override {}
    void recordReset() override;
    void setId(int) override {}
    int getId() const override { return 0; }
    KxString toObserverString() override { return toString(); }

    // ---- data ---------------------------------------------------------------------------------
    KxRecordProducer* getSourceRecord() const { return producer; }
    // The record that frames fill when data is handed to the curve directly;
    // bind it with setProducer(&getOwnRecord()) after filling it.
    KxRecord& getOwnRecord() { return *sourceRecord; }
    int getSampleCount() const;
    const double* getXData() const;
    const double* getYData() const;
    int findIndex(double x) const;
    void getXExtents(double& first, double& last) const;
    KxString getDevice() const;
    void setXOffset(double v);
    double getXOffset() const { return xOffset; }
    void setDefaultYScale() { setYScale(1.0); }
    void setDefaultYOffset() { setYOffset(0.0); }

    // ---- appearance ----------------------------------------------------------------------
    void setLineColor(COLORREF colour, bool notify);
    COLORREF getLineColor() const { return lineColor; }
    // Cut to 0 ... 10.
    void setLineWidth(int width, bool notify);
    int getLineWidth() const { return lineWidth; }
    // The automatic colour i modulo 6 (no event).
    void setLineColorIndex(int i);
    int getLineColorIndex() const { return colorIndex; }
    int getColor() const { return colorIndex; }
    void setRenderStyle(int s);
    int getRenderStyle() const { return renderStyle; }
    void setOperator(int op);
    int getOperator() const { return operatorIndex; }
    void setThreshold(double v) { threshold = v; }
    double getThreshold() const { return threshold; }
    void setAboveThresholdString(const char* text) { aboveText = text ? text : ""; }
    const CString& getAboveThresholdString() const { return aboveText; }
    void setBelowThresholdString(const char* text) { belowText = text ? text : ""; }
    const CString& getBelowThresholdString() const { return belowText; }
    void setUnits(const char* text) { units = text ? text : ""; }
    const KxString& getUnits() const { return units; }
    void setChecked(bool on) { flags.set(0, on); }
    bool isChecked() const { return flags.isSet(0); }
    void setIconVisible(bool on) { flags.set(1, on); }
    bool isIconVisible() const { return flags.isSet(1); }
    void setGlyphVisible(bool on) { flags.set(2, on); }
    bool isGlyphVisible() const { return flags.isSet(2); }
    void setAnalogState(bool on) { flags.set(3, on); }
    bool isAnalog() const { return flags.isSet(3); }
    int getChannel() const { return channel; }
    int getPrevIndex() const { return prevIndex; }
    void setPrevIndex(int i) { prevIndex = i; }
    // The parent colours its curves itself / shows them as digital states.
    bool isColorLocked() const;
    bool isDigitalParent() const;

    // Draws samples first ... last - 1 (last < 0: all) of the curve's record into
    // rect shrunk by a pixel, over the record's X limits and value range.
    void drawWaveform(KxGraphics& g, const CRect& rect, int first, int last) const;
    // Puts "Domain,<trace name>" and one "x,value" line per sample with
    // xFrom <= x <= xTo on the clipboard as text. False without a record.
    bool copyData(double xFrom, double xTo) const;
    // The same text, without the clipboard; false when there is no record.
    bool copyDataText(double xFrom, double xTo, KxString& text) const;

    static int getCurveCount() { return iCount; }

    // The points of the view the curve was last drawn in, dropped whenever the
    // curve takes its samples again (recordUpdate, recordReset).
    Reduction& getReduction() const { return reduction; }

    // ---- fields, in the documented order -------------------------------------------------
    KxRecordProducer* producer = nullptr;      // observed, not owned
    std::unique_ptr<KxRecord> displayRecord;   // the display copy
    double threshold = 0.5;
    int renderStyle = LINE;
    std::unique_ptr<KxRecord> sourceRecord;    // data handed to the curve directly
    int colorIndex = 0;
    COLORREF lineColor = 0;
    int lineWidth = 1;
    int operatorIndex = 0;
    KxBitSet flags;                            // 0 checked, 1 icon, 2 glyph, 3 analog
    KxString units;
    CString aboveText;
    CString belowText;
    int prevIndex = 0;
    double yScale = 1.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    int channel = 0;

    mutable Reduction reduction;

    static int iCount;
    static const char* const szColorNames[6];
    static const COLORREF cColors1[6];  // automatic line colours
    static const COLORREF cColors2[6];
    static const char* const szOperators[6];
};
