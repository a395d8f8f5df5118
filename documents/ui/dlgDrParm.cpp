/*
 * Edits the print set-up kept in two stores: margins, line switch and font in the settings that
 * SysVarFile loads and saves, and four option bits that CfgParm gets and puts. The constructor
 * builds the window, sizes it to its texts and then loads the values. While it is open, bold,
 * italic and underline live in CMNDLG globals shared with the font dialog, and the font's name and
 * size in QV_Sys globals shown as text. Ok corrects the numbers and saves; cancel loads everything
 * again, which drops font changes already made in the globals.
 */
#include "dlgDrParm.h"

#include "Fit.h"

#include "Busy.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// A row's index is also the index of its label, edit box and up-down, whereas slot picks the
// PrnPage element: row 0 is kept in PrnPage[2] and row 2 in PrnPage[0].
struct BoxRow {
    const char* label;
    int slot;   // PrnPage slot
    int max;    // maximum of its up-down
};
// The six number boxes in their order on the window.
const BoxRow Boxes[6] = {
    {"Oberer Rand mm", 2, 50},           {"Linker Rand mm", 1, 50}, {"Oberer Abstand Seite 2 mm", 0, 99},
    {"Etiketthöhe mm", 3, 99},           {"Rechter Rand mm", 5, 20}, {"Unterer Rand mm", 4, 30},
};

// Option bits of the client company edited here, by check box.
const int PaperBit[4] = {6, 7, 14, 13};

// The leading number of a text: blanks, a sign, then digits and points; the rest is ignored.
double leadingNumber(const QString& text)
{
    // A text with two points, such as "1.2.3", is taken whole by the loop but does not convert, so
    // it gives 0; a comma ends the number, so "10,5" gives 10.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    while (i < t.size() && (t[i].isDigit() || t[i] == '.')) ++i;
    return t.left(i).toDouble();
}

// Cuts towards zero: "9.7" gives 9 and "-.5" gives 0, which Validate does not treat as negative.
int wholeNumber(const QString& text) { return int(std::trunc(leadingNumber(text))); }

} // namespace

int dlgDrParm::PageSlot(int box) { return box >= 0 && box < 6 ? Boxes[box].slot : -1; }
int dlgDrParm::BoxMax(int box) { return box >= 0 && box < 6 ? Boxes[box].max : 0; }

