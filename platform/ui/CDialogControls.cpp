// The control table of dialogs: for every control kind, how its widget is
// made from the template and which of its signals become notifications.
#include "platform/ui/CDialog.h"

#include "platform/res/ResourceImages.h"
#include "platform/res/ResourceStyles.h"
#include "platform/ui/CDialogInternal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include <functional>
#include <iterator>

using namespace wavemill::detail;
using namespace wavemill::res;

namespace {

// Scroll bar request codes carried by WM_HSCROLL / WM_VSCROLL.
constexpr UINT kScrollLineUp = 0;
constexpr UINT kScrollLineDown = 1;
constexpr UINT kScrollPageUp = 2;
constexpr UINT kScrollPageDown = 3;
constexpr UINT kScrollThumbPosition = 4;
constexpr UINT kScrollThumbTrack = 5;
constexpr UINT kScrollTop = 6;
constexpr UINT kScrollBottom = 7;
constexpr UINT kScrollEnd = 8;

// Check boxes whose click does what the template says: non-auto boxes only
// report the click, three-state boxes cycle unchecked, checked, indeterminate.
class DialogCheckBox : public QCheckBox
{
public:
    DialogCheckBox(const QString& text, QWidget* parent, bool autoToggle, bool threeState)
        : QCheckBox(text, parent), m_auto(autoToggle)
    {
        // SetCheck asks isTristate before it accepts BST_INDETERMINATE, so this flag governs both
        // what clicking can reach and what the program can set.
        setTristate(threeState);
    }

protected:
    // Qt calls this on a click before it emits clicked, so a BN_CLICKED handler already reads the
    // new state of an auto box. For a non-auto box it reads the old state and has to call SetCheck
    // itself.
    void nextCheckState() override
    {
        if (!m_auto)
            return;
        if (!isTristate()) {
            setChecked(!isChecked());
            return;
        }
        // Qt's own three-state order is unchecked, partially checked, checked. Spelling the steps
        // out puts checked second, so two clicks on an empty box end at indeterminate and a third
        // empties it.
        switch (checkState()) {
        case Qt::Unchecked: setCheckState(Qt::Checked); break;
        case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
        default: setCheckState(Qt::Unchecked); break;
        }
    }

private:
    bool m_auto;
};

// A radio button that leaves its state on a click to a callback. With an empty callback, as
// non-auto buttons get, the click changes nothing and is merely reported.
class DialogRadioButton : public QRadioButton
{
public:
    DialogRadioButton(const QString& text, QWidget* parent, std::function<void()> autoCheck)
        : QRadioButton(text, parent), m_autoCheck(std::move(autoCheck))
    {
        // Qt's exclusivity works across radio buttons with the same parent, and these all sit
        // directly on the dialog's widget. Left on, it would join separate groups into one and
        // stop the callback from clearing a checked button.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override
    {
        if (m_autoCheck)
            m_autoCheck();
    }

private:
    std::function<void()> m_autoCheck;
};

// What making a control's widget starts from.
struct ControlSource {
    // The two references and the source itself are meant for the length of one create call.
    // Anything a widget needs later, such as the radio button callback, must copy its own values
    // out.
    CDialog& dialog;
    const DialogControl& control;
    QWidget* parent;   // the dialog's Qt dialog
    QString text;      // the template's text as Qt shows it
    DWORD style;
};

// The static's type picks one of three outcomes: a QFrame for lines, rectangles and frames, a
// QLabel with a picture, or a QLabel with text. CDialogItem later tells them apart by widget
// class, so a frame merely stores its text while a label shows it.
QWidget* createStatic(const ControlSource& c)
{
    // The type is a number in the low bits, not a set of flags, so it is masked out and compared
    // whole. Testing single bits would confuse types that share them.
    const DWORD type = c.style & SS_TYPEMASK;
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME
        || (type >= SS_BLACKRECT && type <= SS_WHITEFRAME)) {
        auto* frame = new QFrame(c.parent);
        frame->setFrameShape(type == SS_ETCHEDHORZ   ? QFrame::HLine
                             : type == SS_ETCHEDVERT ? QFrame::VLine
                                                     : QFrame::Box);
        // Among the types that reach this branch, the etched ones have the highest values, so one
        // comparison separates them from the plain rectangles and frames.
        frame->setFrameShadow(type >= SS_ETCHEDHORZ ? QFrame::Sunken : QFrame::Plain);
        // Filled rectangles need both steps: the palette supplies the colour, and
        // autoFillBackground makes a child widget paint it. The frame types skip this and keep
        // just their outline.
        if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            palette.setColor(QPalette::Window, type == SS_BLACKRECT  ? Qt::black
                                               : type == SS_GRAYRECT ? Qt::gray
                                                                     : Qt::white);
            frame->setPalette(palette);
        }
        return frame;
    }
    auto* label = new QLabel(c.parent);
    // A static shows its text as it stands: an error message or a name
    // that looks like markup must not be rendered (or fetch anything).
    label->setTextFormat(Qt::PlainText);
    if (type == SS_ICON || type == SS_BITMAP) {
        // For picture statics the template text is the resource name, passed on unconverted. If no
        // image comes back the label stays empty, so the name never appears on screen.
        const QImage image = type == SS_ICON ? loadIconImage(c.control.text) : loadBitmapImage(c.control.text);
        if (!image.isNull())
            label->setPixmap(QPixmap::fromImage(image));
    } else {
        // A QLabel without a buddy draws & like any other character, so prefixes are removed here
        // unless SS_NOPREFIX says that & is ordinary text. CDialogItem::SetText applies the same
        // rule to later changes.
        label->setText((c.style & SS_NOPREFIX) ? c.text : withoutMnemonics(c.text));
        const Qt::Alignment horizontal = type == SS_CENTER  ? Qt::AlignHCenter
                                         : type == SS_RIGHT ? Qt::AlignRight
                                                            : Qt::AlignLeft;
        label->setAlignment(horizontal | ((c.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        // The three plain alignments wrap. Other text types fall back to left alignment above and
        // stay on one line.
        label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    }
    if (c.style & SS_SUNKEN)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

// ES_MULTILINE decides the widget class, and the rest of the code relies on that: edit
// notifications and the text, selection and limit messages each cast to QLineEdit or
// QPlainTextEdit to choose their path.
QWidget* createEdit(const ControlSource& c)
{
    const DWORD style = c.style;
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(c.parent);
        edit->setPlainText(fromCrLf(c.text));
        edit->setReadOnly(style & ES_READONLY);
        // Both bars follow the template and not the amount of text: with the style the bar is
        // there even when everything fits, without it no bar appears however long the text is.
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
        // Either way of scrolling sideways means that long lines run on, so wrapping is kept for
        // edits that have neither WS_HSCROLL nor ES_AUTOHSCROLL.
        edit->setLineWrapMode(((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                                : QPlainTextEdit::WidgetWidth);
        if (!(style & WS_BORDER) && !(c.control.exStyle & WS_EX_CLIENTEDGE))
            edit->setFrameShape(QFrame::NoFrame);
        return edit;
    }
    auto* line = new QLineEdit(c.parent);
    line->setText(c.text);
    line->setReadOnly(style & ES_READONLY);
    line->setFrame((style & WS_BORDER) || (c.control.exStyle & WS_EX_CLIENTEDGE));
    if (style & ES_PASSWORD)
        line->setEchoMode(QLineEdit::Password);
    // The pattern ends in * so that the field can be emptied while typing. The line edit is the
    // validator's parent and deletes it.
    if (style & ES_NUMBER)
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    // Alignment is a two-bit number, so it is compared whole after masking; a value that is
    // neither centre nor right ends up left.
    const DWORD align = style & 3u;
    line->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    return line;
}

QWidget* createPushButton(const ControlSource& c)
{
    auto* button = new QPushButton(c.text, c.parent);
    // Push buttons in a QDialog are auto-default in Qt, which lets the focused one take over the
    // Enter key. Turning that off keeps the default with the button the template names.
    button->setAutoDefault(false);
    button->setDefault(c.control.kind() == ControlKind::DefPushButton);
    if (c.style & BS_FLAT)
        button->setFlat(true);
    return button;
}

QWidget* createCheckBox(const ControlSource& c)
{
    return new DialogCheckBox(c.text, c.parent, c.control.isAuto(), c.control.kind() == ControlKind::ThreeState);
}

QWidget* createRadioButton(const ControlSource& c)
{
    std::function<void()> autoCheck;
    if (c.control.isAuto()) {
        // The button's CDialogItem does not exist yet, since it is constructed around the finished
        // widget. The callback therefore keeps the id and looks the item up at each click. It
        // holds the dialog by reference, so the dialog must outlive the widget.
        autoCheck = [&dialog = c.dialog, id = c.control.id] {
            // Check this button and clear the other radio buttons of its group.
            CDialogItem* self = dialog.GetDlgItem(id);
            if (!self)
                return;
            const auto [first, end] = dialog.GetGroupRange(dialog.GetItemIndex(self));
            // The range is half open. With items 4 to 7 in the group, radio buttons at 4, 5 and 6
            // and a push button at 7, GetGroupRange gives 4 and 8; a click on 5 checks it, clears
            // 4 and 6 and skips 7. SetCheck does not emit clicked, so the cleared buttons send no
            // BN_CLICKED.
            for (int i = first; i < end; ++i) {
                CDialogItem& item = *dialog.GetItems()[std::size_t(i)];
                if (item.GetKind() == ControlKind::RadioButton)
                    item.SetCheck(&item == self ? BST_CHECKED : BST_UNCHECKED);
            }
        };
    }
    return new DialogRadioButton(c.text, c.parent, std::move(autoCheck));
}

// The controls that appear inside a group box are its siblings on the dialog's widget, not its
// children, so disabling or hiding the box does not affect them.
QWidget* createGroupBox(const ControlSource& c)
{
    return new QGroupBox(c.text, c.parent);
}

QWidget* createListBox(const ControlSource& c)
{
    // The selection styles are tried in order, so LBS_NOSEL wins over LBS_MULTIPLESEL, and that
    // over LBS_EXTENDEDSEL. The mode chosen here is what GetCurSel, SetSel, GetSelCount and
    // GetSelItems test later.
    const DWORD style = c.style;
    auto* list = new QListWidget(c.parent);
    if (style & LBS_NOSEL)
        list->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_MULTIPLESEL)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else if (style & LBS_EXTENDEDSEL)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER) && !(c.control.exStyle & WS_EX_CLIENTEDGE))
        list->setFrameShape(QFrame::NoFrame);
    return list;
}

QWidget* createComboBox(const ControlSource& c)
{
    auto* combo = new QComboBox(c.parent);
    // Every type but the drop-down list gets an edit field. For those the insert policy must be
    // NoInsert, because Qt would otherwise add typed text as a new entry on Enter and shift the
    // indexes the program counts on.
    combo->setEditable((c.style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
    if (combo->isEditable())
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCurrentIndex(-1);
    return combo;
}

QWidget* createScrollBar(const ControlSource& c)
{
    auto* bar = new QScrollBar((c.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, c.parent);
    // This range holds until SetScrollRange is called.
    bar->setRange(0, 100);
    return bar;
}

QWidget* createCustom(const ControlSource& c)
{
    auto* frame = new QFrame(c.parent);
    frame->setFrameShape((c.style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    frame->setObjectName(toQt(c.control.className.c_str()));
    return frame;
}

} // namespace

// Notifications reach the dialog through its private itemCommand and its
// window procedure; each control kind connects the signals it has.
class CDialogNotifications
{
public:
    // Kinds without notifications get this empty function, so CDialogControls::connect can call
    // through the table without testing for null.
    static void none(CDialog&, CDialogItem&, QDialog*) {}

    static void button(CDialog& dialog, CDialogItem& item, QDialog* context)
    {
        auto* button = qobject_cast<QAbstractButton*>(item.GetWidget());
        // clicked comes from the user or from CDialogItem::Click, not from SetCheck. The lambda
        // keeps references, so dialog and item must live as long as the button can emit;
        // destroying the context widget also ends the connection.
        QObject::connect(button, &QAbstractButton::clicked, context,
                         [&dialog, &item] { dialog.itemCommand(item, BN_CLICKED); });
    }

    static void edit(CDialog& dialog, CDialogItem& item, QDialog* context)
    {
        // QLineEdit has a signal for user edits alone, textEdited. QPlainTextEdit has just
        // textChanged, which setPlainText fires too, so having the focus is taken as the sign that
        // the user is typing.
        if (auto* line = qobject_cast<QLineEdit*>(item.GetWidget()))
            QObject::connect(line, &QLineEdit::textEdited, context,
                             [&dialog, &item] { dialog.itemCommand(item, EN_CHANGE); });
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(item.GetWidget()))
            QObject::connect(edit, &QPlainTextEdit::textChanged, context, [&dialog, &item] {
                if (item.GetWidget()->hasFocus())
                    dialog.itemCommand(item, EN_CHANGE);
            });
    }

    static void list(CDialog& dialog, CDialogItem& item, QDialog* context)
    {
        auto* list = qobject_cast<QListWidget*>(item.GetWidget());
        // This signal does not tell the user's selection from the program's. SetCurSel and SetSel
        // block the widget's signals for that reason.
        QObject::connect(list, &QListWidget::itemSelectionChanged, context,
                         [&dialog, &item] { dialog.itemCommand(item, LBN_SELCHANGE); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, context,
                         [&dialog, &item] { dialog.itemCommand(item, LBN_DBLCLK); });
    }

    static void combo(CDialog& dialog, CDialogItem& item, QDialog* context)
    {
        auto* combo = qobject_cast<QComboBox*>(item.GetWidget());
        // activated is emitted when the user picks an entry, even the one already selected, and
        // not on setCurrentIndex. Program changes therefore send no CBN_SELCHANGE.
        QObject::connect(combo, &QComboBox::activated, context,
                         [&dialog, &item] { dialog.itemCommand(item, CBN_SELCHANGE); });
    }

    static void scrollBar(CDialog& dialog, CDialogItem& item, QDialog* context)
    {
        auto* bar = qobject_cast<QScrollBar*>(item.GetWidget());
        // The orientation is read once, at connect time, so it must be final by then;
        // createScrollBar sets it in the constructor.
        const UINT message = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
        CDialogItem* raw = &item;
        QObject::connect(bar, &QAbstractSlider::actionTriggered, context, [&dialog, raw, bar, message](int action) {
            UINT code = kScrollEnd;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = kScrollLineDown; break;
            case QAbstractSlider::SliderSingleStepSub: code = kScrollLineUp; break;
            case QAbstractSlider::SliderPageStepAdd: code = kScrollPageDown; break;
            case QAbstractSlider::SliderPageStepSub: code = kScrollPageUp; break;
            case QAbstractSlider::SliderToMinimum: code = kScrollTop; break;
            case QAbstractSlider::SliderToMaximum: code = kScrollBottom; break;
            case QAbstractSlider::SliderMove: code = kScrollThumbTrack; break;
            default: return;
            }
            // Qt emits actionTriggered after moving sliderPosition but before updating value. The
            // message carries the new position, while GetScrollPos, which reads value, still
            // returns the old one inside the handler. The position travels in 16 bits, so it is
            // exact from 0 to 65535.
            dialog.SendMessage(message, MAKEWPARAM(WORD(code), WORD(bar->sliderPosition())),
                               reinterpret_cast<LPARAM>(raw->GetSafeHwnd()));
        });
        // Letting go of the thumb sends the final position first and the end code after it, so a
        // handler that waits for the end has already seen where the thumb stopped. Line and page
        // steps send no end code.
        QObject::connect(bar, &QAbstractSlider::sliderReleased, context, [&dialog, raw, bar, message] {
            dialog.SendMessage(message, MAKEWPARAM(WORD(kScrollThumbPosition), WORD(bar->sliderPosition())),
                               reinterpret_cast<LPARAM>(raw->GetSafeHwnd()));
            dialog.SendMessage(message, MAKEWPARAM(WORD(kScrollEnd), 0), reinterpret_cast<LPARAM>(raw->GetSafeHwnd()));
        });
    }
};

namespace {

// Creating and connecting are separate steps because the item is built between them, from the
// widget that create returns. The two functions of a row belong together: connect casts to the
// class its create makes, and a mismatched pair would cast to null and then use it.
struct ControlEntry {
    ControlKind kind;
    QWidget* (*create)(const ControlSource& source);
    void (*connect)(CDialog& dialog, CDialogItem& item, QDialog* context);
    bool takesFocus;    // statics and group boxes never take the focus
    bool widgetHeight;  // no taller than the widget wants (the template height includes a drop-down list)
};

// One row per control kind, in the order of ControlKind.
constexpr ControlEntry kControls[] = {
    {ControlKind::Static, createStatic, CDialogNotifications::none, false, false},
    {ControlKind::Edit, createEdit, CDialogNotifications::edit, true, false},
    {ControlKind::PushButton, createPushButton, CDialogNotifications::button, true, false},
    {ControlKind::DefPushButton, createPushButton, CDialogNotifications::button, true, false},
    {ControlKind::CheckBox, createCheckBox, CDialogNotifications::button, true, false},
    {ControlKind::ThreeState, createCheckBox, CDialogNotifications::button, true, false},
    {ControlKind::RadioButton, createRadioButton, CDialogNotifications::button, true, false},
    {ControlKind::GroupBox, createGroupBox, CDialogNotifications::none, false, false},
    {ControlKind::ListBox, createListBox, CDialogNotifications::list, true, false},
    {ControlKind::ComboBox, createComboBox, CDialogNotifications::combo, true, true},
    {ControlKind::ScrollBar, createScrollBar, CDialogNotifications::scrollBar, true, false},
    {ControlKind::Custom, createCustom, CDialogNotifications::none, true, false},
};

// Checked at compile time, because entryOf uses the kind as an index and would silently return
// another kind's row if the order slipped.
constexpr bool tableInKindOrder()
{
    for (std::size_t i = 0; i < std::size(kControls); ++i)
        if (std::size_t(kControls[i].kind) != i)
            return false;
    // Catches rows missing at the end, which the loop cannot see. Custom must stay the last kind:
    // with 12 rows it has the value 11, and 11 + 1 matches the size.
    return std::size(kControls) == std::size_t(ControlKind::Custom) + 1;
}
static_assert(tableInKindOrder(), "one row per control kind, in the order of ControlKind");

// There is no range check, so the kind must be one of the enumerators the table covers.
const ControlEntry& entryOf(ControlKind kind) { return kControls[std::size_t(kind)]; }

} // namespace

QWidget* CDialogControls::create(CDialog& dialog, const DialogControl& control)
{
    // The dialog's Qt widget must exist by now: it becomes the parent, and so the owner, of the
    // new widget.
    const ControlSource source{dialog, control, dialog.GetDialogWidget(), toQt(control.text.c_str()), control.style};
    return entryOf(control.kind()).create(source);
}

void CDialogControls::connect(CDialog& dialog, CDialogItem& item)
{
    // Call this once for each item. A second call would add a second set of connections, and each
    // click or change would be reported twice.
    entryOf(item.GetKind()).connect(dialog, item, dialog.GetDialogWidget());
}

bool CDialogControls::takesFocus(ControlKind kind) { return entryOf(kind).takesFocus; }

bool CDialogControls::widgetHeight(ControlKind kind) { return entryOf(kind).widgetHeight; }
