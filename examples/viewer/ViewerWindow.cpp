/*
 * Shows the channels of a recorded file as graphs, saves the arrangement as a worksheet, exports
 * and copies it, and opens extra windows for XY, phasor and harmonic plots. openFile chooses
 * between record and worksheet; both ways end in showRecord, which moves the view to the new
 * canvas and then releases the old document before the old record. Curves refer to the record
 * without owning it, so whatever holds curves has to go before the record does. A timer polls the
 * marker positions and passes them to the status bar and the extra windows.
 */
#include "ViewerWindow.h"

#include "../HostSupport.h"

#include "foundation/KxException.h"
#include "framework/KxApp.h"
#include "framework/KxCanvas.h"
#include "framework/KxCanvasView.h"
#include "framework/KxDocument.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"
#include "graphs/KxRecordArrangement.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/CFileException.h"
#include "platform/ui/CMessageBox.h"
#include "framework/KxPanel.h"
#include "graphs/KxGraphAxis.h"
#include "plots/KxHarmonicFrame.h"
#include "plots/KxPhasorFrame.h"
#include "plots/KxPlotFrame.h"
#include "records/KxComtradeReader.h"
#include "records/KxRecord.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QProgressDialog>
#include <QStatusBar>
#include <QStringDecoder>
#include <QUtf8StringView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

// A record read from a file: its source is the file, so the curves of a saved
// worksheet (named after it) find it again.
class ViewerRecord : public KxRecord
{
public:
    explicit ViewerRecord(const QString& path) : path(path) {}
    // openWorksheet decodes a curve's name as UTF-8 to get this path back, so the encoding has to
    // stay the same on both sides.
    KxString getSource() const override { return KxString(path.toUtf8().constData()); }

    QString path;
    // Both counts are set by readRecord. The channel lists treat traces 0 to analogCount - 1 as
    // the analog ones, so they rely on the analog traces coming first in the record.
    int analogCount = 0;
    int digitalCount = 0;
};

namespace {

// Files above this size show a progress dialog while they are read.
constexpr qint64 kProgressBytes = 4 * 1024 * 1024;

// Runs the work and, if it throws a library exception, shows the message and frees the exception.
// The rest of the work is then skipped, but the caller carries on after the call, so a result set
// inside the work needs a failing start value.
template <class Work>
void guarded(Work&& work)
{
    try {
        work();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
}

bool offscreen()
{
    // These two Qt platforms put nothing on a screen; readRecord then leaves out its progress
    // dialog, and the extra windows are built but not shown.
    const QString name = QGuiApplication::platformName();
    return name == "offscreen" || name == "minimal";
}

QString exceptionText(CException* e)
{
    // The message is copied out so that the caller can delete the exception and still use the
    // text. Freeing it remains the caller's task.
    char text[1024] = {};
    e->GetErrorMessage(text, sizeof text);
    return QString::fromUtf8(text);
}

void appendNumber(QString& row, double v)
{
    char text[64];
    // Gives up to nine significant digits, so a third becomes 0.333333333. The decimal sign is a
    // point in every locale, which keeps a decimal comma out of the comma-separated table.
    // to_chars writes no terminating zero, hence the length taken from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 9);
    row += QString::fromLatin1(text, int(result.ptr - text));
}

} // namespace

// ---- construction ----------------------------------------------------------------------------------

ViewerWindow::ViewerWindow() : m_document(std::make_unique<KxDocument>())
{
    setWindowTitle("Wavemill record viewer");
    auto* sheet = new KxCanvas;
    sheet->setName("Record");
    m_document->add(sheet);
    m_document->setActiveCanvas(sheet);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = std::make_unique<KxCanvasView>(sheet);
    m_view->CreateInWidget(central);
    layout->addWidget(m_view->frameWidget());
    // The resize events of this widget are what eventFilter waits for; it fits the graph frame to
    // the new size.
    m_view->frameWidget()->installEventFilter(this);
    setCentralWidget(central);
    buildMenus();
    resize(1280, 860);
    // The markers are polled five times a second. The two plot followers return early while the
    // marker times are unchanged, so an idle window does not recompute its plots on each tick.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        updateMarkerStatus();
        followMarkersInXYPlot();
        followMarkersInAnalysis();
    });
    timer->start(200);
}

void ViewerWindow::fitFrameToView()
{
    KxCanvas* sheet = canvas();
    if (!sheet)
        return;
    // The canvas is fitted first because the frame takes its bounds from the canvas extents. On a
    // sheet without a frame, such as the empty one the window starts with, only the canvas is
    // fitted.
    m_view->fitCanvasToClient();
    if (KxGraphFrame* f = frame()) {
        guarded([&] {
            f->setBounds(sheet->getExtents());
            f->layoutAll();
        });
    }
    m_view->UpdateScrollSizes();
    m_view->Invalidate(TRUE);
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The view's client area settles after its own resize handling: the frame
    // follows once it has (so the footer never ends below the window).
    if (m_view && watched == m_view->frameWidget() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { fitFrameToView(); });
    // The event goes on to the base class, so the widget still gets its own resize; the filter
    // only observes it.
    return QMainWindow::eventFilter(watched, event);
}