dlgDrParm::dlgDrParm(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Dokument Parameter einrichten"));
    QWidget* c = client();

    fraFormular = new QGroupBox(QStringLiteral("Software-Dokumente, global"), c);
    fraFormular->setGeometry(6, 4, 200, 200);
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(QString::fromUtf8(Boxes[i].label), fraFormular);
        auto* t = new QLineEdit(fraFormular);
        l->setGeometry(8, 22 + i * 29, 140, 24);
        t->setGeometry(146, 22 + i * 29, 28, 24);
        t->setAlignment(Qt::AlignRight);
        t->setMaxLength(2);
        l->setBuddy(t);
        lblData.set(i, l);
        txtData.set(i, t);
        // The up-down limits the arrows for all six boxes, also for the two that Validate lets go
        // higher: with 45 typed as the right margin, up does nothing and down gives 44, clamped to
        // 20.
        UpDowns[std::size_t(i)] = new UpDown(fraFormular, t, 0, Boxes[i].max);
        UpDowns[std::size_t(i)]->setGeometry(174, 22 + i * 29, 16, 24);
        QV_Sys::TxtEditAttach(t, 21);
        t->installEventFilter(this);
    }

    fraPrnFont = new QGroupBox(QString::fromUtf8("Standardschriftart Dokumentdruck, intern"), c);
    fraPrnFont->setGeometry(212, 4, 166, 136);
    txtPrnFont = new QLineEdit(fraPrnFont);
    // Read-only, yet not just for display: ParmsSave takes the font name and size from this text.
    txtPrnFont->setReadOnly(true);
    QPalette tip = txtPrnFont->palette();
    tip.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    txtPrnFont->setPalette(tip);
    txtPrnFont->setGeometry(8, 22, 118, 26);
    txtPrnFont->installEventFilter(this);

    cmdKeys.set(0, new QPushButton(QStringLiteral("&Abbrechen"), c));
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Ok"), c));
    cmdKeys.set(2, new QPushButton(fraPrnFont));
    cmdKeys[2]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdKeys[2]->setToolTip(QStringLiteral("Schriftart"));
    cmdKeys[2]->setGeometry(130, 20, 28, 28);

    fraMdt = new QGroupBox(QString::fromUtf8("Druckpapier, Mandant"), c);
    fraMdt->setGeometry(212, 144, 166, 60);
    const char* const chk[5] = {"Geschäftspapier Daten", "Geschäftspapier Briefe", "Fett", "Kursiv",
                                "Grafiklinien verwenden"};
    for (int i = 0; i < 5; ++i) chkPaper.set(i, new QCheckBox(QString::fromUtf8(chk[i]), i < 2 ? fraMdt : fraPrnFont));
    chkPaper[0]->setGeometry(8, 16, 154, 20);
    chkPaper[1]->setGeometry(8, 36, 154, 20);
    chkPaper[2]->setGeometry(8, 54, 70, 24);
    chkPaper[3]->setGeometry(80, 54, 80, 24);
    chkPaper[4]->setGeometry(8, 82, 150, 24);
    chkPaper.onEach([this](QCheckBox* b, int i) {
        // clicked is not emitted by setChecked, so loading values or taking over the font dialog's
        // choice does not run this handler.
        connect(b, &QCheckBox::clicked, this, [this, i] { chkPaper_Click(i); });
        b->installEventFilter(this);
    });

    cmdKeys[1]->setGeometry(212, 212, 80, 28);
    cmdKeys[0]->setGeometry(298, 212, 80, 28);
    cmdKeys.onEach([this](QPushButton* b, int i) {
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    });
    setCancelButton(cmdKeys[0]);

    // The designed places hold where the texts fit; else the labels, the frames and the
    // window widen to them.
    int labelW = 140;
    // One width for all labels keeps the boxes in a column. If 140 is enough, the boxes start at
    // 150, the up-downs at 178, the frame becomes 204 wide and the right-hand frames start at 216.
    for (int i = 0; i < 6; ++i) labelW = std::max(labelW, rt::textWidthNeeded(lblData[i]));
    for (int i = 0; i < 6; ++i) {
        const int y = 22 + i * 29;
        lblData[i]->setGeometry(8, y, labelW, 24);
        txtData[i]->move(8 + labelW + 2, y);
        UpDowns[std::size_t(i)]->move(txtData[i]->x() + txtData[i]->width(), y);
    }
    fraFormular->resize(UpDowns[0]->x() + UpDowns[0]->width() + 10, fraFormular->height());
    const int right = fraFormular->x() + fraFormular->width() + 6;
    int frameW = 166;
    {
        // The client company's frame is titled with its number when it is shown.
        QGroupBox probe(QString::fromUtf8("Druckpapier für Mandant 000"));
        probe.setFont(fraMdt->font());
        frameW = std::max({frameW, rt::textWidthNeeded(fraPrnFont), rt::textWidthNeeded(&probe)});
        for (int i = 0; i < 5; ++i)
            frameW = std::max(frameW, chkPaper[i]->x() + rt::textWidthNeeded(chkPaper[i]) + 8);
    }
    fraPrnFont->setGeometry(right, 4, frameW, 136);
    fraMdt->setGeometry(right, 144, frameW, 60);
    // Places the 28 pixel button 8 from the frame's right edge: at a frame width of 166 it stands
    // at 130, and the font field gets 130 - 4 - 8 = 118.
    cmdKeys[2]->move(frameW - 36, cmdKeys[2]->y());
    txtPrnFont->resize(cmdKeys[2]->x() - 4 - txtPrnFont->x(), txtPrnFont->height());
    for (int i : {0, 1, 4}) chkPaper[i]->resize(frameW - 12, chkPaper[i]->height());
    rt::growToText({chkPaper[2], chkPaper[3]});
    rt::growToText({cmdKeys[0], cmdKeys[1]});
    cmdKeys[0]->move(right + frameW - cmdKeys[0]->width(), 212);
    cmdKeys[1]->move(cmdKeys[0]->x() - 6 - cmdKeys[1]->width(), 212);
    client()->setFixedSize(rt::fitExtent(c, QSize(rt::toPx(5775) - 6, rt::toPx(3885) - 26), 6));
    adjustSize();
    setFixedSize(size());

    // Load: the client company's frame, the up-downs, the stored values.
    fraMdt->setTitle(QString::fromUtf8("Druckpapier für Mandant ") + QV_STD::NumZero(3, MDT_F::MdtNr));
    fraMdt->setVisible(MDT_F::MdtNr > 0);
    UpDownInit();
    // Needs the finished widgets: it fills the boxes and also sets the globals that the font
    // display reads.
    ParmsLoad();
    QV_Sys::FormPlace(this, parent, 0, 0, 2);
}

