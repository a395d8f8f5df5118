/*
 * Asks for a payment date and an account key and hands both back through the global buffer
 * RBX_F::Zb. The constructor builds the controls, loads the account list that suits the group in
 * ADR_F::AdrHead and presets the fields from Zb, so both buffers must be filled beforehand. The
 * event filter leads Enter from the date to the account and on to the start button. Both buttons
 * and reject end in cmdKeys_Click, which writes the values back, sets retVal and closes the
 * dialog.
 */
#include "dlgFrdZe.h"

#include "ADR_F.h"
#include "FBKNN_F.h"
#include "Globals.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

bool isEnter(QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

dlgFrdZe::dlgFrdZe(QWidget* parent) : rt::Form(parent ? parent : MainForm, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Zahlungsbuchung (incl. Beleg)"));
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    QWidget* c = client();
    fraZahl = new QGroupBox(QStringLiteral("Zahlungsbuchung"), c);
    place(fraZahl, 60, 0, 3840, 900);
    lblData.set(1, new QLabel(QStringLiteral("Datum"), fraZahl));
    place(lblData[1], 120, 240, 900, 240);
    txtData.set(0, new QLineEdit(fraZahl));
    txtData[0]->setMaxLength(8);
    place(txtData[0], 120, 480, 1000, 315);
    lblData.set(2, new QLabel(QStringLiteral("Konto"), fraZahl));
    place(lblData[2], 1320, 240, 900, 240);
    cboWahl = new QComboBox(fraZahl);
    cboWahl->setEditable(false);
    place(cboWahl, 1320, 480, 2400, 315);
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Start"), c));
    place(cmdKeys[1], 4020, 90, 1300, 360);
    cmdKeys.set(0, new QPushButton(QStringLiteral("&Abbruch"), c));
    place(cmdKeys[0], 4020, 540, 1300, 360);
    for (int i : {0, 1}) {
        // Without this, Enter could press a button from another field instead of moving on as the
        // event filter wants.
        cmdKeys[i]->setAutoDefault(false);
        connect(cmdKeys[i], &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    setCancelButton(cmdKeys[0]);
    rt::moveWindow(this, 0, 0, 5475, 1125);

    // The shared edit helper takes the date's keys; Enter and the day selection come
    // first here.
    QV_Sys::TxtEditAttach(txtData[0], 31);
    // Qt asks the filter installed last first, so this line has to stay behind the attach call.
    txtData[0]->installEventFilter(this);
    cboWahl->installEventFilter(this);
    cmdKeys[1]->installEventFilter(this);

    // The identifiers of the payment accounts: outgoing for suppliers, else incoming.
    const QString list = ADR_F::AdrHead.Grp.str().trimmed() == QLatin1String("KRD") ? QStringLiteral("ZAK")
                                                                                     : QStringLiteral("ZEK");
    FBKNN_F::KnnFile(QStringLiteral("load"), list);
    const QString preset = QV_STD::RTrim(RBX_F::Zb.ZahlKonto.str());
    int selected = -1;
    // The entries start at index 1, so the last usable one is size - 1. The count is capped by it:
    // a count of 12 with 11 elements reads entries 1 to 10.
    const int n = std::min<int>(FBKNN_F::KnnHead.Anz, int(FBKNN_F::KnnLst.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const QString key = FBKNN_F::KnnLst[size_t(i)].Kenner.str();
        cboWahl->addItem(key);
        // Trailing blanks are ignored in the comparison, and the first match is kept if a key
        // occurs twice.
        if (selected < 0 && QV_STD::RTrim(key) == preset) selected = cboWahl->count() - 1;
    }
    // An empty list gets one blank entry, so that index 0 below exists; the account is then handed
    // back empty.
    if (cboWahl->count() == 0) cboWahl->addItem(QString());
    cboWahl->setCurrentIndex(selected < 0 ? 0 : selected);
    txtData[0]->setText(QV_STD::PackedToText(RBX_F::Zb.ZahlDatum));

    // Centred over the main window.
    if (MainForm) {
        // Half the difference in size is added to the main window's corner: at left 1000 and width
        // 11475, a dialog 5475 wide starts at 4000.
        const rt::TwipsRect m = rt::windowRect(MainForm);
        const rt::TwipsRect o = rt::windowRect(this);
        rt::moveWindow(this, m.left + (m.width - o.width) / 2, m.top + (m.height - o.height) / 2, o.width, o.height);
    }
}

dlgFrdZe::~dlgFrdZe() = default;

void dlgFrdZe::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window, and leave the focus where it was.
    if (!e->spontaneous()) QV_STD::FocusSet(txtData[0]);
}

bool dlgFrdZe::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtData[0]) {
        if (e->type() == QEvent::FocusIn) {
            // After the edit helper's own start: the day part is selected.
            QPointer<QLineEdit> box = txtData[0];
            QTimer::singleShot(0, this, [box] {
                if (!box) return;
                // In "05.03.24" the first dot is at 2, so "05" is selected and typing replaces the
                // day. Without a dot the cursor just goes to the start.
                const int dot = int(box->text().indexOf(QChar('.')));
                box->setCursorPosition(0);
                if (dot > 0) box->setSelection(0, dot);
            });
        } else if (isEnter(e)) {
            QV_STD::FocusSet(cboWahl);
            return true;
        }
    } else if (watched == cboWahl && isEnter(e)) {
        QV_STD::FocusSet(cmdKeys[1]);
        return true;
    } else if (watched == cmdKeys[1] && isEnter(e)) {
        cmdKeys[1]->click();
        return true;
    }
    return rt::Form::eventFilter(watched, e);
}

// Closing by Esc takes the same way as "&Abbruch", so values and retVal are set there too. No loop
// arises, because cmdKeys_Click ends with done and not with reject.
void dlgFrdZe::reject() { cmdKeys_Click(0); }

void dlgFrdZe::takeValues()
{
    RBX_F::Zb.ZahlDatum = QV_STD::DateToPackedDate(txtData[0]->text());
    RBX_F::Zb.ZahlKonto = cboWahl->currentText();
}

void dlgFrdZe::cmdKeys_Click(int index)
{
    // The fields are read for both buttons, so after "&Abbruch" Zb holds what was typed, and
    // retVal alone tells the two apart.
    takeValues();
    // User input is held back here, so a second click cannot enter this method again before the
    // dialog closes.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    retVal = index == 0 ? 2 : 1;
    done(retVal);
}
