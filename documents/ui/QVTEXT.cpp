// The document editor: controls, menus, layout, keys, character formatting and the
// clipboard. The document file, the settings and the conversions are in QVTEXT_file.cpp.
#include "QVTEXT.h"

#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "QV_WinAPI.h"
#include "RichText.h"
#include "RtfFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextEditCfg.h"
#include "Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

namespace {

// Copying, the paste tests and inserting all go by this one name, so what the editor puts on the
// clipboard it can also read back.
const QString RtfMime = QStringLiteral("text/rtf");

// The first digit of a number stands at that character: "10" begins at the 10th, "100" at the
// 100th. The numbers from 100 on are followed by two dots instead of three, which keeps the next
// mark in place.
const QString Ruler = QStringLiteral(
    "1...|....10...|....20...|....30...|....40...|....50...|....60...|....70...|....80...|....90...|....100..|"
    "....110..|....120..|....130..|....|");

// Lengths in the layout are twips, about 567 to the centimetre: 21 * 567 = 11907.
constexpr double PaperWidth = 11907;   // 21.0 cm
constexpr double FrameHeight = 660;    // the address frame
constexpr double RulerHeight = 300;

const int SizeList[] = {7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 40, 72};

// Takes twips and sets pixels. In a small window the sums in FormArrange() can turn negative, so
// width and height stop at 0.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), std::max(0, rt::toPx(width)), std::max(0, rt::toPx(height)));
}


} // namespace

// ---- the document box -------------------------------------------------------------------

QVTEXTBox::QVTEXTBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
}

// The hook sees each key first. When it gives true the key is used up and the box's own handling
// is left out.
void QVTEXTBox::keyPressEvent(QKeyEvent* e)
{
    if (keyHook && keyHook(e)) return;
    QTextEdit::keyPressEvent(e);
}

// The box's standard menu never appears. The event is accepted even without a hook, so it does not
// travel on to the parent widget.
void QVTEXTBox::contextMenuEvent(QContextMenuEvent* e)
{
    if (menuHook) menuHook(e->globalPos());
    e->accept();
}

QMimeData* QVTEXTBox::createMimeDataFromSelection() const
{
    // The selection goes out as rich text only.
    const QTextCursor c = textCursor();
    // Qt takes over the object returned here. Copy() puts the same form on the clipboard itself,
    // while this method serves what the box starts on its own, such as dragging a selection.
    auto* m = new QMimeData;
    m->setData(RtfMime, rt::writeRtf(*document(), c.selectionStart(), c.selectionEnd() - c.selectionStart()));
    return m;
}

bool QVTEXTBox::canInsertFromMimeData(const QMimeData* source) const
{
    // Has to agree with insertFromMimeData(), which handles just these two forms, and with the
    // tests in PasteEnable() and Paste().
    return source->hasFormat(RtfMime) || source->hasText();
}

void QVTEXTBox::insertFromMimeData(const QMimeData* source)
{
    // Removing the selection and inserting form one edit block, so a single undo takes back the
    // whole paste. Rich text is preferred when the source offers both forms. The cursor is a copy,
    // and setting it at the end moves the box's caret behind what was inserted.
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    if (source->hasFormat(RtfMime)) rt::insertRtf(c, source->data(RtfMime));
    else if (source->hasText()) rt::insertPlainText(c, source->text());
    c.endEditBlock();
    setTextCursor(c);
}

// ---- load -------------------------------------------------------------------------------

QVTEXT::QVTEXT(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    setObjectName(QStringLiteral("QVTEXT"));
    // SubCall is read once here, and closeEvent() sets it back to 0; from then on templateMode_
    // alone tells whether the window was called for a template.
    templateMode_ = SubCall != 0;
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Scriptora/Quorvane ") + QV_Sys::FamilyName());
    buildControls();
    buildMenus();
    // The box's signals are connected in buildControls(), before box_ exists; SelectionStatus()
    // returns early until then. The wrapper works on the document of rtfDocu, so it can only be
    // made after the controls.
    box_ = std::make_unique<rt::RichText>(rtfDocu->document());
    CombosFill();
    FormInit();
    QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 12);
    if (!MainForm) resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
}

QVTEXT::~QVTEXT()
{
    // A window destroyed without closing still lets its document go.
    holdRelease();
}

