// Person payments typed into a journal entry: the flat resolved to its current tenant or
// owner, the amount from the last receipt, the clearing account or the confirmed payment,
// the text with the person's name and the accounts of the payment.
#include "FIBU_U_person.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_U.h"

using QV_STD::RTrim;

namespace FIBU_U {

namespace {

const char* groupOf(int mode)
{
    switch (mode / 10) {
    case 1: return "MTR";
    case 2: return "EGT";
    case 3: return "DBT";
    case 4: return "KRD";
    case 5: return "VSA";
    default: return nullptr;
    }
}

bool knownMode(int mode)
{
    const int unit = mode % 10;
    if (mode >= 10 && mode <= 14) return true;
    return mode >= 20 && mode <= 52 && unit <= 2;
}

// The text before the person's name for the modes without dialog.
QString modeText(int mode)
{
    switch (mode) {
    case 13: return QStringLiteral(">HKV/Miete ");
    case 14: return QStringLiteral(">BKV/Miete ");
    }
    switch (mode / 10) {
    case 1: return QStringLiteral("ZE/Miete ");
    case 2: return QStringLiteral("ZE/Wohngeld ");
    case 4: return QStringLiteral("ZA/");
    default: return QStringLiteral("ZE/");
    }
}

// Reads unit n of the object file into ObjUnit and ObjVal; false when there is none.
bool readUnit(int mdt, int n)
{
    OBJ_F::ObjUnit = OBJ_F::ObjUnitRecord();
    OBJ_F::ObjVal = OBJ_F::ObjValRecord();
    if (n <= 0 || OBJ_F::ObjFile(QStringLiteral("exist"), mdt) != 1) return false;
    OBJ_F::ObjFile(QStringLiteral("ot"), mdt);
    OBJ_F::ObjFile(QStringLiteral("get"), mdt, 0);
    const bool inRange = n <= OBJ_F::ObjHead.Anzahl;
    if (inRange) OBJ_F::ObjFile(QStringLiteral("get"), mdt, n);
    OBJ_F::ObjFile(QStringLiteral("ct"), mdt);
    return inRange;
}

void readAddress(int n)
{
    ADR_F::AdrFile(QStringLiteral("close"));
    ADR_F::AdrFile(QStringLiteral("get"), n);
}

QString personName()
{
    return RTrim(ADR_F::Adr.Name.str()) + "," + RTrim(ADR_F::Adr.Vorname.str());
}

// The person's last receipt of the book year in Rb and its place; NotThere when none,
// Damaged or Held when the receipt book did not read (no receipt is taken for none then).
QV_STD::Placed lastReceipt(int n)
{
    int mode = 0;
    return RBX_U::RbFindByAdr(mode, MDT_F::MdtNr, FbJahr, n);
}

// The box for a receipt book that did not read: nothing is proposed from it.
void refuseUnread(const QString& title, QV_STD::Read r, int mdt)
{
    rt::MsgBox(QStringLiteral("Es wird nichts vorgeschlagen: ") + RBX_U::RbBookUnread(r, mdt, FbJahr),
               rt::OkOnly | rt::Exclamation, title);
}

// The person's clearing-account balance of the book year into balance: Found (0 for a
// person the year file holds no record of yet), or Damaged (told with its path) or Held
// when the year file did not read, balance 0 and no figure.
QV_STD::Read clearingBalance(int n, double& balance)
{
    QV_STD::Read r = ADR_F::VrrRead(FbJahr, n);
    if (r == QV_STD::Read::NotThere) r = QV_STD::Read::Found;
    balance = r == QV_STD::Read::Found ? QV_STD::AmtRound(ADR_F::Vrr[13]) : 0.0;
    ADR_F::VrrFile(QStringLiteral("close"), FbJahr);
    return r;
}

// Per and An of the payment in Zb: the payment identifier's and the clearing account's
// numbers looked up in the chart; 0 for a side that is missing.
void setAccounts(FIBU_F::JrnRecord& e)
{
    QString per, an;
    RBX_U::ZbAccounts(MDT_F::MdtNr, per, an);
    int mode = 1;
    e.Per = qint16(KtoFind(mode, per));
    mode = 1;
    e.An = qint16(KtoFind(mode, an));
}

void refuse(const QString& title, const QString& text)
{
    rt::MsgBox(text, rt::OkOnly | rt::Exclamation, title);
}

} // namespace

int PersDialogMode(int mode) { return knownMode(mode) && mode % 10 == 1 ? 1 : 0; }

int PersBooking(int mode, FIBU_F::JrnRecord& e, int& payPending, const std::function<bool()>& payDialog)
{
    if (!knownMode(mode)) return 0;
    const QString group = QString::fromLatin1(groupOf(mode));
    ADR_F::AdrHead.Grp = group;
    const int mdt = MDT_F::MdtNr;
    const int entered = e.UIdx;

    // A flat stands for its current tenant or owner, the first slot of the unit.
    if ((mode / 10 == 1 || mode / 10 == 2) && e.UTyp == 'W' && e.UIdx > 0) {
        readUnit(mdt, e.UIdx);
        const int person = mode / 10 == 1 ? OBJ_F::ObjUnit.MtrNr[0] : OBJ_F::ObjUnit.EgtNr[0];
        if (person > 0) {
            e.UTyp = qint16(mode / 10 == 1 ? 'M' : 'E');
            e.UIdx = qint16(person);
        } else {
            e.UTyp = 0;
            e.UIdx = 0;
        }
    }

    QString moneyKey = QStringLiteral("BANK");
    if (mode == 13 || mode == 14) moneyKey.clear();
    else if (mode / 10 == 1 && MDT_F::MdtIsWeg(mdt) != 0) moneyKey = QStringLiteral("MSVB");

    int result = 0;
    const int n = e.UIdx;
    if (n <= 0) {
        const QString flat = QString::number(entered).rightJustified(3, QChar('0'));
        if (mode / 10 == 1)
            refuse(QStringLiteral("Zahlung Mieter"), "Kein aktueller Mieter in Wohnung Nr. " + flat + "!");
        else if (mode / 10 == 2)
            refuse(QStringLiteral("Zahlung Eigentümer (WEG)"), "Kein aktueller Eigentümer in Wohnung Nr. " + flat + "!");
        else
            refuse(QStringLiteral("Zahlung Kunde"), QStringLiteral("Es muß ein gültiger AdressCode eingegeben werden!"));
        payPending = 0;
    } else if (mode % 10 == 1) {
        const QV_STD::Placed last = lastReceipt(n);
        const int pos = last.found() ? last.place : 0;
        if (!last.found() && !last.notThere()) {
            refuseUnread(QStringLiteral("Zahlung"), last.read, mdt);
            payPending = 0;
        } else if (pos <= 0) {
            refuse(QStringLiteral("Zahlung"), QStringLiteral("Es liegt kein Sollbeleg vor!"));
            payPending = 0;
        } else {
            RBX_U::RbPaidShare();
            RBX_U::ZbInitFromBeleg(e.Datum, moneyKey, pos);
            RBX_F::RbHead.Gruppe = group;
            if (!payDialog || !payDialog()) return 0;
            readAddress(n);
            e.Betrag = RBX_F::Zb.Betrag;
            e.BuchCode = RBX_F::Zb.BuArt;
            e.Text = (RTrim(RBX_F::Zb.Text.str()) + " " + personName()).left(40);
            setAccounts(e);
            result = 1;
        }
    } else if (mode == 13 || mode == 14) {
        readAddress(n);
        const int unit = ADR_F::AdrVal.Wohnung;
        const QString name = personName();
        const QV_STD::Placed last = lastReceipt(n);
        if (!last.found() && !last.notThere()) {
            refuseUnread(QStringLiteral("Personenkonto"), last.read, mdt);
            payPending = 0;
        } else if (last.found()) {
            e.Betrag = RBX_F::Rb.GrpBtg[mode == 13 ? 2 : 1];
        } else {
            readUnit(mdt, unit);
            e.Betrag = OBJ_F::ObjVal.Wert[1][mode == 13 ? 5 : 8];
        }
        e.BuchCode = 0;
        e.Text = (modeText(mode) + name).left(40);
        result = 1;
    } else {
        readAddress(n);
        const QString name = personName();
        const QV_STD::Placed last = lastReceipt(n);
        const int pos = last.found() ? last.place : 0;
        e.Betrag = RBX_F::Rb.Brutto;
        const QV_STD::DamageWatch damaged;
        const bool unread = !last.found() && !last.notThere();
        const QV_STD::Read read = !unread && (mode % 10 == 0 || pos <= 0) ? clearingBalance(n, e.Betrag) : QV_STD::Read::Found;
        if (unread) {
            refuseUnread(QStringLiteral("Personenkonto"), last.read, mdt);
            payPending = 0;
        } else if (read != QV_STD::Read::Found) {
            // No entry is proposed with a balance the clearing account did not give.
            refuse(QStringLiteral("Personenkonto"),
                   QStringLiteral("Der Saldo des Personenkontos ist nicht lesbar: ") + ADR_U::ClearingUnread(read, damaged.path()));
            payPending = 0;
        } else {
            e.BuchCode = 0;
            e.Text = (modeText(mode) + name).left(40);
            // No payment is recorded for this entry when it is finished.
            RBX_F::ZbFile(QStringLiteral("init"), mdt, FbJahr, 0);
            RBX_F::Zb.ZahlKonto = moneyKey;
            setAccounts(e);
            result = 1;
        }
    }

    if (payPending == 0) {
        e.UTyp = 0;
        e.UIdx = 0;
        e.BuchCode = 0;
        e.Text = QString();
        return 0;
    }
    return result;
}

} // namespace FIBU_U
