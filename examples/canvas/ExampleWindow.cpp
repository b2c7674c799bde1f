/*
 * Builds a main window around one canvas view, fills it with a sample worksheet and routes the
 * menu actions to the view or the document. The document owns the canvas and the view only points
 * at it, so code that replaces or destroys the document first moves the view off the old canvas.
 * Zoom and edit entries travel as WM_COMMAND messages through sendCommand, while opening, saving
 * and PDF printing are methods of their own that return false after reporting a failure.
 */
#include "ExampleWindow.h"

#include "../HostSupport.h"

#include "ExampleComponents.h"
#include "../ControlsShowcase.h"
#include "../GraphShowcase.h"

#include "foundation/KxException.h"
#include "framework/KxCanvas.h"
#include "framework/KxCanvasView.h"
#include "framework/KxDocument.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/CFileException.h"
#include "platform/ui/CPrintInfo.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/WinMessages.h"

#include <QAction>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>

// The library's view shows the canvas at its own size with zoom and scroll
// bars; fit mode (the default) is for views that fill a pane.
class ExampleView : public KxCanvasView
{
public:
    explicit ExampleView(KxCanvas* canvas) : KxCanvasView(canvas) { fitMode = 0; }

    // Printed in fit mode: the sheet takes the page's proportions instead of
    // being stretched onto it.
    bool printFitted(const char* path)
    {
        fitMode = 1;
        bool printed = PrintToFile(path);
        fitMode = 0;
        // The mode has just changed back, so the scroll ranges are worked out again and the window
        // repainted for the unfitted sheet.
        UpdateScrollSizes();
        Invalidate(TRUE);
        return printed;
    }
};

namespace {

// Nothing a menu action does may let a library exception into the Qt loop.
template <class Work>
void guarded(Work&& work)
{
    try {
        work();
    } catch (CException* e) {
        // The exception arrives as a pointer that the handler has to free: the message is shown
        // first, because e is gone after Delete.
        e->ReportError();
        e->Delete();
    }
}
} // namespace

ExampleWindow::ExampleWindow() : m_document(std::make_unique<KxDocument>())
{
    setWindowTitle("Wavemill canvas example");
    KxCanvas* sheet = makeSampleCanvas();
    // The document takes over the canvas here; the view created below gets a plain pointer to it.
    m_document->add(sheet);
    m_document->setActiveCanvas(sheet);

    // Embedding: create the view inside a widget of ours and put its frame in a layout.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = std::make_unique<ExampleView>(sheet);
    m_view->CreateInWidget(central);
    layout->addWidget(m_view->frameWidget());
    setCentralWidget(central);

    buildMenus();
    statusBar()->showMessage("Drag to move, drag the corner pads to resize, right-click for menus");
    resize(1000, 720);
}

ExampleWindow::~ExampleWindow()
{
    // The view goes before the document that owns its canvas.
    m_view.reset();
    m_document.reset();
}

// Returns a canvas made with new that nobody owns yet: the caller has to hand it to a document, as
// the constructor does, or delete it.
KxCanvas* ExampleWindow::makeSampleCanvas()
{
    auto* sheet = new KxCanvas;
    sheet->setName("Example worksheet");
    sheet->setGridDots(true);
    sheet->setLocation(8, 8);
    const int u = KxComponent::getUnitSize();
    struct Placement { const char* name; COLORREF fill; int x, y; };
    // Positions are in units. A box is 8 units wide and 4 high, so the first ends at 10 across and
    // 6 down, which leaves a gap of 2 units to its neighbours at 12 and at 8.
    const Placement boxes[] = {
        {"Voltage Va", 0xB0D8F0, 2, 2},
        {"Current Ia", 0xB0F0C8, 12, 2},
        {"Breaker 52a", 0xC8B0F0, 2, 8},
    };
    for (const Placement& p : boxes) {
        auto* box = new ExampleBox(p.name, p.fill);
        box->setLocation(p.x * u, p.y * u);
        sheet->add(box);
    }
    auto* panel = new ExamplePanel("Feeder 3");
    panel->setLocation(24 * u, 2 * u);
    // The two inner boxes take units 2 to 6 and 7 to 11 of a panel 12 units high, which leaves its
    // title strip free.
    auto* inner = new ExampleBox("Phasor", 0xA0E0E0);
    inner->setLocation(2 * u, 2 * u);
    panel->add(inner);
    auto* second = new ExampleBox("Harmonics", 0xE0E0A0);
    second->setLocation(2 * u, 7 * u);
    panel->add(second);
    sheet->add(panel);
    // The library's own labels and buttons.
    addControlsShowcase(sheet, 2 * u, 15 * u);
    // A graph to zoom, pan and measure, below the controls on a taller sheet.
    const CRect sheetArea = sheet->getExtents();
    // Moves only the bottom edge, to at least 64 units, so that the graph starting at 40 has room;
    // a sheet that is already taller keeps its height. The explicit int lets max compare the
    // rectangle's member with the product whatever the member's type.
    sheet->setExtents(CRect(sheetArea.left, sheetArea.top, sheetArea.right, std::max<int>(sheetArea.bottom, 64 * u)));
    addGraphShowcase(sheet, 2 * u, 40 * u);
    return sheet;
}