void QVTEXT::buildControls()
{
    QWidget* c = client();
    Toolbar1 = toolBar();
    // The first text is the key that ToolbarClick() looks up. A key changed here and not there
    // leaves the button without a command.
    Toolbar1->addButton(QStringLiteral("New"), QStringLiteral("Neu"), QStringLiteral("Neu"));
    Toolbar1->addButton(QStringLiteral("Open"), QStringLiteral("Öffnen"), QStringLiteral("Öffnen"));
    Toolbar1->addButton(QStringLiteral("Save"), QStringLiteral("Speichern"), QStringLiteral("Speichern"));
    Toolbar1->addSeparator();
    Toolbar1->addButton(QStringLiteral("Print"), QStringLiteral("Drucken"), QStringLiteral("Drucken"));
    Toolbar1->addButton(QStringLiteral("Printshow"), QStringLiteral("Vorschau"));
    Toolbar1->addSeparator();
    Toolbar1->addButton(QStringLiteral("Cut"), QStringLiteral("Ausschneiden"), QStringLiteral("Ausschneiden"));
    Toolbar1->addButton(QStringLiteral("Copy"), QStringLiteral("Kopieren"), QStringLiteral("Kopieren"));
    Toolbar1->addButton(QStringLiteral("Paste"), QStringLiteral("Einfügen"), QStringLiteral("Einfügen"));
    Toolbar1->addSeparator();
    Toolbar1->addButton(QStringLiteral("SideParms"), QStringLiteral("Formular"), QStringLiteral("Formular einrichten"));
    Toolbar1->addSeparator();
    cboCharSet = new QComboBox(Toolbar1);
    cboCharSet->setEditable(true);
    cboCharSet->setMinimumContentsLength(18);
    // A name that is typed in is used, but it does not join the list.
    cboCharSet->setInsertPolicy(QComboBox::NoInsert);
    Toolbar1->addWidget(cboCharSet);
    cboCharPoints = new QComboBox(Toolbar1);
    cboCharPoints->setEditable(true);
    cboCharPoints->setMinimumContentsLength(3);
    cboCharPoints->setInsertPolicy(QComboBox::NoInsert);
    Toolbar1->addWidget(cboCharPoints);
    Toolbar1->addSeparator();
    for (const char* k : {"Fett", "Kursiv", "Underline"}) {
        QToolButton* b = Toolbar1->addButton(QString::fromLatin1(k), QString::fromLatin1(k));
        b->setCheckable(true);
    }
    QFont f = Toolbar1->button("Fett")->font();
    f.setBold(true);
    Toolbar1->button("Fett")->setFont(f);
    Toolbar1->button("Fett")->setText(QStringLiteral("F"));
    f = Toolbar1->button("Kursiv")->font();
    f.setItalic(true);
    Toolbar1->button("Kursiv")->setFont(f);
    Toolbar1->button("Kursiv")->setText(QStringLiteral("K"));
    f = Toolbar1->button("Underline")->font();
    f.setUnderline(true);
    Toolbar1->button("Underline")->setFont(f);
    Toolbar1->button("Underline")->setText(QStringLiteral("U"));
    Toolbar1->addSeparator();
    Toolbar1->addButton(QStringLiteral("Left"), QStringLiteral("Links"))->setCheckable(true);
    Toolbar1->addButton(QStringLiteral("Center"), QStringLiteral("Mitte"))->setCheckable(true);
    Toolbar1->addButton(QStringLiteral("Right"), QStringLiteral("Rechts"))->setCheckable(true);
    Toolbar1->addSeparator();
    Toolbar1->addDropDown(QStringLiteral("Help"), QStringLiteral("?"),
                          {QStringLiteral("Info zur Software"), QStringLiteral("Hilfe zum Thema"),
                           QStringLiteral("Hilfe zum Texteditor")});
    connect(Toolbar1, &rt::ToolBar::buttonClicked, this, [this](const QString& key) { ToolbarClick(key); });
    // The index follows the order of the three captions given to addDropDown(), so the keys here
    // have to stand in the same order.
    connect(Toolbar1, &rt::ToolBar::menuItemClicked, this, [this](const QString&, int i) {
        static const char* keys[] = {"Info", "HelpTheme", "HelpEdit"};
        if (i >= 0 && i < 3) ToolbarClick(QString::fromLatin1(keys[i]));
    });
    // The activated signal comes when the user picks an entry, not when the program sets one.
    // SelectionStatus() can therefore show the caret's font here without changing the text.
    connect(cboCharSet, &QComboBox::activated, this, [this] { SetFontName(cboCharSet->currentText()); });
    connect(cboCharPoints, &QComboBox::activated, this, [this] { SetFontSize(cboCharPoints->currentText()); });
    // A name or size typed and confirmed with Enter.
    connect(cboCharSet->lineEdit(), &QLineEdit::returnPressed, this, [this] { SetFontName(cboCharSet->currentText()); });
    connect(cboCharPoints->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { SetFontSize(cboCharPoints->currentText()); });

    fraParms = new QGroupBox(QStringLiteral("Adressen Auswahl "), c);
    fraParms->hide();
    picDocu = new QWidget(c);
    picDocu->setAutoFillBackground(true);
    QPalette grey = picDocu->palette();
    grey.setColor(QPalette::Window, grey.color(QPalette::Dark));
    picDocu->setPalette(grey);
    txtLineal = new QLineEdit(Ruler, picDocu);
    txtLineal->setReadOnly(true);
    // A scale as long as the paper it measures: what the view does not show is cut.
    txtLineal->setProperty("scale", true);
    txtLineal->setFrame(false);
    QPalette rp = txtLineal->palette();
    rp.setColor(QPalette::Base, grey.color(QPalette::Dark));
    rp.setColor(QPalette::Text, Qt::white);
    txtLineal->setPalette(rp);
    picPaper = new QWidget(picDocu);
    picPaper->setAutoFillBackground(true);
    QPalette white = picPaper->palette();
    white.setColor(QPalette::Window, Qt::white);
    picPaper->setPalette(white);
    picHeader = new QWidget(picPaper);
    picHeader->setAutoFillBackground(true);
    for (int i = 0; i < 2; ++i) {
        txtHeader[i] = new QPlainTextEdit(picHeader);
        txtHeader[i]->setReadOnly(true);
        txtHeader[i]->setFrameShape(QFrame::NoFrame);
        txtHeader[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        txtHeader[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        txtHeader[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    rtfDocu = new QVTEXTBox(picPaper);
    rtfDocu->setFrameShape(QFrame::NoFrame);
    // Lines break at a fixed width that FormArrange() takes from the paper and its margins, so
    // making the window wider or narrower leaves the line breaks where they are.
    rtfDocu->setLineWrapMode(QTextEdit::FixedPixelWidth);
    rtfDocu->keyHook = [this](QKeyEvent* e) { return docKey(e); };
    rtfDocu->menuHook = [this](const QPoint& p) {
        PasteEnable();
        menuArray(GEdit)->popup(p);
    };
    // While loading_ is set, changes of the text come from the program and do not mark the
    // document as changed.
    connect(rtfDocu, &QTextEdit::textChanged, this, [this] {
        if (!loading_) DocuChanged = 1;
    });
    connect(rtfDocu, &QTextEdit::cursorPositionChanged, this, [this] { CursorStatus(); });
    connect(rtfDocu, &QTextEdit::selectionChanged, this, [this] { SelectionStatus(); });
    // Switching an attribute with nothing selected changes the format for typing but not the
    // selection, so the buttons need this signal as well.
    connect(rtfDocu, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionStatus(); });
    // The other areas give the focus back to the document.
    for (QWidget* w : {picDocu, picPaper, picHeader, static_cast<QWidget*>(txtHeader[0]),
                       static_cast<QWidget*>(txtHeader[1]), static_cast<QWidget*>(txtLineal)})
        w->installEventFilter(this);
    // The clipboard can change from another program at any time, and the Paste entry and button
    // follow it.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { PasteEnable(); });

    stbStatus = statusBar();
    stbStatus->setPanelCount(5);
    stbStatus->setPanelText(1, QStringLiteral("Position:"));
    stbStatus->setPanelText(2, QStringLiteral("Zeile xx Spalte yy"));
    stbStatus->setPanelText(3, QStringLiteral("FEST"));
    stbStatus->setPanelText(4, QStringLiteral("NUM"));
    stbStatus->setPanelText(5, QStringLiteral("EINFG"));
    stbStatus->setPanelWidth(2, 2400);
    stbStatus->setPanelWidth(3, 700);
    stbStatus->setPanelWidth(4, 700);
    stbStatus->setPanelWidth(5, 800);
}

void QVTEXT::buildMenus()
{
    rt::MenuArray* m = addMenu(QStringLiteral("&Datei"), GDatei);
    // Each number is the item's place in the menu and is what Dispatch() receives. The separators
    // take numbers of their own (4, 7 and 10), so an entry put in between shifts the numbers after
    // it.
    const std::pair<int, const char*> datei[] = {
        {mnuNew, "&Neu"}, {mnuOpen, "Ö&ffnen.."}, {mnuSave, "&Speichern"}, {mnuSaveAs, "Speichern &unter..."},
        {4, "-"}, {mnuSideParm, "Seite ein&richten.."}, {mnuPrinter, "Drucker &einrichten.."}, {7, "-"},
        {mnuPrintShow, "Seiten&vorschau"}, {mnuPrint, "&Drucken.."}, {10, "-"}, {mnuClose, "&Schließen"},
    };
    for (const auto& [i, caption] : datei) m->setCaption(i, QString::fromUtf8(caption));
    m->item(mnuNew)->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    m->item(mnuOpen)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    m->item(mnuSave)->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m->item(mnuSaveAs)->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    m->item(mnuPrint)->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    m->item(mnuClose)->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));

    m = addMenu(QStringLiteral("&Bearbeiten"), GEdit);
    m->setCaption(mnuCopy, QStringLiteral("&Kopieren"));
    m->setCaption(mnuCut, QStringLiteral("&Ausschneiden"));
    m->setCaption(mnuPaste, QStringLiteral("&Einfügen"));
    m->setCaption(3, QStringLiteral("-"));
    m->setCaption(mnuAnsiConv, QStringLiteral("Ansi&Convert"));
    m->setCaption(mnuRtfConv, QStringLiteral("TXT-&RTF Convert"));
    // Shown as the box's own keys; the box handles Ctrl+C, X and V itself.
    m->item(mnuCopy)->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    m->item(mnuCut)->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    m->item(mnuPaste)->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    // With a window-wide shortcut, Ctrl+C typed in another field, such as the font name, would be
    // taken by the menu and act on the document instead.
    for (int i : {mnuCopy, mnuCut, mnuPaste}) m->item(i)->setShortcutContext(Qt::WidgetShortcut);
    m->item(mnuRtfConv)->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    // The state of Paste is read again each time the menu opens.
    connect(m->menu(), &QMenu::aboutToShow, this, [this] { PasteEnable(); });

    m = addMenu(QStringLiteral("&Format"), GFormat);
    m->setCaption(mnuDocuTyp, QStringLiteral("Document-Druck&typ"));
    m->setCaption(mnuSchrift, QStringLiteral("&Schriftart.."));

    m = addMenu(QStringLiteral("E&xtra"), GExtra);
    m->setCaption(0, QStringLiteral("Adress&Typ"));
    m->setCaption(1, QStringLiteral("Adress&Sortiermodus"));
    m->setCaption(2, QStringLiteral("Adress&Wahl"));
    m->setCaption(3, QStringLiteral("Adress&Liste"));

    m = addMenu(QStringLiteral("&Hilfe"), GHelp);
    m->setCaption(mnuHelpInfo, QStringLiteral("&Info"));
    m->setCaption(mnuHelpTheme, QStringLiteral("&Hilfe zum Thema"));
    m->setCaption(mnuHelpTed, QStringLiteral("Hilfe zum &Texteditor"));
    buildAddressFrame();
}

void QVTEXT::CombosFill()
{
    PrintTypeCheck();
    const QStringList fonts = QFontDatabase::families();
    cboCharSet->addItems(fonts);
    cboCharSet->model()->sort(0);
    // A negative result means that the list does not hold the name; it is then written into the
    // edit field, so the box still shows the printer font that is set.
    if (QV_STD::ComboSelText(cboCharSet, QV_Sys::PrnFontName) < 0) cboCharSet->setEditText(QV_Sys::PrnFontName);
    for (int s : SizeList) cboCharPoints->addItem(QString::number(s));
    if (QV_STD::ComboSelText(cboCharPoints, QString::number(QV_Sys::PrnFontSize)) < 0)
        cboCharPoints->setEditText(QString::number(QV_Sys::PrnFontSize));
}

void QVTEXT::FormInit()
{
    // The type starts at 0 before the settings are loaded, and PrintTypeCheck() runs at the end,
    // when the type is settled.
    PrintType = 0;
    CfgFile(QStringLiteral("load"));
    optWordRead();
    // The letterhead preview: the client company, or the system's letterhead texts.
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    const QString crlf = QStringLiteral("\r\n");
    // Bit 8 of the client's parameters chooses its own name and address for the preview; without
    // it the five system texts are shown, two in the upper field and three in the lower.
    if (QV_STD::BitTest(m.ParmBits, 8)) {
        txtHeader[0]->setPlainText(QV_STD::RTrim(m.Name) + crlf + QV_STD::RTrim(m.Zusatz));
        txtHeader[1]->setPlainText(QV_STD::RTrim(m.Strasse) + crlf + QV_STD::RTrim(m.Ort) + crlf + QStringLiteral("-"));
    } else {
        txtHeader[0]->setPlainText(QV_Sys::SysVar[1] + crlf + QV_Sys::SysVar[2]);
        txtHeader[1]->setPlainText(QV_Sys::SysVar[3] + crlf + QV_Sys::SysVar[4] + crlf + QV_Sys::SysVar[5]);
    }
    PrintTypeCheck();
}

void QVTEXT::optWordRead()
{
    // The -1 stands for "not delivered": the option bits are taken over only when the call
    // succeeds and gives a value of 0 or more. Otherwise PrnOptBits stays as it was.
    int i1 = -1, i2 = -1, i3 = -1, i4 = -1, mo = -1, yr = -1;
    if (QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, i4, mo, yr) && i4 >= 0) QVWSW::PrnOptBits = i4;
    OptWord = QVWSW::PrnOptBits;
    // Bit 7 brings bit 6 with it. This is done in OptWord after the copy, so PrnOptBits keeps the
    // value that was read.
    if (QV_STD::BitTest(qint16(OptWord), 7)) QV_STD::BitSet(OptWord, 6);
}

