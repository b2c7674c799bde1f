#pragma once
// The record viewer's main window: a Qt main window whose central widget is a
// canvas view of the library showing one advanced graph frame with the
// analog channels of a COMTRADE record, one graph per channel group.
#include <QMainWindow>
#include <QString>

#include <memory>

class KxCanvas;
class KxCanvasView;
class KxDocument;
class KxGraphFrame;
class KxHarmonicFrame;
class KxPhasorFrame;
class KxPlotFrame;
class ViewerRecord;

class ViewerWindow : public QMainWindow
{
    Q_OBJECT
public:
    ViewerWindow();
    ~ViewerWindow() override;

    // Reads a record (.cfg, .dat or .cff) into a new frame; the open record
    // stays as it was when the file cannot be read. The reader's warnings are
    // shown. False (after telling the user why) on failure.
    bool openRecord(const QString& path);
    // A worksheet saved by this program: the frame with its graphs, curve
    // settings and markers; the record it shows is read again.
    bool openWorksheet(const QString& path);
    // By extension: .wmw worksheets, everything else a record.
    bool openFile(const QString& path);
    bool saveWorksheet(const QString& path);
    // By extension: .png picture, .emf metafile, .pdf document.
    bool exportTo(const QString& path);
    // The visible samples of every curve as a table (tab or comma separated).
    QString visibleDataTable(char separator) const;
    // The table (text and CSV) and a picture of the frame on the clipboard.
    void copyVisibleData();
    void clearStatusMessage();

    KxGraphFrame* frame() const;
    KxCanvas* canvas() const;
    int analogChannelCount() const;
    // One line: the record, its channels and what the frame shows.
    QString summary() const;
    // "frame WxH, view WxH": the graph frame's size beside the view's client
    // area, which it fills.
    QString layoutSummary() const;

    // The XY view: analog channel yChannel against xChannel (0-based) over the
    // graph frame's marker window, in a window of its own that follows the
    // markers. False for a channel the record does not have.
    bool showXYPlot(int xChannel, int yChannel);
    KxPlotFrame* xyPlot() const;

    // The analysis views: phasors (phase and sequence quantities) and the
    // harmonic spectrum with each curve's distortion of analog channels
    // first ... first + 2 (0-based, taken as phases A, B, C) over the graph
    // frame's marker window, in a window of their own that follows the
    // markers (while one is dragged only with "analysis on drags"). False
    // when the record has no such three channels.
    bool showAnalysis(int firstChannel);
    KxPhasorFrame* phasorView() const;
    KxHarmonicFrame* harmonicView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    // The canvas and the frame take the view's whole client area again.
    void fitFrameToView();
    void showRecord(std::unique_ptr<ViewerRecord> record, std::unique_ptr<KxDocument> document);
    void reportError(const QString& title, const QString& text);
    void updateMarkerStatus();
    void chooseXYChannels();
    void followMarkersInXYPlot();
    void chooseAnalysisChannels();
    void followMarkersInAnalysis();

    std::unique_ptr<KxDocument> m_document;
    std::unique_ptr<KxCanvasView> m_view;
    std::unique_ptr<ViewerRecord> m_record;
    QString m_worksheetPath;
    struct XYView;
    // Observes the record: goes before it.
    std::unique_ptr<XYView> m_xy;
    struct AnalysisView;
    std::unique_ptr<AnalysisView> m_analysis;
};
