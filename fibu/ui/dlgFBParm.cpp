// The Fibu parameter dialog.
#include "dlgFBParm.h"

#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QVWSW_lists.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "dlgFbKpl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int TypeRate = 2;      // keys "1234567890.,-"; the dialog formats rates itself
constexpr int TypeNumber = 21;   // numbers up to 32000
// Box of VAT rate k (1..8).
constexpr int UstBox[9] = {-1, 1, 2, 3, 4, 5, 6, 0, 12};

// Box numbers do not run with the rates: UstBox puts rate 7 in box 0 and rate 8 in box 12, because
// 7 to 11 belong to the discounts and numbers. A new box needs its place in these three tests,
// which decide key filter, length, rounding and check.
bool isUstBox(int i) { return (i >= 0 && i <= 6) || i == 12; }
bool isSktBox(int i) { return i == 7 || i == 8; }
bool isNumBox(int i) { return i >= 9 && i <= 11; }

// A rate of 7.5 with four places reads "7,5000 %". RateParse drops the blank and the sign and
// turns the comma back, so a shown text can be parsed again as it stands.
QString fixed(double v, int places) { return QString::number(v, 'f', places).replace(QChar('.'), QChar(',')) + " %"; }

QString mdt3() { return QString::number(MDT_F::MdtNr).rightJustified(3, QChar('0')); }

} // namespace

// The comma decides what a point means. "1.234,5" gives 1234.5, and "1.234.567" has no comma but
// two points, so it gives 1234567.
bool dlgFBParm::RateParse(const QString& text, double& rate)
{
    QString s = text;
    s.remove(QChar('%'));
    s.remove(QChar(' '));
    if (s.contains(QChar(','))) {
        // German form: points group thousands, the comma is the decimal sign.
        s.remove(QChar('.'));
        // Has to follow the removal of the points. The other way round, the new decimal point
        // would go too and "7,5" would read as 75.
        s.replace(QChar(','), QChar('.'));
    } else if (s.count(QChar('.')) > 1) {
        s.remove(QChar('.'));
    }
    // One point alone is a decimal point: "7.5" is 7,5 %, never 75 %.
    rate = QV_STD::NumValue(s);
    // The negative value is already in rate when this returns false, so callers parse into a local
    // and copy it on true only.
    if (rate < 0) return false;
    return true;
}

