// The year carry-forward: old carry-forward entries deleted, the balance carry-forward
// into period 0 of the new year, the person-account carry-forward.
#include "BWJW_U.h"
#include "BWJW_U_detail.h"

#include "FBKNN_F.h"
#include "FIBU_U.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "QV_STD.h"
#include "RBX_F.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace BWJW_U {

using namespace FIBU_F;

namespace {

const QString VtrgMark = QStringLiteral("*Vtrg:");

QString year4(int yearValue) { return QString::number(yearValue + 1900); }

// The entries of period 0 of the new year: count, and whether entry n is a balance
// carry-forward. Opened and closed around each look, so the deletions in between work
// on the file as it is.
int periodZeroCount(int mdt, int newYear)
{
    JrnFile(QStringLiteral("ot"), mdt, newYear, 0, 0);
    const int count = JrnFile(QStringLiteral("get"), mdt, newYear, 0, 0) == 1 ? JrnHead.Anz : 0;
    JrnFile(QStringLiteral("ct"), mdt, newYear, 0, 0);
    return count;
}

bool isCarryForward(int mdt, int newYear, int n)
{
    JrnFile(QStringLiteral("ot"), mdt, newYear, 0, 0);
    JrnFile(QStringLiteral("get"), mdt, newYear, 0, n);
    const bool mark = Jrn.Text.str().startsWith(VtrgMark);
    JrnFile(QStringLiteral("ct"), mdt, newYear, 0, 0);
    return mark;
}

} // namespace

int VortragDelete(int mdt, int newYear)
{
    bool found = false;
    const int opened = JrnFile(QStringLiteral("ot"), mdt, newYear, 0, 0);
    if (opened == 0 || JrnFile(QStringLiteral("get"), mdt, newYear, 0, 0) != 1) {
        // A new period 0 gets its empty header now.
        JrnFile(QStringLiteral("init"), mdt, newYear, 0, 0);
        JrnFile(QStringLiteral("put"), mdt, newYear, 0, 0);
    } else {
        const int count = JrnHead.Anz;
        for (int n = 1; n <= count && !found; ++n) {
            JrnFile(QStringLiteral("get"), mdt, newYear, 0, n);
            found = Jrn.Text.str().startsWith(VtrgMark);
        }
    }
    JrnFile(QStringLiteral("ct"), mdt, newYear, 0, 0);
    if (!found) return 1;

    const QString title = "Bilanzvortrag " + year4(newYear);
    if (rt::MsgBox(QStringLiteral("Es liegen bereits Vortragsbuchungen vor. Sollen diese jetzt gelöscht werden?"),
                   rt::YesNo | rt::Question, title) != rt::Answer::Yes)
        return 0;
    const bool all = rt::MsgBox(QStringLiteral("Sollen alle Vortragsbuchungen gelöscht werden?"),
                                rt::YesNo | rt::Question | rt::DefaultButton2, title) == rt::Answer::Yes;
    detail::info(1, QStringLiteral("Jahresvorträge buchen"));
    detail::info(2, all ? QStringLiteral("Löschung Journal 'Vortrag' gesamt...")
                        : QStringLiteral("Löschung Bilanzvorträge..."));
    // The day 0 addresses period 0 of the year.
    const rt::PackedDate periodZero(newYear, 1, 0);
    int p = 1;
    while (p <= periodZeroCount(mdt, newYear)) {
        if (!all && !isCarryForward(mdt, newYear, p)) {
            ++p;
            continue;
        }
        // Without a chart of the new year nothing can be taken out: the deletion ends.
        if (FIBU_U::JrnDelEntry(mdt, periodZero, p, 0) != 1) break;
    }
    detail::info(0, QString());
    return 1;
}

