// Write-back of a person account row's split into the record it came from, each under
// the lock of the record it writes. The signs mirror the loader: receipts of suppliers
// and payments of every other group were loaded negated and are negated back.
#include "ADRKTO_list.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_links.h"
#include "RBX_F_who.h"

void KtoCalc::calcMtrBel(int MdtIdx, int BuJhr, int AdrIdx, int P)
{
    ADR_F::AdrHead.Grp = AdrTyp;
    KtoLstRow& r = KtoLst[P];
    const QString art = r.Art.str();
    const double sign = isKrd() ? -1.0 : 1.0;

    if (art == QLatin1String("R")) {
        RBX_F::RbHead.Gruppe = ADR_F::AdrHead.Grp.str();
        // The row's receipt, found by its number and date under its lock: another copy
        // may have moved it, or another receipt into its place, since the list was loaded.
        const RBX_F::RbRecord who = RBX_F::RbWho(r.BelNr, r.Datum, AdrIdx);
        const QV_STD::Placed found = RBX_F::RbLockKept(MdtIdx, BuJhr, who, r.SatzNr);
        // A damaged book was told by its check, a cancelled wait by the user's own answer.
        if (found.ambiguous) RBX_F::RbTellAmbiguous(who, QStringLiteral("Personenkonto"));
        else if (found.notThere())
            rt::MsgBox(QStringLiteral("Der Beleg %1 vom %2 steht nicht mehr im Belegbuch; seine Anteile wurden nicht geändert.")
                           .arg(QV_STD::RTrim(r.BelNr.str()), QV_STD::PackedToText(r.Datum)),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Personenkonto"));
        if (!found.found()) return;
        r.SatzNr = found.place;
        // A payment that has still to write its amount into the receipt writes it as its
        // mark holds it, over the shares written here: they wait until it is done.
        if (RBX_F::RbReceiptStepLeft(AdrTyp, MdtIdx, BuJhr, RBX_F::Rb)) {
            RBX_F::RbFile("unlock", MdtIdx, BuJhr, r.SatzNr);
            rt::MsgBox(QStringLiteral("Die Anteile des Belegs %1 vom %2 wurden nicht geändert: ")
                               .arg(QV_STD::RTrim(r.BelNr.str()), QV_STD::PackedToText(r.Datum))
                           + RBX_F::RbReceiptStepLeftText() + QStringLiteral("; ändern Sie die Anteile danach erneut."),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Personenkonto"));
            return;
        }
        RBX_F::RbRecord& rb = RBX_F::Rb;
        rb.GrpBtg[1] = sign * r.Grp2;
        rb.GrpBtg[2] = sign * r.Grp3;
        rb.GrpBtg[15] = sign * r.USt;
        double others = 0;
        for (int k = 1; k <= 15; ++k) others += rb.GrpBtg[k];
        rb.GrpBtg[0] = rb.Brutto - others;
        // The gross stays as stored: the file layer takes it as net + VAT on every
        // write, so the net takes what the new VAT leaves of it.
        rb.USt = rb.GrpBtg[15];
        rb.Netto = rb.Brutto - rb.USt;
        RBX_F::RbFile("put", MdtIdx, BuJhr, r.SatzNr);
        RBX_F::RbFile("unlock", MdtIdx, BuJhr, r.SatzNr);
        return;
    }

    if (art == QLatin1String("Z")) {
        const QString grp = ADR_F::AdrHead.Grp.str();
        RBX_F::ZbHead.Gruppe = grp;
        RBX_F::RbHead.Gruppe = grp;
        // The row's payment, found by who it is under its lock: another copy may have
        // moved it, or another payment into its place, since the list was loaded.
        const RBX_F::ZbRecord who = rt::decodeRecord<RBX_F::ZbRecord>(r.Zahlung);
        const QString what = QStringLiteral("Die Zahlung vom %1 über %2 zum Beleg %3")
                                 .arg(QV_STD::PackedToText(who.ZahlDatum), QV_STD::AmtFormat(0, 0, who.Betrag),
                                      QV_STD::RTrim(who.BelNr.str()));
        QV_STD::Read books = QV_STD::Read::Found;
        QV_STD::Placed found{QV_STD::Read::NotThere};
        {
            // The payment is written back whole, its link to the receipt with it. A move of
            // the receipt book writes the payments' links under both books' headers, not
            // under the payments' own locks: the split is written under those headers too,
            // so that no link a move writes meanwhile is written over with the one read
            // here. A move another copy left is finished by the open under them; one that
            // still stands (a record it shifts held elsewhere) leaves the payment as it is.
            const RBX_F::LinkLocks links(MdtIdx, BuJhr, false);
            books = links.read();
            if (books == QV_STD::Read::Found) {
                if (RBX_F::RbFile("ot", MdtIdx, BuJhr, 0) == 1) RBX_F::RbFile("ct", MdtIdx, BuJhr, 0);
                if (RBX_F::RbMoveLeft(MdtIdx, BuJhr)) books = QV_STD::Read::Held;
            }
            if (books == QV_STD::Read::Found) found = RBX_F::ZbLockKept(MdtIdx, BuJhr, who, r.SatzNr);
            if (found.found()) {
                r.SatzNr = found.place;
                RBX_F::ZbRecord& zb = RBX_F::Zb;
                zb.GrpBtg[0] = -sign * r.Grp1;
                zb.GrpBtg[1] = -sign * r.Grp2;
                zb.GrpBtg[2] = -sign * r.Grp3;
                zb.GrpBtg[15] = -sign * r.USt;
                QV_STD::BitSet(zb.ZbStatus, 0);
                RBX_F::ZbFile("put", MdtIdx, BuJhr, r.SatzNr);
                RBX_F::ZbFile("unlock", MdtIdx, BuJhr, r.SatzNr);
                r.Zahlung = rt::encodeRecord(zb);
            }
        }
        // Told once the books' locks are given back.
        if (books != QV_STD::Read::Found)
            rt::MsgBox(what + QStringLiteral(": ihre Anteile wurden nicht geändert, das Beleg- oder Zahlungsbuch ist %1.")
                                  .arg(QString::fromUtf8(QV_STD::ReadWords(books))),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Personenkonto"));
        // A damaged book was told by its check, a cancelled wait by the user's own answer;
        // two payments alike in all that tells them apart are one as much as the other.
        else if (found.notThere() || found.ambiguous)
            rt::MsgBox(what + QStringLiteral(" steht nicht mehr so im Zahlungsbuch; ihre Anteile wurden nicht geändert."),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Personenkonto"));
        return;
    }

    if (art == QLatin1String("V") && AdrIdx > 0) {
        if (ADR_F::AdrFile("lock", AdrIdx) == 0) return;
        // A clearing file that is damaged (told) or held takes no carry-forward.
        if (const QV_STD::Read r = ADR_F::VrrRead(BuJhr, AdrIdx); r == QV_STD::Read::Damaged || r == QV_STD::Read::Held) {
            ADR_F::AdrFile("unlock", AdrIdx);
            return;
        }
        // The carry-forward row holds the movements of the months before the range:
        // they stay as stored and the carry-forward takes the rest.
        double before = 0;
        for (int m = 1; m <= KtoMntAb - 1 && m <= 12; ++m) before += ADR_F::Vrr[m];
        ADR_F::Vrr[0] = r.Betrag - before;
        ADR_F::VrrFile("put", BuJhr, AdrIdx);
        if (KtoMntAb == 1) {
            r.Grp1 = r.Betrag - r.Grp2 - r.Grp3 - r.USt;
            if (const QV_STD::Read read = ADR_F::VtrgRead(BuJhr, AdrIdx);
                read != QV_STD::Read::Damaged && read != QV_STD::Read::Held) {
                ADR_F::Vtrg[0] = sign * r.Grp1;
                ADR_F::Vtrg[1] = sign * r.Grp2;
                ADR_F::Vtrg[2] = sign * r.Grp3;
                ADR_F::Vtrg[15] = sign * r.USt;
                ADR_F::VtrgFile("put", BuJhr, AdrIdx);
            }
        }
        ADR_F::AdrFile("unlock", AdrIdx);
    }
}