// ---- window events ------------------------------------------------------------------------

void QVTEXT::Form_Activate()
{
    // Activation comes again each time the user returns to the window. The flag keeps the document
    // from being opened or begun anew then; the layout, status and focus below are renewed each
    // time.
    if (!firstActivated_) {
        firstActivated_ = true;
        int none = 0;
        AdrRangeSelect(QStringLiteral("load"), none);
        QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, templateMode_ ? 11 : 10);
        if (templateMode_) {
            // In template mode the caller has left folder and file name in CMNDLG; closeEvent()
            // hands the names back the same way.
            DocuDir = QV_FIL::PathSlash(CMNDLG::TxtEdDir);
            QString name = CMNDLG::TxtEdFile;
            int mode = 0;
            DocuOpen(mode, name);
        } else {
            DocuNew();
        }
        FormRefresh();
    }
    // The frame has to be shown before FormArrange(), which leaves room for it only when it is
    // visible.
    fraParms->show();
    FormArrange();
    StatusText(QStringLiteral("Menüauswahl"));
    DocuFocus();
}

void QVTEXT::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // The areas are arranged only when keepMinimumSize() gives true; otherwise they stay as they
    // are for this event.
    if (keepMinimumSize(MinWidth, MinHeight)) FormArrange();
}

// Goes through closeEvent(), so this way out asks about unsaved changes like the others.
void QVTEXT::reject() { close(); }