int BilanzVortrag(int mdt, int newYear, const std::vector<double>& balances,
                  const std::vector<FIBU_F::KplRecord>& list, int count, int bktPos)
{
    const rt::PackedDate date(newYear, 1, 1);
    if (KplFile(QStringLiteral("load"), mdt, newYear) == 0) {
        if (FBKNN_F::KplChooser) FBKNN_F::KplChooser(QStringLiteral("Kontenplan"), 1, mdt, newYear);
        KplFile(QStringLiteral("clear"), 0, 0);
        return 0;
    }
    JrnFile(QStringLiteral("leer"), 0, 0, 0, 0);
    count = std::min<int>(count, int(list.size()) - 1);
    const auto designationOf = [&](int pos) { return QV_STD::RTrim(list[pos].KtoBez.str()); };
    const auto balanceOf = [&](int pos) {
        const int key = list[pos].Index;
        return key >= 0 && key < int(balances.size()) ? QV_STD::AmtRound(balances[key]) : 0.0;
    };
    const bool bktKnown = bktPos >= 1 && bktPos < int(list.size());
    int attempts = 0, posted = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int pos = 1; pos <= count; ++pos) {
            const double amount = balanceOf(pos);
            if (pass == 0 ? !(amount >= 0.005) : !(amount <= -0.005)) continue;
            QString number, bktNumber;
            const int nameAt = FIBU_U::LeadDigits(designationOf(pos), number);
            if (bktKnown) FIBU_U::LeadDigits(designationOf(bktPos), bktNumber);
            int mode = 1;
            const int key = number.isEmpty() ? 0 : FIBU_U::KtoFind(mode, number);
            mode = 1;
            const int bkt = bktNumber.isEmpty() ? 0 : FIBU_U::KtoFind(mode, bktNumber);
            ++attempts;
            if (key == 0 || bkt == 0) {
                rt::MsgBox("Die Konten \r\n" + designationOf(pos).trimmed() + "\r\n"
                               + (bktKnown ? designationOf(bktPos).trimmed() : QString()) + "\r\n"
                               + "sind nicht im Ziel-Kontenplan enthalten!\r\n"
                               + "- Eine Buchung in die Fibu ist nicht möglich -",
                           rt::OkOnly | rt::Exclamation, QStringLiteral("Bilanzvortrag"));
                continue;
            }
            Jrn = JrnRecord();
            Jrn.Datum = date;
            Jrn.Text = ("*Vtrg: " + designationOf(pos).mid(nameAt - 1)).left(40);
            Jrn.Betrag = amount;
            Jrn.Per = qint16(key);
            Jrn.An = qint16(bkt);
            posted += KtoTransfer(mdt);
        }
    }
    if (KplHead.Chg != 0) KplFile(QStringLiteral("save"), mdt, newYear);
    KplFile(QStringLiteral("clear"), 0, 0);
    rt::MsgBox("Es wurden " + QString::number(posted) + " von " + QString::number(attempts)
                   + " Buchungen durchgeführt.",
               rt::OkOnly | rt::Information, QStringLiteral("Bilanzvortrag"));
    return posted == attempts ? 1 : 0;
}

void PersKtoVortrag(const QString& group, int newYear, int mdt)
{
    const QString g = group.isEmpty() ? QStringLiteral("ADR") : group;
    const int oldYear = newYear - 1;
    detail::personBooksRepair(mdt, oldYear);
    // The person books and address files are found and opened once for the whole pass;
    // the group sums read and write every receipt and payment of the old year.
    RBX_F::BookHold hold;
    ADR_F::AdrHead.Grp = g;
    if (ADR_F::VrrFile(QStringLiteral("exist"), oldYear) != 1 || ADR_F::AdrFile(QStringLiteral("exist")) != 1) return;
    if (ADR_F::AdrFile(QStringLiteral("get"), 0) != 1) return;
    const int records = ADR_F::AdrHead.RecMax;
    const QString fileGroup = ADR_F::AdrHead.Grp.str();

    // The address files and each year's clearing file stay open for their whole pass,
    // so that a person costs one read (and one write), not an open of each file.
    std::vector<std::pair<int, double>> carried;
    ADR_F::AdrFile(QStringLiteral("ot"));
    ADR_F::VrrFile(QStringLiteral("ot"), oldYear);
    for (int n = 1; n <= records; ++n) {
        detail::info(2, "Endbestand Personenkonten " + fileGroup + ": " + QString::number(n));
        ADR_F::AdrFile(QStringLiteral("get"), n);
        if (ADR_F::AdrVal.Mandant != mdt && ADR_F::AdrVal.Mandant != 0) continue;
        // A balance that does not read (damaged, told; or held) is not carried as zero.
        if (ADR_F::VrrFile(QStringLiteral("get"), oldYear, n) != 1) continue;
        carried.emplace_back(n, QV_STD::AmtRound(ADR_F::Vrr[13]));
    }
    ADR_F::VrrFile(QStringLiteral("ct"), oldYear);
    ADR_F::AdrFile(QStringLiteral("ct"));
    ADR_F::VrrFile(QStringLiteral("ot"), newYear);
    for (const auto& [n, balance] : carried) {
        detail::info(2, "Vortrag Personenkonten " + fileGroup + ": " + QString::number(n));
        if (ADR_F::VrrFile(QStringLiteral("get"), newYear, n) != 1) continue;
        ADR_F::Vrr[0] = balance;
        ADR_F::VrrFile(QStringLiteral("put"), newYear, n);
    }
    ADR_F::VrrFile(QStringLiteral("ct"), newYear);
    ADR_F::AdrFile(QStringLiteral("close"));
    detail::info(2, "Vorträge Umsatzunterkonten " + fileGroup);
    RBX_F::RbCarryGroupSums(fileGroup, mdt, newYear, 0);
}

} // namespace BWJW_U
