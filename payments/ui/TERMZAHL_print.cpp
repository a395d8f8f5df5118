// The payment-dates window's prints: the list of all or of the marked positions, and
// the payment orders of the marked positions as transfer forms (with a collector form)
// or as items of the payment-order collector.
#include "TERMZAHL.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "Busy.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PayForm.h"
#include "PayOrder.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TRMZAHL_orders.h"
#include "ZVX_U.h"
#include "Clock.h"

#include <memory>
#include <vector>

using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

constexpr int Narrow = 3;   // print code "$ENG"

rt::PackedDate today()
{
    const QString text = Heute.isEmpty() ? rt::Today().toString(QStringLiteral("dd.MM.yyyy")) : Heute;
    return QV_STD::DateToPackedDate(text);
}

QString amount(double stored) { return QV_STD::NumFormat(QV_STD::AmtToView(stored)); }

// A run whose note could not be made sends no order out: what went out could not be told
// after a crash. The box names the note's file.
void tellNoteNotMade(const TRMZAHL_F::OrderRun& run, bool printed)
{
    rt::MsgBox(QStringLiteral("Die Zahlungsanweisungen wurden nicht %1: ihr Vermerk ließ sich nicht anlegen (%2).")
                   .arg(printed ? QStringLiteral("gedruckt") : QStringLiteral("ausgegeben"), run.path()),
               rt::OkOnly | rt::Critical, QStringLiteral("Zahlungsanweisungen"));
}

QString formText(const QString& file)
{
    QString text;
    QV_FIL::TextFileRead(QV_FIL::PathSlash(Prm.TextFilePath) + file, text);
    return text;
}

} // namespace

int TERMZAHL::PrintData(int kind)
{
    rt::HourGlass wait;
    int i1 = -1, i2 = -1, i3 = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, QVWSW::PrnOptBits, month, year);
    switch (kind) {
    case 0:
    case 1: {
        const bool stopped = ListPrint(kind + 1);
        QV_PRN::PrnEnd(0);
        return stopped ? 1 : 0;
    }
    case 2: return PrintUeberweisungen();
    default: return 0;
    }
}

bool TERMZAHL::ListPrint(int kind)
{
    const QString title = (kind == 1 ? QStringLiteral("TERMINE zum ") : QStringLiteral("AUSZUG Termine zum "))
                          + QV_STD::PackedToText(Prm.StichDatum);
    // The text column gives up a character for each tenth of an inch of left margin.
    const int textWidth = 48 - int(10.0 * QV_Sys::PrnPage[1] / 25.4);
    const PayForm::Cols cols =
        PayForm::Cols::parse(QStringLiteral("4<|8<|8<|%1<|14>|6<").arg(textWidth));
    const QString heading = cols.line({QStringLiteral("Pos"), QStringLiteral("Termin"), QStringLiteral("KredNr"),
                                       QStringLiteral("Text"), QStringLiteral("Betrag"), QStringLiteral("Status")});

    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, title, Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0, heading, Narrow);
    int n = 0;
    double sum = 0;
    bool stopped = false;
    for (int i = 1; i <= Trm.PosAnz; ++i) {
        const TRMZAHL_F::TrmZahlRecord& p = Trm.Pos[i];
        if (kind == 2 && !QV_STD::BitTest(p.Status, TRMZAHL_F::StMarked)) continue;
        const QString paid = QV_STD::BitTest(p.Status, TRMZAHL_F::StPaid) ? QStringLiteral("Ü") : QStringLiteral(" ");
        QV_PRN::PrnText(Narrow,
                        cols.line({QString::number(n), QV_STD::PackedToText(p.Termin), p.KredNr.str(), p.Text1.str(),
                                   amount(p.Betrag), paid}),
                        1, QV_PRN::Text::Literal);
        QV_PRN::PrnText(Narrow, cols.line({QString(), QString(), QString(), p.Text2.str()}), 1, QV_PRN::Text::Literal);
        ++n;
        sum += p.Betrag;
        if (QV_PRN::PrnAbortAsk()) {
            stopped = true;
            break;
        }
    }
    if (!stopped) {
        QV_PRN::PrnRule(Narrow, cols.total(), QStringLiteral("-"));
        QV_PRN::PrnText(Narrow,
                        cols.line({QString(), QString(), QString(), QStringLiteral("Gesamt ") + QString::number(n),
                                   amount(sum), QV_STD::CurrName(QV_STD::WhgModus)}),
                        1, QV_PRN::Text::Literal);
        QV_PRN::PrnRule(Narrow, cols.total(), QStringLiteral("="));
    }
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
    return stopped;
}