void QVTEXT::closeEvent(QCloseEvent* e)
{
    // A second close event after a completed one is accepted at once, without asking again or
    // saving the settings twice.
    if (closed_) {
        e->accept();
        return;
    }
    // When SaveAsk() gives false the window stays open, and HeaderLayout() puts the fonts, the
    // insert mode and the focus back in order.
    if (!SaveAsk()) {
        e->ignore();
        HeaderLayout();
        return;
    }
    closed_ = true;
    CfgFile(QStringLiteral("save"));
    // The document may have been saved under another name or folder, so the caller gets the
    // current ones. Clearing SubCall ends the template call, and the next window opens as a normal
    // editor.
    if (templateMode_) {
        CMNDLG::TxtEdFile = DocuName;
        CMNDLG::TxtEdDir = DocuDir;
        SubCall = 0;
    }
    if (MainForm) QV_Sys::FormPlace2(this, MainForm, 0, 0, templateMode_ ? 11 : 10);
    e->accept();
}

bool QVTEXT::eventFilter(QObject* watched, QEvent* e)
{
    // The address fields have to keep the focus to be usable, so they are dealt with before the
    // rule below, which sends the focus to the document.
    if (watched == cboAdrTyp || watched == cboAdrSM || watched == txtAdr[0] || watched == txtAdr[1]) {
        if (addressKey(watched, e)) return true;
        return rt::Form::eventFilter(watched, e);
    }
    // A click or a focus change in the grey area, the paper, the ruler or the letterhead leads
    // back to the text. The event itself is still passed on.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
        if (watched != rtfDocu && isVisible()) DocuFocus();
    }
    return rt::Form::eventFilter(watched, e);
}

