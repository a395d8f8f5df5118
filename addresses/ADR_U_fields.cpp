// The fields of an address by name: letter variables, exchange-table columns, and the
// export and import of exchange tables.
#include "ADR_U.h"

#include "ADR_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QRegularExpression>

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

// A discount as a table gives it: a German number (digits, "." between groups of
// three, one decimal comma), a "%" after it allowed, blanks around it; a finite value
// from 0 to 100. An empty text is no discount (0). False for anything else.
bool discountRead(const QString& text, double& value)
{
    static const QRegularExpression form(QStringLiteral("^ *\\+?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)? *%? *$"));
    if (text.trimmed().isEmpty()) {
        value = 0;
        return true;
    }
    if (!form.match(text).hasMatch()) return false;
    QString t = text;
    const double v = QV_STD::NumParse(t);
    if (!QV_STD::InRange(v, 0, 100)) return false;
    value = v;
    return true;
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
        // A text that is no discount leaves the field as it is.
        double v = 0;
        if (discountRead(value, v)) AdrVal.Rabatt = v;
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
    QStringList refused;
    // The fields go into the address's one write, which its number is counted with; the
    // new address then stands in Adr and AdrVal as it was written.
    const int n = ADR_F::AdrNewRec(MDT_F::MdtNr, firstUnsorted, 0, [&] {
        for (int i = 0; i < names.size(); ++i) {
            QString name = names[i];
            const QString value = values.value(i);
            double v = 0;
            if (stripName(name) == "RABATT" && !discountRead(value, v)) refused << value;
            FieldValue(name, value);
        }
    });
    if (n <= 0) return false;
    // The address is taken in without the discount; the log says which and why.
    for (QString value : refused) {
        value.truncate(40);
        for (QChar& c : value)
            if (c.category() == QChar::Other_Control) c = QChar('?');
        QV_STD::ErrLog("add", "Adresse " + QV_STD::RTrim(ADR_F::Adr.Code.str()) + " (" + QV_STD::RTrim(ADR_F::Adr.Name.str())
                                  + "): Rabatt \"" + value + "\" ist keine Zahl von 0 bis 100 und wurde nicht übernommen");
    }
    return true;
}

} // namespace ADR_U