dlgDrParm::~dlgDrParm() = default;

void dlgDrParm::UpDownInit()
{
    for (UpDown* u : UpDowns) u->setIncrement(1);
}

// The form is "name; size pt."; ParmsSave splits it at the semicolon, so both must change
// together.
void dlgDrParm::fontTextShow()
{
    txtPrnFont->setText(QV_Sys::PrnFontName + QStringLiteral("; ") + QString::number(QV_Sys::PrnFontSize)
                        + QStringLiteral(" pt."));
}

void dlgDrParm::ParmsLoad()
{
    rt::HourGlass wait;
    QV_Sys::SysVarFile(QStringLiteral("load"));
    for (int i = 0; i < 6; ++i) txtData[i]->setText(QString::number(QV_Sys::PrnPage[std::size_t(Boxes[i].slot)]));

    int a = 0, b = 0, c = 0, month = 0, year = 0;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    const qint16 bits = qint16(QVWSW::PrnOptBits);
    for (int i = 0; i < 4; ++i) chkPaper[i]->setChecked(QV_STD::BitTest(bits, PaperBit[i]) == 1);
    chkPaper[4]->setChecked(QV_Sys::PrnFrame);
    // The style boxes and the font display go together while the dialog is open.
    CMNDLG::PrnFontBold = chkPaper[2]->isChecked();
    CMNDLG::PrnFontItalic = chkPaper[3]->isChecked();

    fontTextShow();
    FontShow();
}

void dlgDrParm::FontShow()
{
    QFont f(QV_Sys::PrnFontName);
    // Qt accepts only point sizes above 0, so a stored 0 is drawn as 1.
    f.setPointSize(std::max(1, QV_Sys::PrnFontSize));
    f.setBold(CMNDLG::PrnFontBold);
    f.setItalic(CMNDLG::PrnFontItalic);
    f.setUnderline(CMNDLG::PrnFontUnderline);
    txtPrnFont->setFont(f);
}

// Validate must have run for each box, because the numbers are stored here without a range test.
void dlgDrParm::ParmsSave()
{
    rt::HourGlass wait;
    // The file's contents first, so that what this dialog does not edit stays as stored.
    QV_Sys::SysVarFile(QStringLiteral("load"));
    for (int i = 0; i < 6; ++i) QV_Sys::PrnPage[std::size_t(Boxes[i].slot)] = qint16(wholeNumber(txtData[i]->text()));
    QV_Sys::PrnFrame = chkPaper[4]->isChecked();
    // The load above brings back the stored name and size, so a font just chosen survives only in
    // this text. "Courier; 10 pt." gives "Courier" and 10; without a semicolon the loaded font
    // stays.
    const QString font = txtPrnFont->text();
    const qsizetype semi = font.indexOf(QChar(';'));
    if (semi >= 0) {
        QV_Sys::PrnFontName = QV_STD::RTrim(font.left(semi));
        QV_Sys::PrnFontSize = int(std::lround(leadingNumber(font.mid(semi + 1))));
    }
    QV_Sys::SysVarFile(QStringLiteral("save"));

    int a = 0, b = 0, c = 0, month = 0, year = 0;
    // Works on a local copy of the bits: if the get does not return 1, the global and the stored
    // bits are left alone, though the settings above are already saved.
    int opt = QVWSW::PrnOptBits;
    if (QVWSW::CfgParm(QStringLiteral("get"), a, b, c, opt, month, year) != 1) return;
    for (int i = 0; i < 4; ++i) {
        if (chkPaper[i]->isChecked()) QV_STD::BitSet(opt, PaperBit[i]);
        else QV_STD::BitClear(opt, PaperBit[i]);
    }
    QVWSW::PrnOptBits = opt;
    // Every other value is given as -1: kept as stored.
    int k1 = -1, k2 = -1, k3 = -1, kMonth = -1, kYear = -1;
    QVWSW::CfgParm(QStringLiteral("put"), k1, k2, k3, opt, kMonth, kYear);
}