// Builds the controls, fills the lists, then opens and locks the global file with "init" and reads
// the values with "load". When "init" fails the object still exists, but without loaded values,
// and showEvent closes it.
dlgFBParm::dlgFBParm(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Fibu Parameter"));
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    auto* box = new QVBoxLayout(client());

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Lfd. Monat/Jahr (Global/Service)"), client()));
    cboMonat = new QComboBox(client());
    cboJahr = new QComboBox(client());
    cboJahr->setEditable(true);
    cboMonat->setEnabled(false);
    cboJahr->setEnabled(false);
    top->addWidget(cboMonat);
    top->addWidget(cboJahr);
    box->addLayout(top);

    auto addBox = [this](int i, int maxLen) {
        auto* t = new QLineEdit(client());
        t->setAlignment(Qt::AlignRight);
        t->setMaxLength(maxLen);
        // The number given here is what eventFilter gets back from indexOf and hands to rateExit.
        txtData.set(i, t);
        QV_Sys::TxtEditAttach(t, isNumBox(i) ? TypeNumber : TypeRate);
        t->installEventFilter(this);   // runs before the edit helper's own filter
        return t;
    };

    fraGlobal = new QGroupBox("USt - Mandant " + mdt3(), client());
    auto* g = new QGridLayout(fraGlobal);
    for (int k = 1; k <= 8; ++k) {
        // Two blocks of four rows, each a label column and a box column: rate 6 lands in row 1,
        // with its label in column 2 and its box in column 3.
        g->addWidget(new QLabel(QStringLiteral("USt-Satz %1").arg(k), fraGlobal), (k - 1) % 4, ((k - 1) / 4) * 2);
        QLineEdit* t = addBox(UstBox[k], 9);
        t->setParent(fraGlobal);
        g->addWidget(t, (k - 1) % 4, ((k - 1) / 4) * 2 + 1);
    }
    box->addWidget(fraGlobal);

    fraMdt = new QGroupBox("Faktura - Mandant " + mdt3(), client());
    auto* f = new QGridLayout(fraMdt);
    const char* mdtLabels[] = {"Skonti-Satz 1", "Skonti-Satz 2", "Ltz. Rech-Nr.", "Ltz. Liefsch-Nr.", "Ltz. Auftr-Nr."};
    for (int i = 7; i <= 11; ++i) {
        f->addWidget(new QLabel(QString::fromUtf8(mdtLabels[i - 7]), fraMdt), i - 7, 0);
        QLineEdit* t = addBox(i, isSktBox(i) ? 6 : 5);
        t->setParent(fraMdt);
        f->addWidget(t, i - 7, 1);
    }
    box->addWidget(fraMdt);

    auto* fraCrc = new QGroupBox(QStringLiteral("Währung (global)"), client());
    auto* c = new QGridLayout(fraCrc);
    const char* crc[] = {"&DM", "&EURO", "&EURO (Fix)"};
    // The index in optCrc is the value of WhgModus that "show" and "vals" exchange. The layout
    // below may place EURO before DM, but the numbering must stay.
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(crc[i]), fraCrc);
        o->installEventFilter(this);
        optCrc.set(i, o);
    }
    auto grey = [fraCrc](const char* t) {
        auto* l = new QLabel(QString::fromUtf8(t), fraCrc);
        l->setStyleSheet(QStringLiteral("color: grey"));
        return l;
    };
    c->addWidget(optCrc[1], 0, 0);
    c->addWidget(optCrc[0], 0, 1);
    c->addWidget(grey("(Ausgangswährung DM)"), 0, 2);
    c->addWidget(optCrc[2], 1, 0);
    c->addWidget(grey("(Ausgangswährung EURO)"), 1, 2);
    box->addWidget(fraCrc);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Ok"), client()));
    cmdKeys.set(0, new QPushButton(QStringLiteral("&Abbrechen"), client()));
    buttons->addWidget(cmdKeys[1]);
    buttons->addWidget(cmdKeys[0]);
    box->addLayout(buttons);
    setCancelButton(cmdKeys[0]);
    connect(cmdKeys[0], &QPushButton::clicked, this, [this] { reject(); });
    // A refused save returns 0 and leaves the dialog open, with the focus on its way back to the
    // wrong rate.
    connect(cmdKeys[1], &QPushButton::clicked, this, [this] {
        if (ParmCmd(QStringLiteral("save")) == 1) accept();
    });

    // Without a client company both groups are only hidden. Their boxes must exist all the same,
    // since "show" and "vals" go through them by number.
    const bool withMdt = MDT_F::MdtNr > 0;
    fraGlobal->setVisible(withMdt);
    fraMdt->setVisible(withMdt);

    // Both lists are filled before "load" runs, because "show" picks the month by its index in the
    // list.
    QVWSW::ParmLists(QStringLiteral("monate"), cboMonat, 0, 13);
    cboMonat->setCurrentIndex(0);
    QVWSW::ParmLists(QStringLiteral("jahre"), cboJahr, 149, 50);
    cboJahr->setEditText(QStringLiteral("2007"));

    if (ParmCmd(QStringLiteral("init")) != 1) {
        // Only noted here, as the dialog is not on screen yet and cannot be closed by reject;
        // showEvent does that.
        failed_ = true;
        return;
    }
    ParmCmd(QStringLiteral("load"));
}

dlgFBParm::~dlgFBParm()
{
    // Covers a dialog destroyed without passing through done, which would otherwise keep the lock
    // and the open file.
    if (!closed_) ParmCmd(QStringLiteral("close"));
}

void dlgFBParm::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // The zero timer lets the showing finish first; reject then runs from the event loop and ends
    // in done like a normal cancel.
    if (failed_) QTimer::singleShot(0, this, [this] { reject(); });
}

// Accept and reject both end here, and a save has already run by then, so the file is closed after
// the last write. closed_ is set first to keep the destructor from closing a second time.
void dlgFBParm::done(int r)
{
    if (!closed_) {
        closed_ = true;
        ParmCmd(QStringLiteral("close"));
    }
    rt::Form::done(r);
}