// ---- layout -------------------------------------------------------------------------------

int QVTEXT::letterheadHeight() const
{
    // The heights follow from FormArrange(): the first header text takes 720 below the top margin,
    // which is the room types 1 and 5 give. The second ends at 720 + 240 + 720 = 1680, which fits
    // into the 2400 of type 2. With a margin of 20 mm, about 1134 twips, type 1 comes to about
    // 1854.
    const int top = QV_PRN::ToTwips(QV_Sys::PrnPage[2], QStringLiteral("mm"));
    if (PrintType == 1 || PrintType == 5) return top + 720;
    if (PrintType == 2) return top + 2400;
    return top;
}

void QVTEXT::FormArrange()
{
    // The whole layout is reckoned in twips, and place() converts it to pixels. Positions are
    // relative to the parent widget, so the header texts count from picHeader and the paper from
    // picDocu.
    const double scaleW = rt::toTwips(client()->width());
    const double scaleH = rt::toTwips(client()->height());
    const double left = QV_PRN::ToTwips(QV_Sys::PrnPage[1], QStringLiteral("mm"));
    const double right = QV_PRN::ToTwips(QV_Sys::PrnPage[5], QStringLiteral("mm"));
    const double top = QV_PRN::ToTwips(QV_Sys::PrnPage[2], QStringLiteral("mm"));
    const double frame = fraParms->isVisible() ? FrameHeight : 0;
    place(fraParms, 60, 60, scaleW - 120, FrameHeight);
    arrangeAddressFrame();
    // With the frame shown the document area starts at 60 + 660 + 60 = 780, otherwise at 60.
    const double docuTop = frame > 0 ? 60 + frame + 60 : 60;
    const double docuW = scaleW - 120;
    // The 180 are three gaps of 60: above the frame, below it, and at the bottom of the window.
    // With the frame the area ends at 780 + (height - 840), 60 short of the window's edge.
    const double docuH = std::max(0.0, scaleH - frame - 180);
    place(picDocu, 60, docuTop, docuW, docuH);

    const double h = letterheadHeight();
    const double paperH = std::max(0.0, docuH - RulerHeight - 60);
    // A view wider than the paper has it in the middle: with 15000 twips it starts at 3093 / 2 +
    // 60, about 1606. In a narrower view it starts at 120 and its right side is cut off.
    const double paperLeft = PaperWidth >= docuW ? 120 : (docuW - PaperWidth) / 2 + 60;
    place(picPaper, paperLeft, RulerHeight, PaperWidth, paperH);
    place(txtLineal, paperLeft + 40, 0, std::max(0.0, docuW - paperLeft - 80), RulerHeight);   // ends inside the view
    place(picHeader, left, 0, PaperWidth - left, h);
    const double headerW = PaperWidth - left;
    place(txtHeader[0], 0, top, headerW, 720);
    place(txtHeader[1], headerW - 4752, top + 720 + 240, 4752, 720);
    // The letterhead of the chosen print type shows only the lines it has room for.
    for (int i = 0; i <= 1; ++i) rt::showWhereItFits(txtHeader[i]);
    // The box reaches to the right edge of the paper, while its lines wrap earlier, at the right
    // margin. It begins where the letterhead ends, so a change of the print type needs a new
    // layout.
    place(rtfDocu, left, h, PaperWidth - left, std::max(0.0, paperH - h));
    // Lines wrap at the paper width less both margins.
    rtfDocu->setLineWrapColumnOrWidth(std::max(1, rt::toPx(PaperWidth - left - right)));
}

void QVTEXT::FormRefresh()
{
    setWindowTitle(DocuName + QStringLiteral(" - Scriptora/Quorvane ") + QV_Sys::FamilyName());
    addressFrameRefresh();
    StatusText(QString());
}