int TERMZAHL::PrintUeberweisungen()
{
    const bool clearing = Prm.ClgFlag != 0;
    QString form;
    if (!clearing) {
        form = formText(Prm.FormFileName);
        if (form.isEmpty()) {
            rt::MsgBox(QStringLiteral("Es ist kein Überweisungsformular eingerichtet!"), rt::OkOnly | rt::Critical,
                       QStringLiteral("Druck"));
            return 1;
        }
    }
    if (Prm.AbsIdx <= 0) {
        rt::MsgBox(QStringLiteral("Es wurde keine Absenderbank eingetragen!"), rt::OkOnly | rt::Critical,
                   QStringLiteral("Druck"));
        return 1;
    }
    const int mdt = MDT_F::MdtNr;
    // The orders go out from the list as stored, so that a run cut on the way finds its
    // positions there again; an order run a copy left is finished first.
    if (Trm.Geaendert && TRMZAHL_F::TrmFile(QStringLiteral("save"), mdt) != 1) {
        rt::MsgBox(QStringLiteral("Die Liste der Zahlungstermine ließ sich nicht speichern; es wurden keine "
                                  "Zahlungsanweisungen ausgegeben."),
                   rt::OkOnly | rt::Critical, QStringLiteral("Zahlungsanweisungen"));
        return 1;
    }
    if (TRMZAHL_F::OrdersLeft(mdt) == 0) return 1;
    if (!clearing) {
        QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
        QVPRNDOCU::instance().DocuParmsSet(QStringLiteral("5;5;5;5"), false, false, 15, 12);
    }
    ADR_F::AdrHead.Grp = "KRD";
    const PayOrder::Party abs = PayOrder::Sender(Prm.AbsIdx);

    // Collector items: the run's note names every order before the first goes out.
    std::vector<PayOrder::Party> payees(std::size_t(Trm.PosAnz) + 1);
    std::unique_ptr<TRMZAHL_F::OrderRun> run;
    if (clearing) {
        std::vector<TRMZAHL_F::Order> orders;
        for (int i = 1; i <= Trm.PosAnz; ++i) {
            const TRMZAHL_F::TrmZahlRecord& p = Trm.Pos[i];
            if (!QV_STD::BitTest(p.Status, TRMZAHL_F::StMarked)) continue;
            payees[std::size_t(i)] = PayOrder::Payee(p.KredIdx);
            PayOrder::ClgFill(Prm.AbsIdx, abs, p.KredIdx, payees[std::size_t(i)], {p.Text1.str(), p.Text2.str()},
                              p.Betrag);
            orders.push_back({i, rt::encodeRecord(ZVX_U::Zvx)});
        }
        run = std::make_unique<TRMZAHL_F::OrderRun>(mdt, false, orders);
        if (!run->ok()) {
            tellNoteNotMade(*run, false);
            return 1;
        }
    }

    int count = 0;
    int order = 0;   // the collector item of the run's note
    double sum = 0;
    bool stopped = false;
    std::vector<int> paid;   // positions whose order went out (printed: once the print is done)
    QStringList refused;
    PayOrder::Slip last;
    for (int i = 1; i <= Trm.PosAnz; ++i) {
        const TRMZAHL_F::TrmZahlRecord& p = Trm.Pos[i];
        if (QV_STD::BitTest(p.Status, TRMZAHL_F::StMarked)) {
            PayOrder::Slip s;
            s.abs = abs;
            s.emp = clearing ? payees[std::size_t(i)] : PayOrder::Payee(p.KredIdx);
            s.zweck = {p.Text1.str(), p.Text2.str()};
            s.amount = p.Betrag;
            s.count = count;
            s.sum = sum;
            int r = 0;
            QString why;
            if (!clearing) {
                PayForm::Fill(form, s);
            } else {
                run->ordering(++order);
                r = PayOrder::ClgSatz(Prm.AbsIdx, abs, p.KredIdx, s.emp, s.zweck, p.Betrag, &why);
                run->ordered(order);
            }
            if (r == 0) {
                paid.push_back(i);
                ++count;
                sum = QV_STD::Round2(sum + QV_STD::AmtRound(p.Betrag));
                last = s;
            } else {
                if (r == 1) why = QStringLiteral("Sammler gesperrt oder voll");
                refused << QStringLiteral("Pos. %1 %2 %3: %4")
                               .arg(i)
                               .arg(p.KredNr.trimmed(), p.Text1.trimmed(), why);
            }
        }
        if (!clearing && QV_PRN::PrnAbortAsk()) {
            stopped = true;
            break;
        }
    }
    if (!stopped && !clearing && Prm.SammlerB >= 1 && count >= 2) {
        const QString saml = formText(Prm.SamlFileName);
        if (saml.isEmpty()) {
            rt::MsgBox(QStringLiteral("Es ist kein Sammlerformular eingerichtet!"), rt::OkOnly | rt::Critical);
        } else {
            PayOrder::Slip s = last;
            s.count = count;
            s.sum = sum;
            PayForm::Fill(saml, s);
        }
    }
    // Printed forms: the run's note stands while they are printed.
    if (!clearing && !paid.empty()) {
        std::vector<TRMZAHL_F::Order> orders;
        for (int i : paid) orders.push_back({i, QByteArray()});
        run = std::make_unique<TRMZAHL_F::OrderRun>(mdt, true, orders);
        if (!run->ok()) {
            // The forms made are dropped unprinted; no position is marked paid.
            QVPRNDOCU::instance().DocuClear();
            tellNoteNotMade(*run, true);
            return 1;
        }
    }
    // Printed orders count as paid only once the forms were printed, not when their
    // preview was closed unprinted.
    const bool printed = clearing || QV_PRN::PrnEnd(0);
    if (printed) {
        if (run && !clearing) run->printed();
        for (int i : paid) QV_STD::BitSet(Trm.Pos[i].Status, TRMZAHL_F::StPaid);
        if (!paid.empty()) Trm.Geaendert = true;
        if (!stopped) Prm.BearbDatum = today();
        // The paid positions are saved at once: until then the run's note stands for them.
        if (!paid.empty() && TRMZAHL_F::TrmFile(QStringLiteral("save"), mdt) != 1) {
            if (run) run->keep();
            rt::MsgBox(QStringLiteral("Die bezahlten Positionen ließen sich nicht in der Liste speichern; sie werden "
                                      "beim nächsten Öffnen als bezahlt markiert."),
                       rt::OkOnly | rt::Critical, QStringLiteral("Zahlungsanweisungen"));
        }
    }
    run.reset();
    if (!refused.isEmpty())
        rt::MsgBox(QStringLiteral("Diese Positionen wurden nicht bezahlt:\r\n") + refused.join(QStringLiteral("\r\n")),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlungsanweisungen"));
    return 0;
}