// The order is "init", "load", then "save" if confirmed, and "close" at the end. "load" finishes
// through "show" and "save" fetches the typed values through "vals". An unknown command gives 0.
int dlgFBParm::ParmCmd(const QString& cmd)
{
    using QV_FIL::SktSatz;
    using QV_FIL::UstSatz;
    const bool withMdt = MDT_F::MdtNr > 0;

    if (cmd == "init") {
        if (QVWSW::CfgGlobal(QStringLiteral("open")) < 1) {
            rt::MsgBox(QStringLiteral("Dateiöffnung nicht möglich!"), rt::OkOnly | rt::Information,
                       QStringLiteral("Finanzdaten"));
            return 0;
        }
        // If the lock is refused, the file just opened is closed again and locked_ stays false, so
        // that a later "close" does not give back a lock this dialog never got.
        if (QVWSW::LockGlobal(1, 7) < 1) {
            QVWSW::CfgGlobal(QStringLiteral("close"));
            return 0;
        }
        locked_ = true;
        return 1;
    }

    if (cmd == "load") {
        // These four only take up values the dialog does not use; month and year are what it
        // keeps.
        int a = 0, b = 0, c = 0, d = 0;
        QVWSW::CfgParm(QStringLiteral("get"), a, b, c, d, ParmMonat, ParmJahr);
        if (withMdt) {
            QVWSW::CfgRec78(QStringLiteral("get"), ParmRechNr, ParmLiefNr, ParmAuftrNr);
            QVWSW::CfgUst(QStringLiteral("get"));
            // Years count from 1900. The year in KplHelp wins if it belongs to the same client,
            // otherwise the client's AktJahr is taken: 107 stands for 2007 in the title. "save"
            // writes back to this same year.
            ParmUstJahr = KplHelp.Mdt == MDT_F::MdtNr && KplHelp.Jahr > 0 ? KplHelp.Jahr : MDT_F::Mdt.AktJahr;
            // Rates that do not read are told and shown as none: nothing can be typed over
            // them, and the save leaves the rate file and the client's rates alone.
            ratesRead_ = QV_FIL::RatesLoadTold(MDT_F::MdtNr, ParmUstJahr);
            fraGlobal->setTitle("USt - Mandant " + mdt3() + "/" + QString::number(ParmUstJahr + 1900)
                                + (ratesRead_ ? QString() : QStringLiteral(" - Steuersätze nicht lesbar")));
            fraGlobal->setToolTip(QV_FIL::RatesUnread());
        }
        return ParmCmd(QStringLiteral("show"));
    }

    if (cmd == "show") {
        cboMonat->setCurrentIndex(qBound(0, ParmMonat, 13));
        // Keeps the shown year within 1950 to 2049: 107 gives 2007, 49 gives 1950 and 150 gives
        // 2049.
        const int y = ParmJahr > 149 ? 2049 : ParmJahr < 50 ? 1950 : ParmJahr + 1900;
        cboJahr->setEditText(QString::number(y));
        for (int k = 1; k <= 8; ++k) txtData[UstBox[k]]->setText(ratesRead_ ? fixed(UstSatz[k], 4) : QString());
        txtData[7]->setText(ratesRead_ ? fixed(SktSatz[1], 2) : QString());
        txtData[8]->setText(ratesRead_ ? fixed(SktSatz[2], 2) : QString());
        // The ten rate boxes, named one by one because 9 to 11 lie between them. The numbers stay
        // open for typing even when the rates could not be read.
        for (int i : {0, 1, 2, 3, 4, 5, 6, 12, 7, 8}) txtData[i]->setEnabled(ratesRead_);
        txtData[9]->setText(QV_STD::NumZero(5, ParmRechNr));
        txtData[10]->setText(QV_STD::NumZero(5, ParmLiefNr));
        txtData[11]->setText(QV_STD::NumZero(5, ParmAuftrNr));
        // A mode outside 0 to 2 is shown as the nearest one, so a button is checked in any case; 5
        // would show as 2.
        const int mode = qBound(0, QV_STD::WhgModus, 2);
        optCrc[mode]->setChecked(true);
        return 1;
    }

    if (cmd == "vals") {
        ParmMonat = cboMonat->currentIndex();
        ParmJahr = int(QV_STD::NumValue(cboJahr->currentText())) - 1900;
        // A negative rate is refused where it is typed; should one come here, the
        // stored rate stays.
        auto rate = [this](int i, double& slot) {
            double v = 0;
            if (RateParse(txtData[i]->text(), v)) slot = isUstBox(i) ? std::min(v, 99.9999) : v;
        };
        if (ratesRead_) {
            for (int k = 1; k <= 8; ++k) rate(UstBox[k], UstSatz[k]);
            rate(7, SktSatz[1]);
            rate(8, SktSatz[2]);
        }
        auto number = [this](int i) {
            // Fractions are rounded down and the result is held within 32000 either way, so 40000
            // typed is stored as 32000.
            return qBound(-32000, int(std::floor(QV_STD::NumValue(txtData[i]->text().trimmed()))), 32000);
        };
        ParmRechNr = number(9);
        ParmLiefNr = number(10);
        ParmAuftrNr = number(11);
        for (int i = 0; i < 3; ++i)
            if (optCrc[i]->isChecked()) QV_STD::WhgModus = i;
        return 1;
    }

    if (cmd == "save") {
        // The rates are checked before anything is taken over or written. A refusal at the last
        // box therefore leaves UstSatz, SktSatz and the files as they were.
        for (int i : {0, 1, 2, 3, 4, 5, 6, 12, 7, 8}) {
            double v = 0;
            if (withMdt && ratesRead_ && !RateParse(txtData[i]->text(), v)) {
                rateExit(i);
                return 0;
            }
        }
        rt::HourGlass wait;
        ParmCmd(QStringLiteral("vals"));
        int keep = -1;
        QVWSW::CfgParm(QStringLiteral("put"), keep, keep, keep, keep, ParmMonat, ParmJahr);
        // Without a client company there is no client parameter file: its records
        // would land in the global file.
        if (withMdt) {
            QVWSW::CfgRec78(QStringLiteral("put"), ParmRechNr, ParmLiefNr, ParmAuftrNr);
            if (ratesRead_) {
                // Writes the rates that "vals" has just put into UstSatz and SktSatz, so "vals"
                // must come first.
                QV_FIL::FbParmFile(QStringLiteral("save"), MDT_F::MdtNr, ParmUstJahr);
                QVWSW::CfgUst(QStringLiteral("put"));
            }
        }
        return 1;
    }

    if (cmd == "close") {
        // Undoes "init" in reverse order, lock before file. Clearing locked_ means a repeated
        // "close" does not unlock again.
        if (locked_) QVWSW::LockGlobal(0, 7);
        locked_ = false;
        QVWSW::CfgGlobal(QStringLiteral("close"));
        return 1;
    }
    return 0;
}