void QVTEXT::StatusText(const QString& text)
{
    // The folder as the user knows it: a native path, not its stored form.
    const QString dir = DocuDir.isEmpty() ? QString() : QV_STD::FileNative(QV_FIL::PathUnslash(DocuDir)) + QLatin1Char('/');
    stbStatus->setPanelText(1, dir + QStringLiteral(" - ") + text);
}

void QVTEXT::HeaderLayout()
{
    // The changed flag stays as it is: only new, open, a save and "No" to the save
    // question let the document count as unchanged.
    QV_PRN::FontSet(picHeader);
    QV_PRN::FontSet(txtHeader[0]);
    QV_PRN::FontSet(txtHeader[1]);
    QV_PRN::FontSet(txtLineal);
    // FontSet() has to come first: the sizes 14 and 10 are then put on the font it left, and in
    // the other order it could replace them.
    QFont f = txtHeader[0]->font();
    f.setPointSize(14);
    txtHeader[0]->setFont(f);
    f = txtHeader[1]->font();
    f.setPointSize(10);
    txtHeader[1]->setFont(f);
    // InsMode is -1 for inserting and 0 for overwriting. It has to change together with the box's
    // own overwrite mode, since the status bar shows InsMode.
    InsMode = -1;
    rtfDocu->setOverwriteMode(false);
    CursorStatus();
    DocuFocus();
}

void QVTEXT::CursorStatus()
{
    stbStatus->setPanelText(2, QStringLiteral("Zeile %1, Spalte %2")
                                   .arg(QV_WinAPI::EditLineNo(rtfDocu))
                                   .arg(QV_WinAPI::EditColumn(rtfDocu)));
    // The insert panel keeps its text and is greyed while overwriting.
    stbStatus->panel(5)->setEnabled(InsMode != 0);
}

void QVTEXT::DocuFocus()
{
    PasteEnable();
    QV_STD::FocusSet(rtfDocu);
}

void QVTEXT::PasteEnable()
{
    // Qt may give no data object at all, which counts as nothing to paste. The menu entry and the
    // toolbar button are set together so that they do not differ.
    const QMimeData* m = QApplication::clipboard()->mimeData();
    const bool on = m && (m->hasFormat(RtfMime) || m->hasText());
    menuArray(GEdit)->setEnabled(mnuPaste, on);
    Toolbar1->setButtonEnabled(QStringLiteral("Paste"), on);
}

// ---- commands -----------------------------------------------------------------------------

void QVTEXT::Dispatch(int group, int item)
{
    switch (group) {
    case GDatei:
        switch (item) {
        case mnuNew: DocuNew(); break;
        case mnuOpen: {
            // The question comes before the settings are read, so that "Yes" saves the
            // document under its own name.
            if (!SaveAsk()) {
                HeaderLayout();
                break;
            }
            TextEditCfg::Settings s;
            s.PrintType = PrintType;
            // If the settings cannot be read, the whole set is replaced by the defaults, including
            // the print type put in just before.
            if (TextEditCfg::Load(s) != TextEditCfg::LoadResult::Read) s = TextEditCfg::Defaults();
            CMNDLG::ExpDir = s.ExpDir;
            CMNDLG::ExpFile = s.ExpFile;
            DocuFilter = s.DocuFilter;
            PrintType = s.PrintType;
            // The print type is checked and the page arranged before the file dialog, so the
            // letterhead already has the height of the new type when the document comes in.
            PrintTypeCheck();
            FormArrange();
            openFile(1, s.DocuName, s.DocuDir);
            break;
        }
        case mnuSave: DocuSave(0); break;
        case mnuSaveAs: DocuSave(1); break;
        case mnuSideParm: SideParms(); break;
        case mnuPrinter: PrinterSetup(); break;
        // The value -1 asks for the preview and 0 for the print itself.
        case mnuPrintShow: PrintDlg(-1); break;
        case mnuPrint: PrintDlg(0); break;
        case mnuClose: close(); break;
        }
        break;
    case GEdit:
        switch (item) {
        case mnuCopy: Copy(); break;
        case mnuCut: Cut(); break;
        case mnuPaste: Paste(); break;
        case mnuAnsiConv: AnsiConvert(); break;
        case mnuRtfConv: TxtRtfConvert(true); break;
        }
        break;
    case GFormat:
        if (item == mnuSchrift) FontDialog();
        break;
    case GDocuTyp: PrintTypeChoose(item); break;
    case GExtra:
        switch (item) {
        case mnuAdrTyp: QV_STD::FocusSet(cboAdrTyp); break;
        case mnuAdrSM: QV_STD::FocusSet(cboAdrSM); break;
        case mnuAdrWahl: QV_STD::FocusSet(txtAdr[0]); break;
        case mnuAdrListe: AdrListShow(); break;
        }
        break;
    case GHelp:
        switch (item) {
        case mnuHelpInfo:
            QV_Sys::ProgInfo(QStringLiteral("QVTEXT"), 3);
            break;
        case mnuHelpTheme: CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext); break;
        case mnuHelpTed: CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), 71110); break;
        }
        break;
    }
}

