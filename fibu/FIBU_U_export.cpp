// Exports of the open month journal: own table, universal table, DATEV table.
#include "FIBU_U_export.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QCoreApplication>

namespace FIBU_U {

namespace {

enum class Layout { Qv, Uni, Datev };

// Leading and trailing blanks off, as fixed-length fields are padded with blanks.
QString blankTrim(const QString& text)
{
    const QString r = QV_STD::RTrim(text);
    int i = 0;
    while (i < r.size() && r[i] == QChar(' ')) ++i;
    return r.mid(i);
}

// The account number at the start of the designation; "" for a key without account.
QString acctNumber(const FIBU_F::KplRecord& a)
{
    const QString bez = a.KtoBez.str();
    return blankTrim(bez.left(KtoNrLen(bez)));
}

QString amount(double stored) { return blankTrim(QV_STD::AmtFormat(0, 0, stored)); }

struct Address {
    QString typ, code, name;
};

Address addressOf(const FIBU_F::JrnRecord& e)
{
    Address a;
    QString code;
    SubAcctText(e.UTyp, e.UIdx, a.typ, code);
    if (a.typ == "W") {
        // A rental unit has no address record; its unit number is its code everywhere
        // else, and the address buffer still holds whatever was read before.
        a.code = code.leftJustified(8, QChar(' '));
        return a;
    }
    a.code = ADR_F::Adr.Code.str();
    const QString first = QV_STD::RTrim(ADR_F::Adr.Vorname.str());
    const QString name = QV_STD::RTrim(ADR_F::Adr.Name.str());
    a.name = first.isEmpty() ? name : QV_STD::RTrim(name + " " + first);
    return a;
}

// DATEV's posting key for VAT key 1..3: revenue key against a class-8 contra account,
// input-VAT key otherwise.
QString datevKey(int vatKey, const QString& gegenkonto)
{
    const bool revenue = gegenkonto.startsWith(QChar('8'));
    switch (vatKey) {
    case 1: return revenue ? QStringLiteral("3") : QStringLiteral("9");
    case 2: return revenue ? QStringLiteral("2") : QStringLiteral("8");
    case 3: return revenue ? QStringLiteral("5") : QStringLiteral("7");
    default: return QString();
    }
}

QStringList titlesOf(Layout layout)
{
    switch (layout) {
    case Layout::Qv:
        return {"AdrTyp", "AdrCode", "AdrName", "PerKtoNr", "AnKtoNr", "BuText", "BuDatum", "Betrag", "UId", "WKZ"};
    case Layout::Uni:
        return {"AdrTyp",  "AdrCode",   "AdrName",   "PerKtoNr",  "AnKtoNr", "BuText",
                "BuDatum", "BrtBetrag", "UStBetrag", "NtoBetrag", "UId",     "WKZ"};
    case Layout::Datev:
        return {"WKZ", "Umsatz", "SH", "BU", "Gegenkonto", "Buchungstext", "Datum", "Konto"};
    }
    return {};
}

// The row of entry e; false when the layout leaves the entry out.
bool rowOf(Layout layout, const FIBU_F::JrnRecord& e, const VatRates& rates, QStringList& row)
{
    const FIBU_F::KplRecord& per = FIBU_F::KplAcct(e.Per);
    const FIBU_F::KplRecord& an = FIBU_F::KplAcct(e.An);
    const bool taxAccount = per.UStID == 9 || an.UStID == 9;
    const QString perNr = acctNumber(per);
    const QString anNr = acctNumber(an);
    const QString text = blankTrim(e.Text.str());
    const QString date = QV_STD::PackedToText(e.Datum);
    const QString wkz = QV_STD::CurrName(QV_STD::WhgModus);

    if (layout == Layout::Qv) {
        const int uid = taxAccount ? 9 : (per.UStID != 0 ? per.UStID : an.UStID);
        const Address a = addressOf(e);
        row = {QString(), a.typ, a.code, a.name, perNr, anNr, text, date, amount(e.Betrag), QString::number(uid), wkz};
        return true;
    }
    if (taxAccount) return false;
    const VatSplit s = VatSplitOf(e.Betrag, per.UStID, an.UStID, rates);
    if (layout == Layout::Uni) {
        const Address a = addressOf(e);
        row = {QString(), a.typ,          a.code,      a.name,         perNr,
               anNr,      text,           date,        amount(s.gross), amount(s.vat),
               amount(s.net), QString::number(s.key), wkz};
        return true;
    }
    // A payment out of class 1 (bank, cash) is booked on the money account with "H".
    QString konto = perNr, gegenkonto = anNr, sh = QStringLiteral(" ");
    if (gegenkonto.startsWith(QChar('1'))) {
        QV_STD::SwapStr(konto, gegenkonto);
        sh = QStringLiteral("H");
    }
    row = {QString(), wkz, amount(s.gross), sh, datevKey(s.key, gegenkonto), gegenkonto, text.left(30), date.left(6),
           konto};
    return true;
}

void exportRun(Layout layout, const QString& path)
{
    using namespace FIBU_F;
    CMNDLG::ExpTitles = QStringList{QString()} + titlesOf(layout);
    CMNDLG::ExpCols = int(CMNDLG::ExpTitles.size()) - 1;
    // Reading an address loads the client's parameters and with them other rates; the
    // split takes the rates of the year, as they were when the export began, and the
    // caller keeps them.
    const VatRates rates = QV_FIL::UstSatz;
    const auto skonto = QV_FIL::SktSatz;
    if (CMNDLG::ExportWrite("init", path, CMNDLG::ExpTitles, CMNDLG::ExpCols) > 0) {
        if (layout == Layout::Uni) QCoreApplication::processEvents();
        const int mdt = MDT_F::MdtNr;
        // The journal window holds its month open with the chart loaded; any other
        // caller gets both for the length of the export.
        const bool ownJournal = !JrnIsOpen();
        if (ownJournal) {
            JrnFile("open", mdt, FbJahr, FbMonat, 0);
            JrnFile("get", mdt, FbJahr, FbMonat, 0);   // a missing or empty month reads as 0 entries
        }
        const bool ownChart = KplHead.Anz == 0;
        if (ownChart) KplFile("load", mdt, FbJahr);
        const int count = JrnHead.Anz;
        for (int n = 1; n <= count; ++n) {
            JrnFile("get", mdt, FbJahr, FbMonat, n);
            if (rowOf(layout, Jrn, rates, CMNDLG::ExpRow))
                CMNDLG::ExportWrite("data", path, CMNDLG::ExpRow, CMNDLG::ExpCols);
        }
        if (ownChart) KplFile("clear", 0, 0);
        if (ownJournal) JrnFile("close", mdt, FbJahr, FbMonat, 0);
    }
    // Also after a failed title line, so no file stays open.
    CMNDLG::ExportWrite("clear", path, CMNDLG::ExpRow, 0);
    if (layout == Layout::Uni) QCoreApplication::processEvents();
    QV_FIL::UstSatz = rates;
    QV_FIL::SktSatz = skonto;
    CMNDLG::ExpCols = 0;
    CMNDLG::ExpTitles.clear();
    CMNDLG::ExpRow.clear();
}

} // namespace

QString ExportName(int mdt, int jahr, int per, const QString& ext)
{
    return QStringLiteral("BUCHDAT") + QV_STD::NumZero(3, mdt) + QV_STD::NumZero(4, jahr + 1900)
           + QV_STD::NumZero(2, per) + ext;
}

VatSplit VatSplitOf(double amount, int perKey, int anKey, const VatRates& rates)
{
    VatSplit s;
    s.key = perKey != 0 ? perKey : anKey;
    const double rate = s.key >= 0 && s.key < int(rates.size()) ? rates[std::size_t(s.key)] : 0.0;
    if (perKey == anKey) {
        s.net = amount;
        s.vat = QV_STD::AmtRound(s.net * rate / 100);
        s.gross = QV_STD::AmtRound(s.net + s.vat);
    } else {
        s.gross = amount;
        s.net = QV_STD::AmtRound(s.gross / (rate + 100) * 100);
        s.vat = QV_STD::AmtRound(s.gross - s.net);
    }
    return s;
}

void ExportQv(const QString& path) { exportRun(Layout::Qv, path); }
void ExportUni(const QString& path) { exportRun(Layout::Uni, path); }
void ExportDatev(const QString& path) { exportRun(Layout::Datev, path); }

} // namespace FIBU_U
