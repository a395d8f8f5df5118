// The journal's entry panel: the current entry loaded into the working slots and shown
// with the balances of its two accounts. The entry commands (change, new, insert,
// delete, sort, search) are not part of this build yet and say so.
#include "FBJOURNL.h"

#include "A_SW.h"
#include "ADR_F.h"
#include "FIBU_U.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace FIBU_F;
using FIBU_U::FbJahr;
using FIBU_U::FbMonat;

namespace {

// EntryShow uses both keys as indexes into the balance arrays, so a key above KplMax would read
// past their end. As 0 it fails the tests there, and that side of the entry simply shows no
// account.
void keysInRange(JrnRecord& e)
{
    if (e.Per > KplMax) e.Per = 0;
    if (e.An > KplMax) e.An = 0;
}

} // namespace

// Slot 2 receives the entry at JrnHead.Akt and slot 1 the one before it; slot 0 is the template
// copied where there is no such entry. With Akt 5 of 8 entries, records 4 and 5 are read. With Akt
// past Anz only slot 1 is filled and slot 2 keeps its content.
void FBJOURNL::EntryLoad()
{
    const int n = JrnHead.Akt;
    const int c = JrnHead.Anz;
    if (c <= 0) {
        JrnEntry[1] = JrnEntry[0];
        JrnEntry[2] = JrnEntry[0];
        WinFormStatus(QStringLiteral("Keine Buchungen"));
        return;
    }
    if (n <= 1) {
        JrnEntry[1] = JrnEntry[0];
    } else {
        // Each get overwrites the shared buffer Jrn, so the record is checked and copied into its
        // slot before the next one is read.
        JrnFile("get", MDT_F::MdtNr, FbJahr, FbMonat, n - 1);
        keysInRange(Jrn);
        JrnEntry[1] = Jrn;
    }
    if (n <= c) {
        JrnFile("get", MDT_F::MdtNr, FbJahr, FbMonat, n);
        keysInRange(Jrn);
        JrnEntry[2] = Jrn;
    }
    WinFormStatus(QStringLiteral("Beleg ") + QString::number(BuNrOffset + n) + QStringLiteral(" von 1080"));
}

// Works on slot 2 alone, so EntryLoad has to run first whenever JrnHead.Akt has moved.
void FBJOURNL::EntryShow()
{
    const JrnRecord& e = JrnEntry[2];
    const int n = JrnHead.Akt;
    lblBIdx[1]->setText(QStringLiteral("BuNr. ") + QV_STD::NumZero(5, BuNrOffset + n) + QStringLiteral(" - Code ")
                        + QString::number(e.BuchCode));
    txtData[1]->setText(e.Datum.isNull() ? QString() : QV_STD::PackedToText(e.Datum));
    txtData[2]->setText(QV_STD::RTrim(e.Text.str()));
    txtData[3]->setText(QV_STD::AmtFormat(0, 2, e.Betrag));
    auto acct = [](int key) { return key > 0 ? QV_STD::RTrim(KplAcct(key).KtoBez.str()) : QString(); };
    txtData[4]->setText(acct(e.Per));
    txtData[5]->setText(acct(e.An));

    QString letter, code;
    // The name comes from the shared address buffer ADR_F::Adr, which is used only when this call
    // returns 1 or more; otherwise name and person keys stay off.
    const bool person = FIBU_U::SubAcctText(e.UTyp, e.UIdx, letter, code) >= 1;
    txtInfo[4]->setText(person ? QV_STD::RTrim(ADR_F::Adr.Name.str()) + "," + QV_STD::RTrim(ADR_F::Adr.Vorname.str())
                               : QString());
    for (int i : {10, 11, 18}) cmdKeys[i]->setEnabled(person);
    txtData[6]->setText(letter);
    txtData[7]->setText(code);

    // A cost centre that the combo does not offer falls back to its first row.
    if (QV_STD::ComboSelData(cboKstStl, e.Kst[0]) < 0) cboKstStl->setCurrentIndex(0);

    // Both keys must be at least 1 before they index the arrays. A balance is SldVor plus the
    // month's movement: 1000 and -250 show 750.
    if (e.Per >= 1 && e.An >= 1) {
        flxgSum->setText(0, 0, acct(e.Per));
        flxgSum->setText(0, 1, QV_STD::AmtFormat(0, 2, SldVor[e.Per] + SldMon[e.Per]));
        flxgSum->setText(1, 0, acct(e.An));
        flxgSum->setText(1, 1, QV_STD::AmtFormat(0, 2, SldVor[e.An] + SldMon[e.An]));
    }
}

// ---- entry commands to come ---------------------------------------------------------------

void FBJOURNL::EntryEdit(const QString&) {}
void FBJOURNL::EntryChange() { A_SW::NotAvailable(QStringLiteral("Eingabe")); }
void FBJOURNL::EntryNew() { A_SW::NotAvailable(QStringLiteral("Neue Buchung")); }
void FBJOURNL::EntryInsert() { A_SW::NotAvailable(QStringLiteral("Einfügen")); }
void FBJOURNL::EntryDeleteAsk() { A_SW::NotAvailable(QStringLiteral("Löschen")); }
void FBJOURNL::EntryFinish() {}
void FBJOURNL::JrnSortDate() { A_SW::NotAvailable(QStringLiteral("Ordnen nach Datum")); }
void FBJOURNL::JrnSearch() { A_SW::NotAvailable(QStringLiteral("Suchen")); }