void QVTEXT::ToolbarClick(const QString& key)
{
    PasteEnable();
    // These buttons run through Dispatch(), so a button and its menu entry do the same, including
    // the question about saving. Keys not found here are the character attributes and alignments
    // below; an unknown key does nothing.
    static const std::pair<const char*, std::pair<int, int>> menuKeys[] = {
        {"New", {GDatei, mnuNew}},          {"Open", {GDatei, mnuOpen}},   {"Save", {GDatei, mnuSave}},
        {"Print", {GDatei, mnuPrint}},      {"Printshow", {GDatei, mnuPrintShow}},
        {"Cut", {GEdit, mnuCut}},           {"Copy", {GEdit, mnuCopy}},    {"Paste", {GEdit, mnuPaste}},
        {"SideParms", {GDatei, mnuSideParm}}, {"Help", {GHelp, mnuHelpTheme}},
        {"Info", {GHelp, mnuHelpInfo}},     {"HelpTheme", {GHelp, mnuHelpTheme}},
        {"HelpEdit", {GHelp, mnuHelpTed}},
    };
    for (const auto& [k, target] : menuKeys) {
        if (key == QLatin1String(k)) {
            Dispatch(target.first, target.second);
            return;
        }
    }
    if (key == QLatin1String("Fett") || key == QLatin1String("Kursiv") || key == QLatin1String("Underline"))
        ToggleAttribute(key);
    else if (key == QLatin1String("Left")) SetAlignment(Qt::AlignLeft);
    else if (key == QLatin1String("Center")) SetAlignment(Qt::AlignHCenter);
    else if (key == QLatin1String("Right")) SetAlignment(Qt::AlignRight);
}

// ---- keys ---------------------------------------------------------------------------------

bool QVTEXT::docKey(QKeyEvent* e)
{
    // The other modifier flags are dropped, above all the keypad flag: Enter on the number pad
    // carries it and would otherwise not count as a key without modifiers.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    bool handled = false;
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Closing goes through closeEvent(), so Escape does not lose changes without a question.
        close();
        handled = true;
    } else if (e->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        // Eight blanks instead of a tab character.
        rtfDocu->textCursor().insertText(QString(8, QLatin1Char(' ')));
        handled = true;
    } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        newParagraph();
        handled = true;
    } else if (e->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        // Changes between -1 and 0; the box is told right after, so both hold the same mode.
        InsMode = InsMode ? 0 : -1;
        // The box replaces the character after the caret while typing; at the end of a
        // line or of the text it appends.
        rtfDocu->setOverwriteMode(InsMode == 0);
        handled = true;
    } else if (e->key() == Qt::Key_Menu) {
        PasteEnable();
        // The menu key has no mouse position, so the menu opens below the caret.
        menuArray(GEdit)->popup(rtfDocu->mapToGlobal(rtfDocu->cursorRect().bottomLeft()));
        handled = true;
    } else if (e->key() == Qt::Key_R && mods == Qt::ControlModifier) {
        // As the menu's shortcut, where the key reaches the box itself.
        TxtRtfConvert(true);
        handled = true;
    } else if (e->matches(QKeySequence::Copy)) {
        Copy();
        handled = true;
    } else if (e->matches(QKeySequence::Cut)) {
        Cut();
        handled = true;
    } else if (e->matches(QKeySequence::Paste)) {
        Paste();
        handled = true;
    }
    // Insert moves no caret and so gives no cursor signal; without this call the insert panel
    // would keep its old state.
    if (handled) CursorStatus();
    return handled;
}

void QVTEXT::newParagraph()
{
    // The new paragraph takes the paragraph format and the character format at the caret,
    // so that it keeps the font of the one it follows. (The box's own Return gives the
    // next paragraph no format at all, and on an empty paragraph with a format of its
    // own it only takes that format away, so that an empty line needs two Returns.)
    QTextCursor c = rtfDocu->textCursor();
    // Removing the selection and making the paragraph are one step for undo.
    c.beginEditBlock();
    c.removeSelectedText();
    // Both formats are read after the selection is gone, so they are those of the place where the
    // paragraph is split.
    const QTextCharFormat chars = c.charFormat();
    QTextBlockFormat para = c.blockFormat();
    // A page break stays before the paragraph that had it.
    para.clearProperty(QTextFormat::PageBreakPolicy);
    c.insertBlock(para, chars);
    c.endEditBlock();
    rtfDocu->setTextCursor(c);
    rtfDocu->ensureCursorVisible();
}

// ---- clipboard ----------------------------------------------------------------------------

void QVTEXT::Copy()
{
    // Without a selection the clipboard keeps what it holds. The clipboard takes over the data
    // object, so it must not be deleted here.
    const QTextCursor c = rtfDocu->textCursor();
    if (c.hasSelection()) {
        auto* m = new QMimeData;
        m->setData(RtfMime, rt::writeRtf(*rtfDocu->document(), c.selectionStart(),
                                        c.selectionEnd() - c.selectionStart()));
        QApplication::clipboard()->setMimeData(m);
    }
    PasteEnable();
}

void QVTEXT::Cut()
{
    // Copying comes before removing, since afterwards there would be nothing left to write.
    // Without a selection neither the text nor the clipboard changes.
    if (!rtfDocu->textCursor().hasSelection()) return;
    Copy();
    rtfDocu->textCursor().removeSelectedText();
    PasteEnable();
}