void ExampleWindow::clearStatusMessage() { statusBar()->clearMessage(); }

KxCanvas* ExampleWindow::canvas() const { return m_view ? m_view->getCanvas() : nullptr; }

void ExampleWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, [this] {
        QString path = QFileDialog::getOpenFileName(this, "Open worksheet", m_path, "Worksheets (*.wmw);;All files (*)");
        // A cancelled file dialog returns an empty path, which ends the action without a message.
        if (!path.isEmpty())
            openFile(path);
    });
    file->addAction("&Save", QKeySequence::Save, this, [this] {
        // Save goes back to the path of the last successful open or save and asks for a name only
        // while there is none.
        QString path = m_path;
        if (path.isEmpty())
            path = QFileDialog::getSaveFileName(this, "Save worksheet", "worksheet.wmw", "Worksheets (*.wmw)");
        if (!path.isEmpty())
            saveFile(path);
    });
    file->addAction("Save &As...", this, [this] {
        QString path = QFileDialog::getSaveFileName(this, "Save worksheet", m_path, "Worksheets (*.wmw)");
        if (!path.isEmpty())
            saveFile(path);
    });
    file->addSeparator();
    file->addAction("&Print...", QKeySequence::Print, this, [this] {
        guarded([&] {
            CPrintInfo info;
            if (!m_view->DoPrint(&info))
                statusBar()->showMessage("Nothing printed (choose print to file for a PDF)");
        });
    });
    file->addAction("Print to P&DF...", this, [this] {
        QString path = QFileDialog::getSaveFileName(this, "Print to PDF", "worksheet.pdf", "PDF (*.pdf)");
        if (!path.isEmpty())
            printToPdf(path);
    });
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction("Cu&t", QKeySequence::Cut, this, [this] { sendCommand(ID_EDIT_CUT); });
    edit->addAction("&Copy", QKeySequence::Copy, this, [this] { sendCommand(ID_EDIT_COPY); });
    QAction* pasteAction = edit->addAction("&Paste", QKeySequence::Paste, this, [this] { paste(); });
    // Greyed in the open menu while there is nothing to paste; Ctrl+V stays
    // live and says so.
    connect(edit, &QMenu::aboutToShow, this, [pasteAction] { pasteAction->setEnabled(KxComponent::isClip()); });
    // Enabled again as the menu closes, because a disabled action also turns off its shortcut and
    // paste() could then not give its message.
    connect(edit, &QMenu::aboutToHide, this, [pasteAction] { pasteAction->setEnabled(true); });
    edit->addSeparator();
    edit->addAction("Worksheet &Properties...", this, [this] {
        // The focus moves to the sheet first, so that the command addresses the worksheet and not
        // a component selected earlier.
        KxComponent::setFocus(canvas());
        sendCommand(ID_PROPERTIES);
    });

    QMenu* zoom = menuBar()->addMenu("&View");
    zoom->addAction("Zoom &In", QKeySequence::ZoomIn, this,
                    [this] { sendCommand(ID_ZOOM_IN); });
    zoom->addAction("Zoom &Out", QKeySequence::ZoomOut, this,
                    [this] { sendCommand(ID_ZOOM_OUT); });
    zoom->addSeparator();
    for (int i = 0; i < KxCanvasViewMapping::zoomCount; ++i) {
        // A factor of 1.5 counts as 100 %, so 0.75 is shown as 0.75 / 1.5 * 100 = 50 %. Adding 0.5
        // before the cast rounds to the nearest whole number.
        QString label = QString("%1 %").arg(int(KxCanvasViewMapping::fZoom[i] / 1.5 * 100 + 0.5));
        // The entry's index is added to the first zoom id, so entry 3 sends ID_ZOOM_FIRST + 3. It
        // is captured by value because the action fires long after the loop has ended.
        zoom->addAction(label, this, [this, i] { sendCommand(ID_ZOOM_FIRST + unsigned(i)); });
    }
}