ViewerWindow::~ViewerWindow()
{
    // The view goes before the document that owns its canvas, the document
    // (and its curves) before the record they observe.
    m_xy.reset();
    // The extra windows hold curves of their own that use m_record as producer, so both are gone
    // before the record is released.
    m_analysis.reset();
    m_view.reset();
    m_document.reset();
    m_record.reset();
}

KxCanvas* ViewerWindow::canvas() const { return m_view ? m_view->getCanvas() : nullptr; }

KxGraphFrame* ViewerWindow::frame() const
{
    // The frame is looked up by name on each call and not kept, because showRecord replaces the
    // whole document and a stored pointer would then dangle. The result is null without a canvas,
    // without such a component or when it is of another type.
    KxCanvas* sheet = canvas();
    return sheet ? dynamic_cast<KxGraphFrame*>(sheet->findComponent("frame")) : nullptr;
}

int ViewerWindow::analogChannelCount() const { return m_record ? m_record->analogCount : 0; }

void ViewerWindow::clearStatusMessage() { statusBar()->clearMessage(); }

void ViewerWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, "Open record", QString(),
            "Records and worksheets (*.cfg *.CFG *.cff *.CFF *.dat *.DAT *.wmw);;All files (*)");
        if (!path.isEmpty())
            openFile(path);
    });
    file->addAction("&Save", QKeySequence::Save, this, [this] {
        // openRecord clears this path, so saving after opening a new record asks for a name and
        // does not overwrite the worksheet that was open before.
        QString path = m_worksheetPath;
        if (path.isEmpty())
            path = QFileDialog::getSaveFileName(this, "Save worksheet", "record.wmw", "Worksheets (*.wmw)");
        if (!path.isEmpty())
            saveWorksheet(path);
    });
    file->addAction("Save &As...", this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save worksheet", m_worksheetPath, "Worksheets (*.wmw)");
        if (!path.isEmpty())
            saveWorksheet(path);
    });
    QMenu* exporting = file->addMenu("&Export");
    for (const char* kind : {"PNG", "EMF", "PDF"}) {
        // exportTo decides by the suffix of the chosen path, not by the menu entry: a name typed
        // as "a.pdf" in the PNG dialog is written as a PDF. kind points to a string literal, so
        // the captured pointer stays good after the loop.
        const QString extension = QString(kind).toLower();
        exporting->addAction(QString("%1...").arg(kind), this, [this, kind, extension] {
            const QString path = QFileDialog::getSaveFileName(this, QString("Export %1").arg(kind),
                                                              "record." + extension,
                                                              QString("%1 (*.%2)").arg(kind, extension));
            if (!path.isEmpty())
                exportTo(path);
        });
    }
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction("&Copy Visible Data", QKeySequence::Copy, this, [this] { copyVisibleData(); });

    QMenu* view = menuBar()->addMenu("&View");
    // Hands a command id straight to the frame's own handler. The frame is looked up when the
    // action fires, so the entries go on working after another record has been opened and do
    // nothing when there is no frame.
    auto frameCommand = [this](unsigned id) {
        guarded([&] {
            if (KxGraphFrame* f = frame()) {
                KxEvent e(nullptr, WM_COMMAND, id, 0, 0);
                f->onCommand(e);
                f->invalidate(true);
            }
        });
    };
    // Qt shows the text after the tab in the shortcut column but registers no shortcut for it, so
    // the action itself does not react to the key.
    view->addAction("Toggle &Markers\tM", this, [frameCommand] { frameCommand(102); });
    view->addAction("&Reset Zoom\tR", this, [frameCommand] { frameCommand(120); });
    view->addAction("&Grid Lines\tG", this, [frameCommand] { frameCommand(105); });
    view->addSeparator();
    view->addAction("&XY Plot...", this, [this] { chooseXYChannels(); });
    view->addAction("&Phasors and Harmonics...", this, [this] { chooseAnalysisChannels(); });
    QAction* onDrags = view->addAction("Analysis on &Drags");
    onDrags->setCheckable(true);
    // The setting belongs to KxPanel as a whole, not to this window. The check mark takes its
    // present value before the signal is connected, so setting it up does not write the value
    // back.
    onDrags->setChecked(KxPanel::isCalcOnDrag());
    connect(onDrags, &QAction::toggled, this, [](bool on) { KxPanel::setCalcOnDrag(on); });
}

void ViewerWindow::reportError(const QString& title, const QString& text)
{
    host::reportError(*this, "wavemill_viewer", title, text);
}

// ---- records ------------------------------------------------------------------------------------------

bool ViewerWindow::openFile(const QString& path)
{
    // The suffix alone decides, in any case: "A.WMW" is a worksheet, and every other name goes to
    // the record reader.
    if (path.endsWith(".wmw", Qt::CaseInsensitive))
        return openWorksheet(path);
    return openRecord(path);
}

