// The fields of an address by name: letter variables, exchange-table columns, and the
// export and import of exchange tables.
#include "ADR_U.h"

#include "ADR_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <cstdlib>

namespace ADR_U {

namespace {

using ADR_F::Adr;
using ADR_F::AdrVal;

// The name as the tables compare it: without a leading "$" (taken from the caller's
// variable too), upper case.
QString stripName(QString& name)
{
    if (name.startsWith(QChar('$'))) name.remove(0, 1);
    return name.toUpper();
}

QString ltrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QChar(' ')) ++i;
    return s.mid(i);
}

// The text fields of Adr and AdrVal that read and write the same way, by their names
// in the variable tables.
template <class F>
void forTextFields(F&& f)
{
    f("ADRNR", Adr.Code);
    f("ANREDE", Adr.Anrede);
    f("VNAME", Adr.Vorname);
    f("NNAME", Adr.Name);
    f("ZUSATZ", Adr.Zusatz);
    f("STRASSE", Adr.Strasse);
    f("ORT", Adr.Ort);
    f("ADRUMSK", Adr.Kenner);
    f("TELEFON", AdrVal.Telefon);
    f("TELEFONPRV", AdrVal.TelefonPRV);
    f("FAX", AdrVal.Fax);
    f("EMAIL", AdrVal.EMail);
    f("XKDNR", AdrVal.xKdNr);
    f("HOMEPAGE", AdrVal.HomePage);
    f("BRFANREDE", AdrVal.BrfAnrede);
    f("BANKNAME", AdrVal.BankName);
    f("BANKBLZ", AdrVal.BankBLZ);
    f("BANKKTONR", AdrVal.BankKtoNr);
    f("BANKINH", AdrVal.BankInh);
}

} // namespace

void FieldList(QStringList& names, int& count)
{
    names = {"Absender", "Anrede",    "Name",       "Zusatz",  "Strasse",  "Ort",     "AdrNr",     "VName",
             "NName",    "AdrUMSK",   "Telefon",    "TelefonPRV", "Fax",   "EMail",   "xKdNr",     "Rabatt",
             "VRRKonto", "HomePage",  "BrfAnrede",  "Info",    "BankName", "BankBLZ", "BankKtoNr", "BankInh"};
    count = int(names.size());
}

QString DocVar(QString& name)
{
    const QString n = stripName(name);
    // Letterhead lines and the date go out as stored.
    static const char* const head[] = {"AWNAME1", "AWNAME2", "AWSTR", "AWORT", "AWTEL"};
    for (int i = 0; i < 5; ++i)
        if (n == head[i]) return QV_Sys::SysVar[i + 1];
    if (n == "DATUM") return Heute;
    if (n == "ABSENDER") return QV_STD::RTrim(QV_Sys::SysVar[9]);
    if (n == "NAME") return ltrim(QV_STD::RTrim(Adr.Vorname.str()) + " " + QV_STD::RTrim(Adr.Name.str()));
    if (n == "RABATT") return QV_STD::NumFormat(AdrVal.Rabatt);
    if (n == "VRRKONTO") return QV_STD::AmtFormat(0, 0, AdrVal.VrrAlt) + " " + QV_STD::CurrName(QV_STD::WhgModus);
    if (n == "INFO") return QV_STD::RTrim(QV_STD::StrFormat("txtcrlf", 0, AdrVal.Info.str()));
    if (n == "WKZ") return QV_STD::CurrName(QV_STD::WhgModus);
    QString value;
    bool found = false;
    forTextFields([&](const char* key, const auto& field) {
        if (!found && n == key) {
            value = QV_STD::RTrim(field.str());
            found = true;
        }
    });
    return found ? value : name;
}

void FieldValue(QString& name, const QString& value)
{
    const QString n = stripName(name);
    if (n == "NAME") {
        Adr.Name = value;
        return;
    }
    if (n == "RABATT") {
        QString text = value;
        AdrVal.Rabatt = QV_STD::NumParse(text);
        return;
    }
    if (n == "INFO") {
        AdrVal.Info = QV_STD::StrFormat("txtcut", 0, value);
        return;
    }
    bool done = false;
    forTextFields([&](const char* key, auto& field) {
        if (!done && n == key) {
            field = value;
            done = true;
        }
    });
}

void AdrExport(const QString& fileName)
{
    QStringList names;
    int count = 0;
    FieldList(names, count);
    const int m = AdrLstPos.empty() ? 0 : AdrLstPos[0];
    if (QV_FIL::TableWrite("init", fileName, names) <= 0) return;
    for (int i = 1; i <= m && i < int(AdrLstPos.size()) && i < int(AdrLstRec.size()); ++i) {
        if (AdrLstPos[i] <= 0) continue;
        ADR_F::AdrFile("get", std::abs(AdrLstRec[i]));
        QStringList row;
        for (int c = 0; c < count; ++c) {
            QString n = names[c];
            row << DocVar(n);
        }
        QV_FIL::TableWrite("data", fileName, row);
    }
    QV_FIL::TableWrite("clear", fileName, {});
}

bool AdrImport(const QStringList& names, const QStringList& values)
{
    int firstUnsorted = 0;
    const int n = ADR_F::AdrNewRec(MDT_F::MdtNr, firstUnsorted, 0);
    if (n <= 0) return false;
    ADR_F::AdrFile("get", n);
    for (int i = 0; i < names.size(); ++i) {
        QString name = names[i];
        FieldValue(name, values.value(i));
    }
    ADR_F::AdrFile("put", n);
    return true;
}

} // namespace ADR_U