void ExampleWindow::sendCommand(unsigned command)
{
    // SendMessage returns only when the command has been handled, so a library exception from the
    // handler can reach guarded here.
    guarded([&] { m_view->SendMessage(WM_COMMAND, command, 0); });
}

void ExampleWindow::paste()
{
    if (!KxComponent::isClip()) {
        statusBar()->showMessage("Nothing to paste: cut or copy a component first");
        return;
    }
    // A paste lands on the worksheet (at the last pointer position), whatever is selected.
    KxComponent::setFocus(canvas());
    sendCommand(ID_EDIT_PASTE);
}

void ExampleWindow::reportError(const QString& title, const QString& text)
{
    host::reportError(*this, "wavemill_canvas_example", title, text);
}

bool ExampleWindow::openFile(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    // Loading goes into a separate document, so a failed return below leaves the shown worksheet
    // and m_path as they were.
    auto fresh = std::make_unique<KxDocument>();
    try {
        CFile file(name.constData(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        fresh->Serialize(archive);
        archive.Close();
    } catch (CException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        // The kind of error is determined before Delete frees the exception: a CFileException
        // blames access to the file, another type its contents.
        const bool unreadable = dynamic_cast<CFileException*>(e) != nullptr;
        e->Delete();
        reportError("Reader Error", QString(unreadable ? "Could not open '%1'.\n\n%2"
                                                       : "The file '%1' is not a worksheet this program can read.\n\n%2")
                                        .arg(path, QString::fromUtf8(text)));
        return false;
    } catch (const std::exception& e) {
        // Such as running out of memory on a count no worksheet has.
        reportError("Reader Error", QString("The file '%1' is not a worksheet this program can read.\n\n%2")
                                        .arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    KxCanvas* sheet = fresh->getCanvas(0);
    // A file can load without an exception and still hold no canvas.
    if (!sheet) {
        reportError("Reader Error", QString("The file '%1' holds no worksheet.").arg(path));
        return false;
    }
    fresh->setActiveCanvas(sheet);
    // The view moves to the new canvas while the old document is still alive; the assignment to
    // m_document below destroys the old document together with the canvas it owns.
    m_view->setCanvas(sheet);
    m_view->UpdateScrollSizes();
    m_document = std::move(fresh);
    m_path = path;
    statusBar()->showMessage(QString("Opened %1").arg(path));
    return true;
}

bool ExampleWindow::saveFile(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    try {
        CFile file(name.constData(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        m_document->Serialize(archive);
        // Closed inside the try, since buffered data is written out here: a full disk then shows
        // up as an exception and is reported, not taken for a successful save.
        archive.Close();
    } catch (CException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        reportError("Writer Error", QString("Could not save '%1'.\n\n%2").arg(path, QString::fromUtf8(text)));
        return false;
    }
    // The modified flag and the remembered path change only once the write has succeeded.
    m_document->setModified(false);
    m_path = path;
    statusBar()->showMessage(QString("Saved %1").arg(path));
    return true;
}

bool ExampleWindow::printToPdf(const QString& path)
{
    m_view->setHeaderText(canvas() ? canvas()->getName().GetString() : "");
    m_view->setFooterText("Printed by the Wavemill canvas example");
    // Starts as false, so an exception that guarded has caught also ends in the failure branch
    // below.
    bool printed = false;
    guarded([&] { printed = m_view->printFitted(path.toLocal8Bit().constData()); });
    if (printed) {
        statusBar()->showMessage(QString("Printed to %1").arg(path));
        return true;
    }
    const CString& cause = m_view->GetPrintError();
    reportError("Print Error", cause.IsEmpty() ? QString("Could not print to '%1'.").arg(path)
                                               : QString::fromLocal8Bit(cause.GetString()));
    return false;
}