void QVTEXT::Paste()
{
    const QMimeData* m = QApplication::clipboard()->mimeData();
    if (!m || !(m->hasFormat(RtfMime) || m->hasText())) return;
    // The box's paste() leads back to insertFromMimeData() above, where rich text and plain text
    // are told apart.
    rtfDocu->paste();
}

// ---- character formatting -----------------------------------------------------------------

namespace {

// Applies a format to the selection, or to what is typed next when nothing is selected.
void applyFormat(QTextEdit* box, const QTextCharFormat& f) { box->mergeCurrentCharFormat(f); }

} // namespace

rt::CharFormat QVTEXT::selectionFormat() const
{
    const QTextCursor c = rtfDocu->textCursor();
    // A value can come back empty here. SelectionStatus() then greys the button concerned, and
    // ToggleAttribute() counts the attribute as off.
    if (c.hasSelection()) return box_->charFormat(c.selectionStart(), c.selectionEnd() - c.selectionStart());
    // Nothing selected: the format that typing gets, switched on or off at the caret.
    const QTextCharFormat t = rtfDocu->currentCharFormat();
    rt::CharFormat f;
    // A format can name several font families; the first is the one shown.
    const QStringList fams = t.fontFamilies().toStringList();
    if (!fams.isEmpty()) f.font = fams.first();
    // A size of 0 means that the format sets none, and the field stays empty.
    if (t.fontPointSize() > 0) f.size = t.fontPointSize();
    // Weights above bold count as bold too, while a half-bold one does not.
    f.bold = t.fontWeight() >= QFont::Bold;
    f.italic = t.fontItalic();
    f.underline = t.fontUnderline();
    return f;
}

void QVTEXT::ToggleAttribute(const QString& key)
{
    const rt::CharFormat now = selectionFormat();
    // The new format holds just the one attribute. Since it is merged, a selection with several
    // fonts and sizes keeps them.
    QTextCharFormat f;
    if (key == QLatin1String("Fett")) f.setFontWeight(now.bold.value_or(false) ? QFont::Normal : QFont::Bold);
    else if (key == QLatin1String("Kursiv")) f.setFontItalic(!now.italic.value_or(false));
    else f.setFontUnderline(!now.underline.value_or(false));
    applyFormat(rtfDocu, f);
    // A checkable button flips by itself when clicked, so its state is set again from the format
    // the text really has.
    SelectionStatus();
    DocuFocus();
}

void QVTEXT::SetAlignment(Qt::Alignment a)
{
    rtfDocu->setAlignment(a);
    // The three buttons are set from the paragraph, so choosing one also releases the one that was
    // down before.
    SelectionStatus();
    DocuFocus();
}

void QVTEXT::SetFontName(const QString& name)
{
    // A blank name changes nothing, but the focus goes back to the document in either case.
    if (!name.trimmed().isEmpty()) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{name.trimmed()});
        applyFormat(rtfDocu, f);
    }
    DocuFocus();
}

void QVTEXT::SetFontSize(const QString& size)
{
    bool ok = false;
    // A comma is taken as the decimal point, so "10,5" gives 10.5 points.
    const double pt = size.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Texts that are no number and sizes outside 1 to 1638 leave the text as it is.
    if (ok && pt >= 1 && pt <= 1638) {
        QTextCharFormat f;
        f.setFontPointSize(pt);
        applyFormat(rtfDocu, f);
    }
    DocuFocus();
}

void QVTEXT::SelectionStatus()
{
    if (!box_) return;
    const QTextCursor c = rtfDocu->textCursor();
    const int start = c.selectionStart(), len = c.selectionEnd() - c.selectionStart();
    const rt::CharFormat f = selectionFormat();
    // An empty font or size leaves the box with the entry it showed last. A name missing from the
    // list is written into the edit field.
    if (f.font) {
        if (QV_STD::ComboSelText(cboCharSet, *f.font) < 0) cboCharSet->setEditText(*f.font);
    }
    if (f.size) {
        const QString s = QString::number(*f.size);
        if (QV_STD::ComboSelText(cboCharPoints, s) < 0) cboCharPoints->setEditText(s);
    }
    auto show = [this](const char* key, const std::optional<bool>& on) {
        QToolButton* b = Toolbar1->button(QString::fromLatin1(key));
        // An empty value disables the button and shows it as not pressed; a known value enables it
        // and shows its state.
        b->setEnabled(on.has_value());
        b->setChecked(on.value_or(false));
    };
    show("Fett", f.bold);
    show("Kursiv", f.italic);
    show("Underline", f.underline);
    const rt::ParaFormat p = box_->paraFormat(start, len);
    const std::pair<const char*, Qt::Alignment> aligns[] = {
        {"Left", Qt::AlignLeft}, {"Center", Qt::AlignHCenter}, {"Right", Qt::AlignRight}};
    for (const auto& [key, a] : aligns) {
        QToolButton* b = Toolbar1->button(QString::fromLatin1(key));
        b->setEnabled(p.align.has_value());
        // The mask drops the vertical flags before the comparison. A justified paragraph matches
        // none of the three, so no button is down.
        b->setChecked(p.align && (*p.align & Qt::AlignHorizontal_Mask) == a);
    }
}