namespace {

// Channel names of records from Chinese recorders are often GBK bytes. Text
// that is not UTF-8 and whose high bytes all come in pairs of the GB2312 block
// (0xA1..0xFE twice) is taken as GB18030, its superset; anything else is left
// as it is (Latin-1 names such as "Z\xfcrich" do not qualify).
KxString readableText(const KxString& text)
{
    const QByteArray bytes(text.c_str(), qsizetype(text.length()));
    bool high = false;
    // A high byte has to have a partner, and the second ++i steps over it. In the bytes 0x41 0xB5
    // 0xE7 the first is plain ASCII and the other two form a pair. In 0xFC 0x72 the partner is
    // below 0xA1, so the text is returned unchanged. A high byte at the very end gets 0 as its
    // partner and fails the same way.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        high = true;
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (c < 0xA1 || c > 0xFE || next < 0xA1 || next > 0xFE)
            return text;
        ++i;
    }
    // The pair test alone is not enough: 0xC3 0xBC, a "ü" in UTF-8, passes it too. Valid UTF-8 is
    // therefore kept, and so is text without a high byte, which needs no conversion.
    if (!high || QUtf8StringView(bytes).isValidUtf8())
        return text;
    QStringDecoder decoder("GB18030");
    // Not every Qt build can decode GB18030; without it the text stays as it is.
    if (!decoder.isValid())
        return text;
    const QString decoded = decoder.decode(bytes);
    // The error state is known only after decoding. Bytes that form pairs but do not decode
    // cleanly leave the original text in place.
    if (decoder.hasError())
        return text;
    return KxString(decoded.toUtf8().constData());
}

void makeTextsReadable(KxRecord& record)
{
    // Runs as part of reading, before showRecord builds titles and curves, so these take their
    // texts from the converted names.
    record.setName(readableText(record.getName()).c_str());
    for (int i = 0; i < record.getTraceCount(); ++i)
        if (KxRecord::Trace* trace = record.getTrace(i)) {
            trace->name = readableText(trace->name);
            trace->units = readableText(trace->units);
        }
}

// Reads the record; throws the reader's exception; false when cancelled.
bool readRecord(const QString& path, ViewerRecord& record, QWidget* parent, std::vector<KxComtradeWarning>& warnings)
{
    KxComtradeReader reader;
    const QFileInfo info(path);
    // The chosen file may be a small .cfg with the samples in a .dat beside it, so the larger size
    // decides about the dialog: a 3 KB .cfg next to a 20 MB .dat counts as 20 MB.
    qint64 bytes = info.size();
    // Only the last suffix is dropped, so "fault.01.cfg" leads to "fault.01.dat".
    const QString base = info.path() + "/" + info.completeBaseName();
    for (const char* extension : {".dat", ".DAT"})
        if (QFileInfo(base + extension).exists())
            bytes = std::max(bytes, QFileInfo(base + extension).size());
    std::unique_ptr<QProgressDialog> progress;
    if (bytes > kProgressBytes && !offscreen()) {
        progress = std::make_unique<QProgressDialog>(QString("Reading %1").arg(info.fileName()), "Cancel", 0, 1000,
                                                     parent);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(300);
        // The dialog counts in thousandths: 5 MB of 20 MB sets it to 250, and an unknown total of
        // 0 leaves it at 0. Events are processed here so that a click on Cancel can arrive during
        // the read; returning false then asks the reader to stop.
        reader.setProgress([&progress](int64_t done, int64_t total) {
            progress->setValue(total > 0 ? int(1000.0 * double(done) / double(total)) : 0);
            QApplication::processEvents();
            return !progress->wasCanceled();
        });
    }
    const QByteArray name = path.toLocal8Bit();
    if (!reader.read(name.constData(), record))
        return false;
    makeTextsReadable(record);
    const KxComtradeConfig& config = reader.getConfig();
    // The counts come from the configuration, because the record's trace list does not tell analog
    // and digital channels apart here.
    record.analogCount = int(config.analogs.size());
    record.digitalCount = int(config.digitals.size());
    warnings = reader.getWarnings();
    return true;
}

} // namespace