// Runs when a rate box loses the focus and again for a box that "save" refuses. A good entry is
// rewritten in full form: "7,5" becomes "7,5000 %" in a VAT box and "7,50 %" in a discount box.
bool dlgFBParm::rateExit(int i)
{
    QLineEdit* t = txtData[i];
    double v = 0;
    if (!RateParse(t->text(), v)) {
        rt::MsgBox(QStringLiteral("Negative Sätze sind nicht zulässig!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Eingabefehler"));
        // The text kept in the tag replaces the refused one, so the box does not hold on to a
        // negative rate.
        t->setText(rt::tag(t));
        // During a focus change the next control is still about to get the focus; the timer waits
        // until that is over and then brings it back.
        QTimer::singleShot(0, t, [t] { t->setFocus(); });
        return false;
    }
    // The cap also fits the box: "99,9999 %" is exactly the nine characters allowed.
    if (isUstBox(i)) t->setText(fixed(std::min(v, 99.9999), 4));
    else t->setText(fixed(v, 2));
    return true;
}

bool dlgFBParm::eventFilter(QObject* watched, QEvent* e)
{
    const int i = txtData.indexOf(watched);
    if (i >= 0) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter moves on to Ok without pressing it. The box loses the focus by this, so a
                // rate is checked by the FocusOut branch before Ok can be pressed.
                cmdKeys[1]->setFocus();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && !isNumBox(i)) {
            rateExit(i);
        }
        return rt::Form::eventFilter(watched, e);
    }
    if (optCrc.indexOf(watched) >= 0 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Arrow keys carry no text and go on switching the option. Tab does carry text and is
        // therefore excluded by its key. Other keys with text, the space bar among them, jump to
        // Ok.
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && !k->text().isEmpty()) {
            cmdKeys[1]->setFocus();
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}
