// Graphshow's dialogs with the real graph controls module, found through the
// build tree's registration file.
#include "DemoTestSupport.h"
#include "GraphDialog.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

using namespace demo_test;
using graphshow::CGraphDialog;
using graphshow::GraphCall;

namespace {

// Pending events are handled first, so that a repaint asked for by the last button press is in the
// picture. The fixed format matters to the comparisons: QImage's operator== also compares formats,
// so both grabs must share one.
QImage picture(QWidget* widget)
{
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Goes by the button's text in the template. An unknown template or button gives false, so the
// picture check then still applies.
bool isCrossHair(int templateId, int button)
{
    const wavemill::res::DialogTemplate* tmpl = wavemill::res::findDialog(templateId);
    const wavemill::res::DialogControl* item = tmpl ? tmpl->findControl(button) : nullptr;
    return item && item->text == "Crosshair";
}

#ifdef GRAPHSHOW_HAS_GRAPH_CONTROLS
TEST(GraphControls, EveryDialogOpensAndEveryButtonChangesItsGraph)
{
    // A registry left pointing at another file would load some other module, and the checks below
    // would not be about the real controls.
    ASSERT_EQ(wavemill::ui::CControlRegistry::RegistrationFile(), BUILD_REGISTRATION_FILE);
    for (const auto& spec : graphshow::graphDialogs()) {
        SCOPED_TRACE(spec.templateId);
        DialogScript script;
        // Runs inside DoModal. A failed ASSERT leaves just this lambda; the script then ends the
        // dialog, so the loop goes on to the next one.
        script.byTemplate[spec.templateId] = [&](CDialog& dialog) {
            auto& graph = static_cast<CGraphDialog&>(dialog).GetControlHost();
            ASSERT_TRUE(graph.HasControl());
            QWidget* control = graph.GetControlWindow()->widget();
            EXPECT_GT(control->width(), 400);
            EXPECT_GT(control->height(), 200);
            // The data buttons first (twice: bands need a second row), so
            // the other buttons have curves to change.
            int curves = 0;
            for (int b = 0; b < 4; ++b) {
                if (spec.buttons[std::size_t(b)].kind != GraphCall::Kind::Data)
                    continue;
                for (int press = 0; press < 2; ++press) {
                    const QImage before = picture(control);
                    dialog.PressButton(1001 + b);
                    // The count runs on over both presses and the data buttons: two such buttons
                    // give 1, 2, 3, 4.
                    EXPECT_EQ(graph.InvokeGet(2), ++curves) << "button " << 1001 + b << " adds a curve";
                    EXPECT_NE(picture(control), before) << "button " << 1001 + b << " shows its curve";
                }
            }
            for (int b = 0; b < 4; ++b) {
                const GraphCall& call = spec.buttons[std::size_t(b)];
                if (call.kind == GraphCall::Kind::Data)
                    continue;
                // For a toggle, dispatch is the get method. 0 marks a button with no state to
                // read, which is judged by the picture alone.
                const long get = call.kind == GraphCall::Kind::Toggle ? call.dispatch : 0;
                const int stateBefore = get ? graph.InvokeGet(get) : 0;
                const QImage before = picture(control);
                dialog.PressButton(1001 + b);
                if (get)
                    EXPECT_NE(graph.InvokeGet(get), stateBefore) << "button " << 1001 + b << " toggles";
                // The cross hair shows only while a mouse button is held.
                if (!isCrossHair(spec.templateId, 1001 + b))
                    EXPECT_NE(picture(control), before) << "button " << 1001 + b << " changes the picture";
            }
            // A right-click on the graph brings up the library's popup menu.
            const QPoint middle(control->width() / 2, control->height() / 2);
            // Qt's buttons argument is the state after the event: the right button is still held
            // on the press and no longer on the release.
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent click(type, middle, control->mapToGlobal(middle), Qt::RightButton,
                                  type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(control, &click);
            }
            EXPECT_EQ(script.popupMenus, 1);
            const std::string png = std::string(DEMO_OUTPUT_DIR) + "/graphshow-" + std::to_string(spec.templateId)
                                    + ".png";
            EXPECT_TRUE(picture(dialog.GetDialogWidget()).save(QString::fromStdString(png)));
        };
        CGraphDialog dialog(spec, nullptr);
        dialog.DoModal();
        // A single entry also shows that no button opened a further dialog.
        EXPECT_EQ(script.opened, std::vector<int>{spec.templateId});
    }
}
#endif

} // namespace