bool ViewerWindow::openRecord(const QString& path)
{
    // The absolute path is stored, so that a saved worksheet leads back to the record whatever the
    // working directory is later.
    auto record = std::make_unique<ViewerRecord>(QFileInfo(path).absoluteFilePath());
    std::vector<KxComtradeWarning> warnings;
    try {
        if (!readRecord(path, *record, this, warnings)) {
            statusBar()->showMessage(QString("Reading %1 was cancelled").arg(path));
            return false;
        }
    } catch (CException* e) {
        const QString cause = exceptionText(e);
        e->Delete();
        reportError("Reader Error", QString("Could not open the record '%1'.\n\n%2").arg(path, cause));
        return false;
    } catch (const std::exception& e) {
        reportError("Reader Error",
                    QString("Could not open the record '%1'.\n\n%2").arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    // The null document asks showRecord to build a new arrangement. Until this call the open
    // record is untouched, so a failed or cancelled read leaves the window as it was.
    showRecord(std::move(record), nullptr);
    m_worksheetPath.clear();
    if (!warnings.empty()) {
        QString text = QString("%1 read with %2 warning(s):\n").arg(path).arg(warnings.size());
        // The message box lists at most 20 warnings: with 25 it shows 20 and then "and 5 more".
        const size_t shown = std::min<size_t>(warnings.size(), 20);
        for (size_t i = 0; i < shown; ++i) {
            text += "\n";
            text += QString::fromUtf8(warnings[i].toString().c_str());
        }
        if (shown < warnings.size())
            text += QString("\n... and %1 more").arg(warnings.size() - shown);
        AfxMessageBox(text.toUtf8().constData(), MB_OK | MB_ICONWARNING);
    }
    statusBar()->showMessage(summary());
    return true;
}

void ViewerWindow::showRecord(std::unique_ptr<ViewerRecord> record, std::unique_ptr<KxDocument> document)
{
    // The XY and analysis views show the old record.
    m_xy.reset();
    m_analysis.reset();
    // Without a document a new one is built, with a canvas, a graph frame and an arrangement of
    // the record's curves. A document that comes from a worksheet already has its layout, and its
    // curves have been tied to this record by openWorksheet.
    if (!document) {
        document = std::make_unique<KxDocument>();
        auto* sheet = new KxCanvas;
        sheet->setName(QFileInfo(record->path).fileName().toUtf8().constData());
        auto* stack = new KxGraphFrame(false, true);
        stack->create();
        sheet->add(stack);
        stack->setBounds(sheet->getExtents());
        stack->setTitle(QString("%1  %2").arg(QFileInfo(record->path).fileName(),
                                               QString::fromUtf8(record->getName().c_str()))
                            .toUtf8()
                            .constData());
        KxRecordArrangement::arrange(*stack, *record, record->getSource().c_str());
        document->add(sheet);
        document->setActiveCanvas(sheet);
    }
    KxCanvas* sheet = document->getCanvas(0);
    // The view leaves the old canvas while m_document still owns it, so it is not left pointing at
    // a deleted one. fitFrameToView has to come after this, as it finds the sheet and the frame
    // through the view.
    m_view->setCanvas(sheet);
    fitFrameToView();
    // The old document goes before the old record its curves observe.
    m_document = std::move(document);
    m_record = std::move(record);
    // The title is read through m_record because the record parameter was emptied by the move.
    setWindowTitle(QString("%1 - Wavemill record viewer").arg(QFileInfo(m_record->path).fileName()));
}

QString ViewerWindow::summary() const
{
    KxGraphFrame* f = frame();
    KxVector<KxCurve> curves;
    if (f)
        f->getCurveList(curves);
    // Each analog curve adds one and the rest count as status curves: 12 curves with 8 analog ones
    // give 4. Curve counts come from the frame and channel counts from the record, so the two need
    // not agree.
    int analogCurves = 0;
    for (KxCurve* curve : curves)
        analogCurves += curve->isAnalog();
    return QString("%1: %2 analog channels, %3 digital channels, %4 samples; %5 curves in %6 graphs, "
                   "%7 status curves")
        .arg(m_record ? m_record->path : QString("no record"))
        .arg(m_record ? m_record->analogCount : 0)
        .arg(m_record ? m_record->digitalCount : 0)
        .arg(m_record ? m_record->getSampleCount() : 0)
        .arg(analogCurves)
        .arg(f ? f->getGraphCount() : 0)
        .arg(curves.size() - analogCurves);
}

QString ViewerWindow::layoutSummary() const
{
    CRect client;
    if (m_view)
        m_view->GetClientRect(&client);
    const KxGraphFrame* f = frame();
    const CRect bounds = f ? f->getBounds() : CRect();
    return QString("frame %1x%2, view %3x%4")
        .arg(bounds.Width())
        .arg(bounds.Height())
        .arg(client.Width())
        .arg(client.Height());
}

void ViewerWindow::updateMarkerStatus()
{
    KxGraphFrame* f = frame();
    // A message already on show has precedence, and that includes the marker text itself: shown at
    // one tick, it makes the next one 200 ms later return, runs out after 300 ms and is written
    // anew at 400 ms.
    if (!f || !statusBar()->currentMessage().isEmpty())
        return;
    const double x = f->getMarkerXPosition();
    const double o = f->getMarkerOPosition();
    if (!std::isfinite(x) || !std::isfinite(o))
        return;
    QString text = "X ";
    appendNumber(text, x);
    text += " s   O ";
    appendNumber(text, o);
    text += " s   \u0394t ";
    // Marker times are in seconds and the difference is shown in milliseconds: X at 0.100 and O at
    // 0.120 give 20 ms. It is negative when O lies before X.
    appendNumber(text, (o - x) * 1000.0);
    text += " ms";
    if (KxCurve* curve = f->getActiveCurve()) {
        if (KxRecordProducer* r = curve->getRecord()) {
            text += QString("   %1: ").arg(QString::fromUtf8(curve->getText().GetString()));
            appendNumber(text, r->getValueAt(x, true));
            text += " / ";
            appendNumber(text, r->getValueAt(o, true));
            text += " " + QString::fromUtf8(curve->getUnits().c_str());
        }
    }
    statusBar()->showMessage(text, 300);
}

// ---- worksheets --------------------------------------------------------------------------------------

bool ViewerWindow::saveWorksheet(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    try {
        CFile file(name.constData(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        m_document->Serialize(archive);
        // Closing writes out what is still buffered, so it belongs in the try: an error at this
        // point has to count as a failed save.
        archive.Close();
    } catch (CException* e) {
        const QString cause = exceptionText(e);
        e->Delete();
        reportError("Writer Error", QString("Could not save '%1'.\n\n%2").arg(path, cause));
        return false;
    }
    m_document->setModified(false);
    m_worksheetPath = path;
    statusBar()->showMessage(QString("Saved %1").arg(path));
    return true;
}

bool ViewerWindow::openWorksheet(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    // Three stages follow: load the worksheet into this separate document, read the record its
    // first curve names, then tie the curves to that record and hand both to showRecord. A failed
    // return at any stage leaves the open document and record in place.
    auto fresh = std::make_unique<KxDocument>();
    try {
        CFile file(name.constData(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        fresh->Serialize(archive);
        archive.Close();
    } catch (CException* e) {
        // The type is checked and the text copied before Delete, as neither can be read from the
        // exception afterwards.
        const bool unreadable = dynamic_cast<CFileException*>(e) != nullptr;
        const QString cause = exceptionText(e);
        e->Delete();
        reportError("Reader Error",
                    QString(unreadable ? "Could not open '%1'.\n\n%2" : "'%1' is not a worksheet this program can read.\n\n%2")
                        .arg(path, cause));
        return false;
    } catch (const std::exception& e) {
        reportError("Reader Error", QString("'%1' is not a worksheet this program can read.\n\n%2")
                                        .arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    KxCanvas* sheet = fresh->getCanvas(0);
    auto* stack = sheet ? dynamic_cast<KxGraphFrame*>(sheet->findComponent("frame")) : nullptr;
    KxVector<KxCurve> curves;
    if (stack)
        stack->getCurveList(curves);
    // At least one curve is required, because the path of the record is taken from the first one.
    if (!stack || curves.size() == 0) {
        reportError("Reader Error", QString("'%1' holds no graph frame with curves.").arg(path));
        return false;
    }
    // The worksheet leads to its samples through this path, so the record file has to be readable
    // there when the worksheet is opened. All curves are then resolved against this one record.
    const QString recordPath = QString::fromUtf8(curves.elementAt(0)->getName().GetString());
    auto record = std::make_unique<ViewerRecord>(recordPath);
    std::vector<KxComtradeWarning> warnings;
    try {
        if (!readRecord(recordPath, *record, this, warnings))
            return false;
    } catch (CException* e) {
        const QString cause = exceptionText(e);
        e->Delete();
        reportError("Reader Error", QString("The worksheet '%1' shows the record '%2', which could not be read.\n\n%3")
                                        .arg(path, recordPath, cause));
        return false;
    }
    fresh->setActiveCanvas(sheet);
    // The loaded curves are tied to the samples while both objects are still held here, before
    // showRecord lays the frame out. Both are then passed on together, so the record lives as long
    // as the curves that use it.
    fresh->resolveAll(record.get());
    showRecord(std::move(record), std::move(fresh));
    m_worksheetPath = path;
    statusBar()->showMessage(summary());
    return true;
}

// ---- export and copy ---------------------------------------------------------------------------------

bool ViewerWindow::exportTo(const QString& path)
{
    // The suffix in lower case picks the format, so "OUT.PNG" works too. PNG is a grab of the
    // view's widget as it stands on the screen, EMF is drawn by the graph frame alone and PDF goes
    // through the view's printing.
    const QString extension = QFileInfo(path).suffix().toLower();
    const QByteArray name = path.toLocal8Bit();
    if (extension == "png") {
        const QImage picture = m_view->frameWidget()->grab().toImage();
        if (!picture.save(path, "PNG")) {
            reportError("Export Error", QString("Could not write the picture '%1'.").arg(path));
            return false;
        }
    } else if (extension == "emf") {
        bool written = false;
        try {
            if (KxGraphFrame* f = frame()) {
                f->createMetaFile(name.constData());
                // Success is judged by whether the file has contents after the call. With no
                // frame, or after an exception, written stays false and the common message below
                // is shown, which is why the handler only frees the exception.
                written = QFileInfo(path).size() > 0;
            }
        } catch (CException* e) {
            e->Delete();
        }
        if (!written) {
            reportError("Export Error", QString("Could not write the metafile '%1'.").arg(path));
            return false;
        }
    } else if (extension == "pdf") {
        m_view->setHeaderText(m_record ? QFileInfo(m_record->path).fileName().toUtf8().constData() : "");
        m_view->setFooterText("Wavemill record viewer");
        bool printed = false;
        guarded([&] { printed = m_view->PrintToFile(name.constData()); });
        if (!printed) {
            const CString& cause = m_view->GetPrintError();
            reportError("Export Error", cause.IsEmpty() ? QString("Could not print to '%1'.").arg(path)
                                                        : QString::fromLocal8Bit(cause.GetString()));
            return false;
        }
    } else {
        reportError("Export Error", QString("'%1': export writes .png, .emf or .pdf files.").arg(path));
        return false;
    }
    statusBar()->showMessage(QString("Exported %1").arg(path));
    return true;
}

QString ViewerWindow::visibleDataTable(char separator) const
{
    KxGraphFrame* f = frame();
    KxVector<KxCurve> curves;
    if (f)
        f->getCurveList(curves);
    if (curves.size() == 0)
        return QString();
    double lo = 0, hi = 0;
    // The frame is not null here: without one there would be no curves and the method would have
    // returned above.
    f->getXRange(lo, hi);
    const QChar sep = QChar::fromLatin1(separator);
    QString table = "Time (s)";
    for (KxCurve* curve : curves) {
        table += sep;
        table += QString::fromUtf8(curve->getText().GetString());
        if (!curve->getUnits().isEmpty())
            table += QString(" (%1)").arg(QString::fromUtf8(curve->getUnits().c_str()).trimmed());
    }
    table += "\n";
    // The rows are the samples of the first curve in view; every curve gives
    // its value at that time (all channels of one record share their times).
    KxRecordProducer* times = curves.elementAt(0)->getRecord();
    if (!times)
        return table;
    const double* x = times->getXData();
    const int n = times->getSampleCount();
    // The index found for the left edge may be negative or lie just before the range, so it is
    // raised to 0 and moved on to the first sample inside. With samples at every millisecond from
    // 0 and lo at 0.0105, the rows begin at 0.011.
    int first = std::max(0, times->findIndex(lo));
    while (first < n && x[first] < lo)
        ++first;
    for (int i = first; i < n && x[i] <= hi; ++i) {
        QString row;
        appendNumber(row, x[i]);
        for (KxCurve* curve : curves) {
            row += sep;
            KxRecordProducer* r = curve->getRecord();
            // Curves on the record that supplies the times are read by sample index, others by
            // time. The separator is already written, so a curve without a record or with a value
            // that is not finite leaves an empty cell and the later columns stay in place.
            const double v = !r ? NAN : (r == times ? r->getValueAt(i) : r->getValueAt(x[i], true));
            if (std::isfinite(v))
                appendNumber(row, v);
        }
        table += row;
        table += "\n";
    }
    return table;
}

void ViewerWindow::copyVisibleData()
{
    // The same data is offered in several formats, so the program pasted into can take the one it
    // understands. The clipboard becomes the owner of this object, which is why it is not deleted
    // here.
    auto* data = new QMimeData;
    const QString tabbed = visibleDataTable('\t');
    data->setText(tabbed);
    data->setData("text/csv", visibleDataTable(',').toUtf8());
    data->setData("text/tab-separated-values", tabbed.toUtf8());
    data->setImageData(m_view->frameWidget()->grab().toImage());
    QGuiApplication::clipboard()->setMimeData(data);
    statusBar()->showMessage("The visible data and a picture of the graphs are on the clipboard");
}

// ---- XY view -------------------------------------------------------------------------------------------

// A plot frame on a canvas of its own, shown in its own window.
struct ViewerWindow::XYView
{
    QWidget window;
    KxCanvas* canvas = new KxCanvas; // owned
    std::unique_ptr<KxCanvasView> view;
    // NaN is equal to nothing, itself included, so the first finite marker times always count as a
    // change and reach the plot.
    double markerX = NAN, markerO = NAN; // the marker times last followed

    ~XYView()
    {
        // The view sits in the window and shows the canvas, so it goes first. The window is a
        // member and is destroyed only after this body has run.
        view.reset();
        delete canvas;
    }
};

KxPlotFrame* ViewerWindow::xyPlot() const
{
    return m_xy && m_xy->canvas->getComponentCount() > 0 ? dynamic_cast<KxPlotFrame*>(m_xy->canvas->getComponent(0))
                                                         : nullptr;
}

void ViewerWindow::chooseXYChannels()
{
    if (!m_record || m_record->analogCount == 0)
        return;
    QStringList names;
    for (int i = 0; i < m_record->analogCount; ++i) {
        m_record->selectTrace(i);
        // The leading number makes each entry unique, so the indexOf lookup below finds the chosen
        // channel even when two channels have the same name.
        names << QString("%1  %2").arg(i + 1).arg(QString::fromUtf8(m_record->getTraceName().c_str()));
    }
    bool ok = false;
    const QString x = QInputDialog::getItem(this, "XY Plot", "X channel (for example a voltage):", names, 0, false, &ok);
    if (!ok)
        return;
    // The second channel is offered as the default; with a single channel the index falls back to
    // 0.
    const QString y = QInputDialog::getItem(this, "XY Plot", "Y channel (for example a current):", names,
                                            std::min(1, int(names.size()) - 1), false, &ok);
    if (ok)
        showXYPlot(int(names.indexOf(x)), int(names.indexOf(y)));
}

bool ViewerWindow::showXYPlot(int xChannel, int yChannel)
{
    if (!m_record || xChannel < 0 || yChannel < 0 || xChannel >= m_record->analogCount ||
        yChannel >= m_record->analogCount)
        return false;
    // An open XY window is closed before its replacement is built, so there is at most one at a
    // time.
    m_xy.reset();
    auto xy = std::make_unique<XYView>();
    auto* plotFrame = new KxPlotFrame(0);
    plotFrame->create();
    xy->canvas->add(plotFrame);
    auto curveOf = [&](int channel) {
        auto* curve = new KxCurve;
        curve->setName(m_record->getSource().c_str());
        curve->setUnits(m_record->getTrace(channel)->units.c_str());
        curve->setAnalogState(true);
        // The record keeps one selected trace, and scale and offset are read from it. The
        // selection therefore has to come first, or the curve would get the values of the channel
        // chosen before.
        m_record->selectTrace(channel);
        curve->yScale = m_record->getTraceScale();
        curve->yOffset = m_record->getTraceOffset();
        curve->setProducer(m_record.get());
        return curve;
    };
    KxCurve* xCurve = curveOf(xChannel);
    if (!plotFrame->addXCurve(xCurve))
        delete xCurve;
    KxCurve* yCurve = curveOf(yChannel);
    if (!plotFrame->addYCurve(yCurve))
        delete yCurve;
    if (KxPlotPanel* plot = plotFrame->getPlot()) {
        plot->setMarkersEnabled(true);
        plot->setXAxisTitleLabel(xCurve->getText());
        plot->setYAxisTitleLabel(yCurve->getText());
    }
    if (auto* header = dynamic_cast<KxLabel*>(plotFrame->findComponent("header")))
        header->setText(QString("%1 against %2").arg(yCurve->getText().GetString(), xCurve->getText().GetString())
                            .toUtf8()
                            .constData());
    auto* layout = new QVBoxLayout(&xy->window);
    layout->setContentsMargins(0, 0, 0, 0);
    xy->view = std::make_unique<KxCanvasView>(xy->canvas);
    xy->view->CreateInWidget(&xy->window);
    layout->addWidget(xy->view->frameWidget());
    xy->window.setWindowTitle("XY Plot - Wavemill record viewer");
    xy->window.resize(640, 720);
    // The window has not been shown yet, so the layout is run by hand to give the view its size.
    // Only then does fitCanvasToClient measure the right area, from which the plot frame takes its
    // bounds.
    layout->activate();
    xy->view->fitCanvasToClient();
    plotFrame->setBounds(xy->canvas->getExtents());
    plotFrame->layoutAll();
    m_xy = std::move(xy);
    // The follower reaches the plot through m_xy, so it can run only after the assignment above.
    // The call sets the plot to the present markers without waiting for the timer.
    followMarkersInXYPlot();
    if (!offscreen())
        m_xy->window.show();
    return true;
}

void ViewerWindow::followMarkersInXYPlot()
{
    KxGraphFrame* f = frame();
    KxPlotFrame* plotFrame = xyPlot();
    if (!f || !plotFrame)
        return;
    const double x = f->getMarkerXPosition();
    const double o = f->getMarkerOPosition();
    double lo = 0, hi = 0;
    plotFrame->findZExtents(lo, hi);
    const double span = hi - lo;
    // Written as !(span > 0), the test turns away a NaN span as well as an empty one before the
    // divisions below.
    if (!std::isfinite(x) || !std::isfinite(o) || !(span > 0) || (x == m_xy->markerX && o == m_xy->markerO))
        return;
    m_xy->markerX = x;
    m_xy->markerO = o;
    // The window between the markers, as fractions of the record.
    const double from = (std::min(x, o) - lo) / span;
    // For a record from 0 to 0.5 s with markers at 0.1 and 0.2, the window starts at 0.2 and is
    // 0.2 wide, and the markers go to 0.2 and 0.4. The smaller time and the absolute difference
    // make this hold with O on either side of X.
    const double width = std::fabs(o - x) / span;
    // Markers at the same time would give an empty window, so the aperture keeps its last setting
    // while the markers still move.
    if (width > 0)
        plotFrame->setAperture(from, width);
    plotFrame->setMarkerPositions((x - lo) / span, (o - lo) / span);
    plotFrame->updateMarkerLabels();
    plotFrame->invalidate(false);
}

// ---- phasor and harmonic views ---------------------------------------------------------------------

// A phasor frame and a harmonic frame side by side on a canvas of their own,
// shown in their own window.
struct ViewerWindow::AnalysisView
{
    QWidget window;
    KxCanvas* canvas = new KxCanvas; // owned
    std::unique_ptr<KxCanvasView> view;
    KxPhasorFrame* phasors = nullptr;     // in the canvas
    KxHarmonicFrame* harmonics = nullptr; // in the canvas
    double markerX = NAN, markerO = NAN;  // the marker times last followed

    ~AnalysisView()
    {
        // The view goes before the canvas it shows, and the two frames belong to the canvas, so
        // they are not deleted separately.
        view.reset();
        delete canvas;
    }
};

KxPhasorFrame* ViewerWindow::phasorView() const { return m_analysis ? m_analysis->phasors : nullptr; }

KxHarmonicFrame* ViewerWindow::harmonicView() const { return m_analysis ? m_analysis->harmonics : nullptr; }

void ViewerWindow::chooseAnalysisChannels()
{
    if (!m_record || m_record->analogCount < 3)
        return;
    QStringList names;
    // The list ends two channels early, because the chosen one is followed by the two for B and C:
    // with 8 channels the last possible start is index 5.
    for (int i = 0; i + 2 < m_record->analogCount; ++i) {
        m_record->selectTrace(i);
        names << QString("%1  %2").arg(i + 1).arg(QString::fromUtf8(m_record->getTraceName().c_str()));
    }
    bool ok = false;
    const QString first = QInputDialog::getItem(this, "Phasors and Harmonics",
                                                "Phase A channel (B and C follow it):", names, 0, false, &ok);
    if (ok)
        showAnalysis(int(names.indexOf(first)));
}

bool ViewerWindow::showAnalysis(int firstChannel)
{
    if (!m_record || firstChannel < 0 || firstChannel + 2 >= m_record->analogCount)
        return false;
    m_analysis.reset();
    auto analysis = std::make_unique<AnalysisView>();
    auto curveOf = [&](int channel) {
        auto* curve = new KxCurve;
        curve->setName(m_record->getSource().c_str());
        curve->setUnits(m_record->getTrace(channel)->units.c_str());
        curve->setAnalogState(true);
        m_record->selectTrace(channel);
        curve->setProducer(m_record.get());
        return curve;
    };
    analysis->phasors = new KxPhasorFrame(3);
    analysis->phasors->create();
    analysis->phasors->toggleMarkers();
    analysis->harmonics = new KxHarmonicFrame(3);
    analysis->harmonics->create();
    // Each frame gets a curve object of its own for the same channel, since a frame takes over the
    // curves it accepts and one object cannot belong to both. A curve that is refused still
    // belongs to this method and is deleted.
    for (int p = 0; p < 3; ++p) {
        KxCurve* phasorCurve = curveOf(firstChannel + p);
        if (!analysis->phasors->addCurve(phasorCurve))
            delete phasorCurve;
        KxCurve* harmonicCurve = curveOf(firstChannel + p);
        if (!analysis->harmonics->addCurve(harmonicCurve))
            delete harmonicCurve;
    }
    analysis->canvas->add(analysis->phasors);
    analysis->canvas->add(analysis->harmonics);
    auto* layout = new QVBoxLayout(&analysis->window);
    layout->setContentsMargins(0, 0, 0, 0);
    analysis->view = std::make_unique<KxCanvasView>(analysis->canvas);
    analysis->view->CreateInWidget(&analysis->window);
    layout->addWidget(analysis->view->frameWidget());
    analysis->window.setWindowTitle("Phasors and Harmonics - Wavemill record viewer");
    analysis->window.resize(1200, 760);
    layout->activate();
    analysis->view->fitCanvasToClient();
    // The canvas has its final size by now and is split down the middle: extents from 0 to 1200
    // give the phasors 0 to 600 and the harmonics 600 to 1200. The shared edge leaves no gap.
    const CRect area = analysis->canvas->getExtents();
    const int middle = (area.left + area.right) / 2;
    analysis->phasors->setBounds(CRect(area.left, area.top, middle, area.bottom));
    analysis->harmonics->setBounds(CRect(middle, area.top, area.right, area.bottom));
    analysis->phasors->layoutAll();
    analysis->harmonics->layoutAll();
    m_analysis = std::move(analysis);
    followMarkersInAnalysis();
    if (!offscreen())
        m_analysis->window.show();
    return true;
}

void ViewerWindow::followMarkersInAnalysis()
{
    KxGraphFrame* f = frame();
    if (!f || !m_analysis)
        return;
    // While a marker is dragged the views wait for the release, unless the
    // analysis runs on drags.
    auto* axis = dynamic_cast<KxGraphAxis*>(f->findComponent("footer.axis"));
    // Returning before the new times are stored keeps the old ones for comparison, so the first
    // tick after the release still sees a change and updates the views.
    if (axis && KxComponent::isCaptured(axis) && !KxPanel::isCalcOnDrag())
        return;
    const double x = f->getMarkerXPosition();
    const double o = f->getMarkerOPosition();
    if (!std::isfinite(x) || !std::isfinite(o) || (x == m_analysis->markerX && o == m_analysis->markerO))
        return;
    // Stored before the work starts, so positions that make the analysis throw are not tried again
    // at each tick, which would bring up the error message over and over.
    m_analysis->markerX = x;
    m_analysis->markerO = o;
    guarded([&] {
        m_analysis->phasors->setMarkerOPosition(o);
        m_analysis->phasors->setMarkerXPosition(x);
        m_analysis->harmonics->setMarkerOPosition(o);
        m_analysis->harmonics->setMarkerXPosition(x);
        // The frames' updates are queued; run them now rather than at the next idle.
        KxApp::executeTasks();
        // The repaint is requested after the queued tasks have run, so it shows their results.
        m_analysis->canvas->invalidate(false);
    });
}
