// The receivables window's debit and transfer runs: per marked item a slip from the
// template, or a clearing record in the payment-order collector; the collective list
// after two or more slips.
#include "ADRFRD.h"

#include "ADRFRD_letters.h"
#include "ADRFRD_orders.h"
#include "ADRFRD_slips.h"
#include "Busy.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OfpShared.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_who.h"
#include "ZVX_U.h"

#include <memory>
#include <vector>

namespace {

using ADRFRD_F::SlipKind;

// One slip (or the collective list) from the template text into the document, followed
// by a page break; 1 without the party's bank code or account number.
int FormVars(SlipKind kind, const QString& form, const ADRFRD_F::SlipFields& f, int count, double sum)
{
    if (!ADRFRD_F::SlipBankGiven(f)) return 1;
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    std::vector<QString> names;
    ADRFRD_F::FormVarNames(names);
    QV_PRN::PrnCtrl(6);
    QV_PRN::BufToDocu();
    docu.DocuCVQV(true);
    docu.DocuAdd(form);
    for (const QString& name : names) {
        QString v = "$" + name;
        if (!docu.DocuVarExists(v)) continue;
        const QString value = ADRFRD_F::SlipVarValue(kind, f, count, sum, v);
        docu.DocuReplaceVar(v, value, false);
    }
    QV_PRN::PrnNewPage();
    return 0;
}

QString readForm(const FrdData& d, const QString& name)
{
    QString text;
    QV_FIL::TextFileRead(QV_FIL::PathSlash(d.DocuPfad) + name, text);
    return text;
}

// Item i's slip (or clearing record) went out for its open amount `open`: its receipt,
// found again by its number and date under its lock, gets the issued bit. One gone, or
// no longer open by that amount, is not written and its name is added to notWritten.
void issued(FrdData& d, int i, double open, QStringList& notWritten)
{
    OfpItem& item = d.OfpLst[size_t(i)];
    const int mdt = MDT_F::MdtNr;
    const int written = ADRFRD_F::KeptWrite(d, item, mdt, [&](int rec) {
        ADRFRD_F::CalcOpBtg(d);
        if (QV_STD::AmtRound(d.OpBetrag) != open) return 0;
        return RBX_F::RbStatusSet(mdt, d.OfpJahr, rec, RBX_F::RbDebitIssued, 1);
    });
    if (written != 1) notWritten << OfpShared::ReceiptName(item.BelNr, item.BelDatum);
    else item.IssuedRead = true;
    item.Markiert = 0;
}

// A run whose note could not be made sends nothing out: what went out could not be told
// after a crash. The box names the note's file.
void tellNoteNotMade(const RBX_F::OrderNote& run, bool printed)
{
    rt::MsgBox(QStringLiteral("Die Zahlungsaufträge wurden nicht %1: der Vermerk des Laufs ließ sich nicht anlegen (%2).")
                   .arg(printed ? QStringLiteral("gedruckt") : QStringLiteral("ausgegeben"), run.path()),
               rt::OkOnly | rt::Critical, QStringLiteral("Zahlungskonto"));
}

// The debit (kind Debit) or transfer run over the marked items.
int paymentRun(FrdData& d, SlipKind kind)
{
    auto wait = std::make_unique<rt::HourGlass>();
    const bool debit = kind == SlipKind::Debit;
    const bool slips = d.ClgFlag < 1;
    QString form;
    if (slips) {
        form = readForm(d, debit ? d.LsForm : d.UeForm);
        if (form.isEmpty()) {
            rt::MsgBox(debit ? QStringLiteral("Es ist kein Lastschriftformular eingerichtet!")
                             : QStringLiteral("Es ist kein Überweisungsformular eingerichtet!"),
                       rt::OkOnly | rt::Critical, QV_Sys::ProductName());
            return 0;
        }
        QV_PRN::PrnBegin(debit ? 0 : QVWSW::PrnOptBits, QString(), false, false);
        QVPRNDOCU::instance().DocuParmsSet(QStringLiteral("5;5;5;5"), false, false, 15, 12);
    }

    ADRFRD_F::SlipFields f;
    ADRFRD_F::SlipOwnBank(d, f);
    const int mdt = MDT_F::MdtNr;
    // A run a copy left on the way is finished or told first; an item whose receipt went
    // out since the list was read (by that repair, or by another copy's run) is not
    // issued again: the run says which it found. One that the repair left open is not
    // issued in this run either, before the user has read what the repair said: it keeps
    // its mark for the next run.
    const OfpShared::CutOrders cut(d.AdrTyp, mdt, d.OfpJahr);
    int count = 0;
    double sum = 0;
    int result = 0;
    bool stopped = false;
    // Items whose order is made (a slip's fields and receipt, or a collector item), with
    // their open amounts.
    struct Made {
        int i;
        double open;
        QByteArray zvx;
        QString name;
        ADRFRD_F::SlipFields f;
        RBX_F::RbRecord rb;
    };
    std::vector<Made> made;
    QStringList notWritten, issuedBefore, cutBefore;
    const auto refused = [&](const QString& name) {
        const QString text = (debit ? QStringLiteral("Fehlende oder falsche Kontendaten zu ")
                                    : QStringLiteral("Fehlende oder falsche Bankdaten zu "))
                             + "\r\n" + name;
        if (rt::MsgBox(text, rt::OkCancel | rt::Exclamation, QStringLiteral("Zahlungskonto")) == rt::Answer::Cancel)
            stopped = true;
    };
    // Every order of the run is known, and what cannot go out is said, before the first
    // goes out.
    for (int i = 1; i <= d.OfpAnzahl && !stopped; ++i) {
        OfpItem& it = d.OfpLst[size_t(i)];
        if (it.Markiert != -1 || (debit && it.LsFlag != -1)) continue;
        result = 0;
        // The item's receipt by its number and date: the list may be older than the book.
        if (!ADRFRD_F::ReadItem(d, it, mdt)) {
            notWritten << OfpShared::ReceiptName(it.BelNr, it.BelDatum);
            continue;
        }
        if (!it.IssuedRead && QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDebitIssued)) {
            issuedBefore << OfpShared::ReceiptName(it.BelNr, it.BelDatum);
            it.Markiert = 0;
            continue;
        }
        if (cut.named(RBX_F::RbWho(it.BelNr, it.BelDatum, it.AdrIdx))) {
            cutBefore << OfpShared::ReceiptName(it.BelNr, it.BelDatum);
            continue;
        }
        if (debit ? d.OpBetrag <= 0 : d.OpBetrag >= 0) continue;
        ADR_F::AdrHead.Grp = d.AdrTyp;
        ADRFRD_F::SlipParty(d, f);
        f.Betrag = debit ? d.OpBetrag : -d.OpBetrag;
        ADRFRD_F::SlipPurpose(d, f);
        const QString name = QV_STD::RTrim(RBX_F::Rb.Name.str());
        result = slips ? (ADRFRD_F::SlipBankGiven(f) ? 0 : 1) : ADRFRD_F::ClgFill(debit ? "L" : "Z", d.AbsIdx, f);
        if (result != 0) {
            refused(name);
            continue;
        }
        made.push_back({i, QV_STD::AmtRound(d.OpBetrag), slips ? QByteArray() : rt::encodeRecord(ZVX_U::Zvx), name, f,
                        RBX_F::Rb});
    }
    OfpShared::TellIssuedBefore(issuedBefore, QStringLiteral("Zahlungskonto"));
    OfpShared::TellCutLeftOut(cutBefore, QStringLiteral("Zahlungskonto"));
    issuedBefore.clear();