void dlgDrParm::cmdKeys_Click(int index)
{
    switch (index) {
    case 1:
        // Here Validate only corrects and does not stop the saving: "60" as the top margin is
        // stored as 50.
        for (int i = 0; i < 6; ++i) Validate(i);
        ParmsSave();
        accept();
        return;
    case 2:
        // Set before the call so that the globals match the boxes when the font dialog opens.
        // Afterwards the display is redrawn explicitly and the boxes follow, as setChecked does
        // not trigger chkPaper_Click.
        CMNDLG::PrnFontBold = chkPaper[2]->isChecked();
        CMNDLG::PrnFontItalic = chkPaper[3]->isChecked();
        CMNDLG::FontDlg();
        fontTextShow();
        FontShow();
        chkPaper[2]->setChecked(CMNDLG::PrnFontBold);
        chkPaper[3]->setChecked(CMNDLG::PrnFontItalic);
        QV_STD::FocusSet(cmdKeys[1]);
        return;
    default:
        // The globals go back to the stored values, undoing the font dialog's changes.
        ParmsLoad();
        reject();
        return;
    }
}

void dlgDrParm::chkPaper_Click(int index)
{
    if (index == 2) CMNDLG::PrnFontBold = chkPaper[2]->isChecked();
    else if (index == 3) CMNDLG::PrnFontItalic = chkPaper[3]->isChecked();
    FontShow();
}

// Returns false when it had to change the text, which is therefore in range by then. An empty box
// counts as 0 and passes.
bool dlgDrParm::Validate(int box)
{
    QLineEdit* t = txtData[box];
    if (!t) return true;
    const int v = wholeNumber(t->text());
    if (v < 0) {
        t->setText(QStringLiteral("0"));
        return false;
    }
    // The right and bottom margins have no upper limit here.
    if (box <= 3 && v > Boxes[box].max) {
        t->setText(QString::number(Boxes[box].max));
        return false;
    }
    return true;
}

bool dlgDrParm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtPrnFont) {
        // Not editable: the focus moves on to the font button.
        if (e->type() == QEvent::FocusIn) QV_STD::FocusSet(cmdKeys[2]);
        return QDialog::eventFilter(watched, e);
    }
    const bool enter = e->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
    if (qobject_cast<QCheckBox*>(watched)) {
        // Enter moves on to Ok and is consumed, so it does not reach the dialog, where it could
        // press a button.
        if (enter) {
            QV_STD::FocusSet(cmdKeys[1]);
            return true;
        }
        return QDialog::eventFilter(watched, e);
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    int index = -1;
    for (int i = 0; i < 6; ++i)
        if (txtData[i] == box) index = i;
    if (index < 0) return QDialog::eventFilter(watched, e);
    if (enter) {
        QV_STD::FocusSet(cmdKeys[1]);
        return true;
    }
    // By now Validate has put an allowed number in the box, and the focus goes back to it. The
    // return is queued, because the focus change is still under way inside FocusOut.
    if (e->type() == QEvent::FocusOut && !Validate(index)) {
        QPointer<QLineEdit> p(box);
        QTimer::singleShot(0, box, [p] {
            if (p) p->setFocus();
        });
    }
    return QDialog::eventFilter(watched, e);
}
