// Product services: exchange fields, import rows, info texts and the export.
#include "LGR_U.h"

#include "LGR_F.h"
#include "LGR_F_detail.h"

#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <cmath>
#include <limits>

namespace LGR_U {

namespace {

using namespace LGR_F;

// A number as the general format writes it (up to 15 significant digits, no thousands
// points), always with a decimal comma: exchange tables are read the German way.
QString general(double x)
{
    // Fifteen digits keep a converted count short: 1250 hundredths arrive as 12.5 and leave as
    // "12,5".
    QString s = QString::number(x, 'g', 15);
    s.replace(QChar('.'), QChar(','));
    s.replace(QChar('e'), QChar('E'));
    return s;
}

// The whole part of the number a text begins with, as a 16-bit field holds it.
qint16 wholeNumber(const QString& text)
{
    // Rounding goes down, not towards zero, so -2.5 becomes -3. Values outside the 16-bit range
    // end at its limits: 40000 gives 32767.
    const double v = std::floor(QV_STD::NumValue(text));
    // The negated comparison also catches a NaN, which fails every comparison and would otherwise
    // reach the cast.
    if (!(v >= std::numeric_limits<qint16>::min())) return std::numeric_limits<qint16>::min();
    if (v > std::numeric_limits<qint16>::max()) return std::numeric_limits<qint16>::max();
    return qint16(v);
}

// Reading and setting fields both match names in this form, so "$Preis3", "preis3" and "PREIS3"
// mean the same field.
QString varName(const QString& name)
{
    return (name.startsWith(QChar('$')) ? name.mid(1) : name).toUpper();
}

// The price level 1..8 of a name "PREIS1".."PREIS8", else 0.
int priceLevel(const QString& n)
{
    if (n.size() != 6 || !n.startsWith("PREIS")) return 0;
    // digitValue gives -1 for a character that is no digit, so "PREISX" falls out with 0 just as
    // "PREIS9" does.
    const int k = n.at(5).digitValue();
    return k >= 1 && k <= 8 ? k : 0;
}

// Each month is converted before adding, so the year's total is not bound to the 32-bit range of a
// single month.
double sales(const std::array<qint32, 12>& months)
{
    double s = 0;
    for (const qint32 m : months) s += CentToAmount(m);
    return s;
}

} // namespace

// The order here is the column order of the export. Each title must be a name LgrVarValue knows,
// otherwise the column would show the title itself in each row.
void LgrFieldNames(QStringList& titles, int& count)
{
    titles = {"Code",   "Artikel", "Mandant", "Lieferant", "MinBestand", "Bestand", "AbsatzLfJ",
              "AbsatzVrJ", "ArtText", "Einheit", "Gruppe", "Preis1",  "Preis2",  "Preis3",
              "Preis4", "Preis5",  "Preis6",  "Preis7",    "Preis8",     "WKZ"};
    count = int(titles.size());
}

// Values come from the shared buffers, so the product must have been read with LgrFile "get"
// before.
QString LgrVarValue(const QString& name)
{
    const QString n = varName(name);
    if (n == "DATUM") return Heute;
    if (n == "CODE") return QV_STD::RTrim(LgrStm.Code);
    if (n == "ARTIKEL") return QV_STD::RTrim(LgrStm.Artikel);
    if (n == "ARTTEXT") return QV_STD::RTrim(QV_STD::StrFormat("txtcrlf", 0, LgrVal.ArtText));
    if (n == "EINHEIT") return QV_STD::RTrim(LgrStm.Einheit);
    if (n == "GRUPPE") return QString::number(LgrStm.Gruppe);
    if (n == "WKZ") return QV_STD::CurrName(QV_STD::WhgModus);
    if (const int k = priceLevel(n)) return QV_STD::AmtFormat(0, 0, LgrVal.Preis[k - 1]);
    if (n == "MANDANT") return QString::number(LgrStm.Mandant);
    if (n == "LIEFERANT") return QV_STD::RTrim(LgrStm.Lieferant);
    if (n == "BESTAND") return general(CentToAmount(LgrVal.Bestand));
    if (n == "MINBESTAND") return general(CentToAmount(LgrVal.MinBestand));
    if (n == "ABSATZLFJ") return general(sales(LgrVal.AbsatzLfJ));
    if (n == "ABSATZVRJ") return general(sales(LgrVal.AbsatzVrJ));
    // An unknown name comes back as its own text, without a leading "$" and in its original case.
    return name.startsWith(QChar('$')) ? name.mid(1) : name;
}

// Changes only the shared buffers; the caller stores them with LgrFile "put". Stock, sales,
// currency and unknown names are passed over without notice.
void LgrFieldSet(const QString& name, const QString& value)
{
    const QString n = varName(name);
    if (n == "CODE") LgrStm.Code = value;
    else if (n == "ARTIKEL") LgrStm.Artikel = value;
    else if (n == "ARTTEXT") LgrVal.ArtText = QV_STD::StrFormat("txtcut", 0, value);
    else if (n == "EINHEIT") LgrStm.Einheit = value;
    else if (n == "GRUPPE") LgrStm.Gruppe = wholeNumber(value);
    else if (const int k = priceLevel(n)) LgrVal.Preis[k - 1] = QV_STD::AmtParse(value);
    else if (n == "MANDANT") LgrStm.Mandant = wholeNumber(value);
    else if (n == "LIEFERANT") LgrStm.Lieferant = value;
}

int LgrImportRec(const QStringList& titles, const QStringList& values)
{
    // Creating a product writes its index entry: the index stays open for the row.
    const QString master = LGR_F::detail::Prefix() + "STM";
    const bool index = IDX_F::IdxFile("ot", master) == 1;
    int position = 0;
    // Each row creates a new product; no existing one is looked up by its code. The 0 leaves out
    // the whole-file and record locks.
    const int rec = LgrNewRec(MDT_F::MdtNr, position, 0);
    int result = 0;
    if (rec > 0 && LgrFile("get", rec) == 1) {
        // A row shorter than the titles yields empty strings for the rest, and these are set too.
        // A "Code" column replaces the code LgrNewRec composed.
        for (qsizetype i = 0; i < titles.size(); ++i) LgrFieldSet(titles[i], values.value(i));
        result = LgrFile("put", rec);
    }
    if (index) IDX_F::IdxFile("ct", master);
    return result;
}

QString LgrInfoPath(int rec) { return LgrInfoDir() + "InfoX" + QV_STD::NumZero(5, rec) + ".txt"; }

// Without an info file the text comes from LgrVal, so product rec must be the one in the buffers.
// An existing but empty file wins over that text.
QString LgrInfoFile(int rec)
{
    const QString path = LgrInfoPath(rec);
    if (QV_STD::FileExists(path)) {
        QString text;
        QV_FIL::TextFileRead(path, text);
        return text;
    }
    return QV_STD::RTrim(LgrVal.ArtText);
}

int LgrExport(const QString& path)
{
    QStringList titles;
    int count = 0;
    LgrFieldNames(titles, count);
    if (QV_FIL::TableWrite("init", path, titles) != 1) return 0;
    LgrFile("ot");
    // Element 0 is the count, so a list of size 4 holds 3 entries. With a count of 5 and sizes 4
    // and 6, n is min(5, 3, 5) = 3, which keeps both lists within bounds.
    const int n = std::min<int>({LgrSel.empty() ? 0 : LgrSel[0], int(LgrSel.size()) - 1, int(LgrSelRec.size()) - 1});
    for (int k = 1; k <= n; ++k) {
        // A list entry without record number would read the header: it is passed over.
        if (LgrSel[k] <= 0 || LgrSelRec[k] < 1) continue;
        // This overwrites the shared buffers; after the export they hold the last product read,
        // not the caller's.
        LgrFile("get", LgrSelRec[k]);
        QStringList row;
        for (const QString& t : titles) row << LgrVarValue(t);
        QV_FIL::TableWrite("data", path, row);
    }
    LgrFile("ct");
    QV_FIL::TableWrite("clear", path, {});
    return 1;
}

} // namespace LGR_U