    // The run's note names every order before the first goes out; it is made where no
    // other copy's order names these receipts and none of them stands issued. Those that
    // do leave the run, which is noted with the others.
    std::unique_ptr<ADRFRD_F::OrderRun> run;
    QStringList heldElsewhere, leftElsewhere;
    while (!made.empty() && !run) {
        std::vector<ADRFRD_F::RunOrder> orders;
        std::vector<RBX_F::RbRecord> whose;
        std::vector<bool> issuedRead;
        for (const Made& m : made) {
            const OfpItem& it = d.OfpLst[size_t(m.i)];
            orders.push_back({&it, m.zvx});
            whose.push_back(RBX_F::RbWho(it.BelNr, it.BelDatum, it.AdrIdx));
            issuedRead.push_back(it.IssuedRead);
        }
        std::vector<OfpShared::Claim> claims;
        if (!OfpShared::ClaimOrder(d.AdrTyp, mdt, d.OfpJahr, whose, issuedRead, RBX_F::RbDebitIssued, claims,
                                   [&] { run = std::make_unique<ADRFRD_F::OrderRun>(d, mdt, kind, slips, orders); })) {
            if (slips) QVPRNDOCU::instance().DocuClear();
            rt::MsgBox(QStringLiteral("Die Zahlungsaufträge wurden nicht ausgegeben: das Belegbuch ist an einem anderen "
                                      "Arbeitsplatz gesperrt."),
                       rt::OkOnly | rt::Critical, QStringLiteral("Zahlungskonto"));
            return 1;
        }
        std::vector<Made> kept;
        for (std::size_t j = 0; j < made.size(); ++j) {
            OfpItem& it = d.OfpLst[size_t(made[j].i)];
            const QString receipt = OfpShared::ReceiptName(it.BelNr, it.BelDatum);
            if (claims[j] == OfpShared::Claim::Free) kept.push_back(made[j]);
            else if (claims[j] == OfpShared::Claim::Held) heldElsewhere << receipt;
            else if (claims[j] == OfpShared::Claim::Left) leftElsewhere << receipt;
            else if (claims[j] == OfpShared::Claim::Unread) notWritten << receipt;
            else {
                issuedBefore << receipt;
                it.Markiert = 0;
            }
        }
        made.swap(kept);
    }
    OfpShared::TellClaimed(heldElsewhere, leftElsewhere, QStringLiteral("Zahlungskonto"));
    OfpShared::TellIssuedBefore(issuedBefore, QStringLiteral("Zahlungskonto"));
    if (run && !run->ok()) {
        // Nothing goes out or is marked issued.
        if (slips) QVPRNDOCU::instance().DocuClear();
        tellNoteNotMade(*run, slips);
        return 1;
    }

    if (!slips) {
        // A clearing record is issued at once.
        for (std::size_t j = 0; j < made.size() && !stopped; ++j) {
            ZVX_U::Zvx = rt::decodeRecord<ZVX_U::ZvxRecord>(made[j].zvx);
            run->ordering(int(j) + 1);
            result = ZVX_U::ZvxAdd() ? 0 : 1;
            run->ordered(int(j) + 1);
            if (result != 0) {
                refused(made[j].name);
                continue;
            }
            issued(d, made[j].i, made[j].open, notWritten);
        }
        run.reset();
        OfpShared::TellNotWritten(notWritten, QStringLiteral("Zahlungskonto"));
        if (!stopped) d.LtzBearbeitung = QV_STD::PackedToTextLong(Heute);
        return result;
    }
    // The slips of the orders noted, each from its receipt and fields.
    for (const Made& m : made) {
        RBX_F::Rb = m.rb;
        FormVars(kind, form, m.f, count, sum);
        ++count;
        sum = QV_STD::Round2(sum + QV_STD::AmtRound(m.f.Betrag));
    }
    if (!made.empty()) f = made.back().f;
    if (!stopped && d.SammlerB > 0 && count > 1) {
        const QString list = readForm(d, d.SammlerForm);
        if (!list.isEmpty()) result = FormVars(kind, list, f, count, sum);
        else rt::MsgBox(QStringLiteral("Es ist kein Sammlerformular eingerichtet!"), rt::OkOnly | rt::Critical,
                        QV_Sys::ProductName());
    }
    wait.reset();   // the preview comes with the normal pointer
    // The run's note stands while the slips are printed.
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    const long jobs = docu.PrintCount;
    QV_PRN::PrnEnd(0);
    if (docu.PrintCount == jobs) return made.empty() ? result : 1;   // nothing went out: nothing changes
    if (run) run->printed();
    for (const Made& m : made) issued(d, m.i, m.open, notWritten);
    run.reset();
    OfpShared::TellNotWritten(notWritten, QStringLiteral("Zahlungskonto"));
    if (!stopped) d.LtzBearbeitung = QV_STD::PackedToTextLong(Heute);
    return result;
}

} // namespace

int ADRFRD::PrintLastschriften() { return paymentRun(*this, SlipKind::Debit); }

int ADRFRD::PrintGutschriften() { return paymentRun(*this, SlipKind::Transfer); }
