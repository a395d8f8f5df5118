// Import posting: bank and journal lines into the open journal month, account and
// identifier rows into the loaded chart and list.
#include "FIBU_U_import.h"

#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_F_cmd.h"
#include "FIBU_U.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace FIBU_U {

using FIBU_F::Jrn;

namespace {

QString titleKey(const QString& title)
{
    // A file's titles come again in every row: the keys of the last titles are kept.
    struct Known {
        QString title, key;
    };
    static std::vector<Known> known;
    for (const Known& k : known)
        if ((k.title.constData() == title.constData() && k.title.size() == title.size()) || k.title == title)
            return k.key;
    QString t = title.trimmed().toUpper();
    if (t.startsWith(QChar('$'))) t.remove(0, 1);
    if (known.size() >= 32) known.erase(known.begin());
    known.push_back({title, t});
    return t;
}

// A date column's value as a date. The dates of a file repeat from row to row: those
// read are kept, by their text, while its rows are posted.
rt::PackedDate dateOf(const QString& value)
{
    // Kept for the rows of one posting run (a file's import); a row outside a run reads
    // its date.
    static QHash<QString, rt::PackedDate> known;
    static int knownRun = 0;
    const int run = PostRunSerial(MDT_F::MdtNr, FbJahr);
    if (run == 0) return QV_STD::DateToPackedDate(value);
    if (run != knownRun) {
        known.clear();
        knownRun = run;
    }
    const auto it = known.constFind(value);
    if (it != known.constEnd()) return *it;
    if (known.size() >= 1024) known.clear();
    const rt::PackedDate d = QV_STD::DateToPackedDate(value);
    known.insert(value, d);
    return d;
}

// The date as the writer stores it: the carry-forward and closing periods are dated in
// January and December.
rt::PackedDate storedDate(rt::PackedDate d)
{
    if (d.b[1] == 0) d.b[1] = 1;
    else if (d.b[1] == 13) d.b[1] = 12;
    return d;
}

// An imported line belongs to the open journal month only when its date names it: a
// date of another month is never posted there, also while the carry-forward or closing
// period is open (a date moved into those periods carries the period itself).
bool inOpenMonth(const rt::PackedDate& d)
{
    return !d.isNull() && d.day() != 0 && d.year() == FbJahr && d.month() == FbMonat;
}

// The address letter of money received: the customers of this build's family.
QChar receiptsLetter()
{
    const int family = QV_Sys::FamilyDigit();
    if (family == 1) return QChar('M');
    if (family == 4) return QChar('V');
    if (family == 5) {
        switch (QV_Sys::EditionNo()) {
        case 60: case 65: return QChar('M');
        case 66: return QChar('E');
        case 70: return QChar('V');
        default: return QChar('D');
        }
    }
    return QChar('D');
}

// The entries of the open month as a posting run read them: decoded once per run and
// month, and each line the import posts added as it was written. Nobody else posts into
// the year while the run lasts; a count that differs from the month's header all the
// same has the month read again.
struct RunMonth {
    int serial = 0, mdt = 0, jahr = 0, per = -1;
    std::vector<FIBU_F::JrnRecord> entries;
};
RunMonth runMonth;

bool runMonthHolds(int mdt)
{
    return runMonth.serial != 0 && runMonth.serial == PostRunSerial(mdt, FbJahr) && runMonth.mdt == mdt
        && runMonth.jahr == FbJahr && runMonth.per == FbMonat;
}

// The entries of the opened month whose header has just been read.
const std::vector<FIBU_F::JrnRecord>& monthEntries(int mdt)
{
    const int count = FIBU_F::JrnHead.Anz;
    // Another month that somebody holds open is read as it is and not kept.
    if (FIBU_F::JrnOpenName() != FIBU_F::JrnFileName(mdt, FbJahr, FbMonat)) {
        static std::vector<FIBU_F::JrnRecord> other;
        other = FIBU_F::JrnEntries(count);
        return other;
    }
    if (runMonthHolds(mdt) && runMonth.entries.size() == std::size_t(std::max(count, 0))) return runMonth.entries;
    runMonth = RunMonth{PostRunSerial(mdt, FbJahr), mdt, FbJahr, FbMonat, FIBU_F::JrnEntries(count)};
    return runMonth.entries;
}

// A line the run posted joins the kept entries as the journal stores it.
void entryPosted(int mdt)
{
    if (runMonthHolds(mdt)) runMonth.entries.push_back(rt::decodeRecord<FIBU_F::JrnRecord>(rt::encodeRecord(Jrn)));
}

// The open month has no journal yet, and opening it would be a fresh open of its own
// (no other month is held open but a run's): it holds no entry, and opening it would
// only make its file to remove it again when it is closed.
bool monthNotMade(int mdt)
{
    if (FIBU_F::JrnIsOpen() && !FIBU_F::JrnRunHeld()) return false;   // "ot" reads the month held open
    const QString name = FIBU_F::JrnFileName(mdt, FbJahr, FbMonat);
    if (FIBU_F::JrnIsOpen() && FIBU_F::JrnOpenName() == name) return false;
    if (QV_STD::FileExists(QV_FIL::FibuYearDir(mdt, FbJahr) + name)) return false;
    // A month of the older layout (in the client's directory) is moved by its open.
    return !(mdt > 0 && QV_STD::FileExists(MDT_F::MdtDir(mdt, 1) + name));
}

// Looks through the open month for the same booking; same() compares one entry with the
// line. Jrn is kept.
// The month's count of entries as the duplicate check read it for this row, while a
// posting run holds that month (no other copy posts into it meanwhile); -1 otherwise.
int rowCount = -1;

template <class Same>
bool alreadyBooked(Same same)
{
    const FIBU_F::JrnRecord line = Jrn;
    bool found = false;
    const int mdt = MDT_F::MdtNr;
    if (monthNotMade(mdt)) return false;
    if (FIBU_F::JrnFile(QStringLiteral("ot"), mdt, FbJahr, FbMonat, 0) == 1 || FIBU_F::JrnIsOpen()) {
        if (FIBU_F::JrnFile(QStringLiteral("get"), mdt, FbJahr, FbMonat, 0) == 1) {
            for (const FIBU_F::JrnRecord& e : monthEntries(mdt))
                if ((found = same(e, line))) break;
            if (runMonthHolds(mdt)) rowCount = FIBU_F::JrnHead.Anz;
        }
        FIBU_F::JrnFile(QStringLiteral("ct"), mdt, FbJahr, FbMonat, 0);
    }
    Jrn = line;
    return found;
}

QString amountText(double v) { return QV_STD::AmtFormat(0, 0, std::fabs(v)); }

// The amount column of the row being read: as it stands in the file, and whether it
// was a German number.
QString amountTyped;
bool amountUnread = false;

// A value as the error log can hold it: control characters (a NUL byte) shown as "?".
QString printable(const QString& value)
{
    QString s = value;
    for (QChar& c : s)
        if (c.unicode() < 32 || c.unicode() == 127) c = QChar('?');
    return s;
}

// The row's line of the file in front of an error-log line, while a run posts a table.
QString linePrefix() { return ImpLineNo > 0 ? "Zeile " + QString::number(ImpLineNo) + ": " : QString(); }

// A row is refused: the reason goes to the error log, with its line while a run posts.
void refuse(const QString& reason) { QV_STD::ErrLog("add", linePrefix() + reason); }

void rowStart()
{
    FIBU_F::JrnFile(QStringLiteral("leer"), 0, 0, 0, 0);
    rowCount = -1;
    amountTyped.clear();
    amountUnread = true;   // a row without an amount column has no amount to post
}

void amountSet(const QString& value)
{
    amountTyped = value;
    double shown = 0;
    amountUnread = !QV_STD::AmtReadGerman(value, shown);
    Jrn.Betrag = amountUnread ? 0.0 : QV_STD::AmtFromView(shown);
}

// A typed amount as the error log names it: printable, and cut after the first 24
// characters ("…" tells the cut), so that a value of any length gives one short line.
QString typedShown(const QString& typed)
{
    constexpr qsizetype Most = 24;
    const QString t = typed.trimmed();
    return printable(t.size() > Most ? t.left(Most) + QChar(0x2026) : t);
}

// The amount of the row cannot be posted: not a German number, or beyond the bound.
bool amountRefused()
{
    if (amountUnread) {
        refuse("Betrag nicht lesbar: " + typedShown(amountTyped));
        return true;
    }
    if (!QV_STD::AmtInBound(Jrn.Betrag)) {
        refuse(QV_STD::AmtBoundText(typedShown(amountTyped)));
        return true;
    }
    return false;
}

// The open month has room for no further entry.
bool monthFull()
{
    const FIBU_F::JrnRecord line = Jrn;
    const int mdt = MDT_F::MdtNr;
    if (rowCount >= 0 && runMonthHolds(mdt)) return rowCount >= FIBU_F::JrnMax;
    if (monthNotMade(mdt)) return false;
    FIBU_F::JrnFile(QStringLiteral("ot"), mdt, FbJahr, FbMonat, 0);
    const bool full = FIBU_F::JrnFile(QStringLiteral("get"), mdt, FbJahr, FbMonat, 0) == 1 && FIBU_F::JrnHead.Anz >= FIBU_F::JrnMax;
    FIBU_F::JrnFile(QStringLiteral("ct"), mdt, FbJahr, FbMonat, 0);
    Jrn = line;
    return full;
}

// Posts the row's entry; a refusal of the posting rule is told with its reason.
int post()
{
    if (monthFull()) {
        refuse(QStringLiteral("Journal voll: ") + QString::number(FIBU_F::JrnMax) + QStringLiteral(" Buchungen im Monat"));
        return 0;
    }
    const FIBU_F::JrnRecord line = Jrn;
    const int r = JrnPostRec(MDT_F::MdtNr);
    if (r == 1) entryPosted(MDT_F::MdtNr);
    if (r != 1) {
        if (line.Per == line.An) refuse(QStringLiteral("Soll- und Habenkonto gleich: ") + line.Text.str().trimmed());
        else refuse(QStringLiteral("Buchung abgewiesen (") + RefusalText(JrnRefused) + QStringLiteral("): ")
                    + line.Text.str().trimmed());
    }
    return r;
}

} // namespace

QString ImportGroupOf(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'D': return QStringLiteral("DBT");
    case 'K': return QStringLiteral("KRD");
    case 'M': return QStringLiteral("MTR");
    case 'E': return QStringLiteral("EGT");
    case 'V': return QStringLiteral("VSA");
    // The general address book is kept in the supplier files.
    case 'A': return QStringLiteral("KRD");
    default: return QString();
    }
}

// ---- Bank lines ----------------------------------------------------------------------------

void BankFieldSet(const QString& title, const QString& value, QString& payer)
{
    static const QStringList names = {"EMPFÄNGER", "AUFTRAGGEBER", "EMPFÄNGERNAME1", "EMPFÄNGERNAME2",
                                      "BEGÜNSTIGTER/ABSENDER - NAME", "ABSENDER", "BEGÜNSTIGTER", "NAME"};
    static const QStringList purposes = {"VERWENDUNGSZWECK", "VERWENDUNGSZWECK 1", "VERWENDUNGSZWECK 2",
                                         "VERWENDUNGSZWECK 3", "VERWENDUNGSZWECKZEILE 1",
                                         "VERWENDUNGSZWECKZEILE 2", "VERWENDUNGSZWECKZEILE 3"};
    const QString t = titleKey(title);
    if (names.contains(t)) {
        payer = value.left(14).trimmed();
    } else if (purposes.contains(t)) {
        Jrn.Text = (Jrn.Text.str().trimmed() + " " + value.trimmed() + " ").left(40);
    } else if (t == "BUCHUNGSDATUM" || t == "BUDATUM" || t == "BUCHUNGSTAG") {
        Jrn.Datum = dateOf(value);
    } else if (t == "BETRAG") {
        amountSet(value);
    }
}

int BankLinePost(const QStringList& titles, const QStringList& values, int bankKey, int receiptsKey,
                 int paymentsKey)
{
    rowStart();
    QString payer;
    for (int i = 0; i < titles.size() && i < values.size(); ++i) BankFieldSet(titles[i], values[i], payer);

    Jrn.Per = qint16(bankKey);
    QChar letter;
    if (Jrn.Betrag >= 0) {
        Jrn.An = qint16(receiptsKey);
        Jrn.Text = "ZE/" + Jrn.Text.str().trimmed();
        letter = receiptsLetter();
    } else {
        // The posting rule swaps the accounts of a negative amount: the payment is booked
        // on the contra account against the bank.
        Jrn.An = qint16(paymentsKey);
        Jrn.Text = "ZA/" + Jrn.Text.str().trimmed();
        letter = QChar('K');
    }

    Jrn.UTyp = 0;
    Jrn.UIdx = 0;
    if (ImpAdrKto != 0) {
        Jrn.UTyp = qint16(letter.unicode());
        const int n = ADR_U::AdrSearch(ImportGroupOf(letter), "+" + payer, -1, 0);
        if (n > 0) {
            Jrn.UIdx = qint16(n);
        } else {
            Jrn.UTyp = 0;
            Jrn.Text = Jrn.Text.str().trimmed() + "/" + payer;
            QV_STD::ErrLog("add", linePrefix() + "Kein Adresskonto zu " + payer);
        }
    }

    if (amountRefused()) return 0;
    if (Jrn.Per == 0 || Jrn.An == 0 || Jrn.Per == Jrn.An) {
        refuse(QStringLiteral("Konto fehlt oder Soll- und Habenkonto gleich: ") + Jrn.Text.str().trimmed());
        return -1;
    }
    if (!inOpenMonth(Jrn.Datum)) {
        refuse("Buchungsdatum: " + QV_STD::PackedToTextLong(Jrn.Datum));
        return 0;
    }
    const QString lineKey = QV_STD::StrFormat("<>", 0, Jrn.Text.str());
    const bool dup = alreadyBooked([&](const FIBU_F::JrnRecord& e, const FIBU_F::JrnRecord& line) {
        return amountText(e.Betrag) == amountText(line.Betrag) && e.Datum == storedDate(line.Datum)
            && QV_STD::StrFormat("<>", 0, e.Text.str()).contains(lineKey);
    });
    if (dup) {
        refuse("Bereits gebucht: " + QV_STD::PackedToTextLong(Jrn.Datum) + "; " + QV_STD::AmtFormat(12, 2, Jrn.Betrag)
               + "; " + Jrn.Text.str());
        return -2;
    }
    return post();
}

// ---- Journal lines -------------------------------------------------------------------------

void JrnFieldSet(const QString& title, const QString& value)
{
    const QString t = titleKey(title);
    if (FIBU_F::isCmd(t, "ADRTYP")) {
        if (!value.isEmpty()) Jrn.UTyp = qint16(value[0].unicode());
    } else if (FIBU_F::isCmd(t, "ADRCODE")) {
        if (ImpAdrKto == 0) {
            Jrn.UTyp = 0;
            Jrn.UIdx = 0;
        } else if (Jrn.UTyp != 0) {
            // A letter without an address group of its own gets no sub-account.
            const QString group = ImportGroupOf(QChar(Jrn.UTyp));
            const int n = group.isEmpty() ? 0 : ADR_U::AdrSearch(group, value, 0, 0);
            Jrn.UIdx = qint16(n > 0 ? n : 0);
            if (n <= 0) Jrn.UTyp = 0;
        }
    } else if (FIBU_F::isCmd(t, "PERKTONR") || FIBU_F::isCmd(t, "ANKTONR")) {
        QString per = value, an = value;
        int perKey = 0, anKey = 0;
        KtoCheck(MDT_F::MdtNr, FbJahr, per, an, perKey, anKey);
        if (FIBU_F::isCmd(t, "PERKTONR")) Jrn.Per = qint16(perKey);
        else Jrn.An = qint16(anKey);
    } else if (FIBU_F::isCmd(t, "BUTEXT")) {
        Jrn.Text = value;
    } else if (FIBU_F::isCmd(t, "BUDATUM")) {
        rt::PackedDate d = dateOf(value);
        if (ImpDtmChg != 0 && !d.isNull()) {
            d.b[0] = quint8(FbJahr);
            d.b[1] = quint8(FbMonat);
            // A moved day stays a day of the open month (31.01 becomes 28.02 or 29.02).
            if (FbMonat == 13) d.b[2] = 31;
            else if (FbMonat == 0) d.b[2] = 1;
            else d.b[2] = quint8(std::min<int>(d.day(), QV_STD::DaysInMonth(FbMonat, FbJahr)));
        }
        Jrn.Datum = d;
    } else if (FIBU_F::isCmd(t, "BETRAG")) {
        amountSet(value);
    }
}

int JrnImportLine(const QStringList& titles, const QStringList& values)
{
    rowStart();
    for (int i = 0; i < titles.size() && i < values.size(); ++i) JrnFieldSet(titles[i], values[i]);

    if (amountRefused()) return 0;
    if (Jrn.Per == 0 || Jrn.An == 0) {
        refuse(QStringLiteral("Konto fehlt: ") + Jrn.Text.str().trimmed());
        return -1;
    }
    if (!inOpenMonth(Jrn.Datum)) {
        refuse("Buchungsdatum: " + QV_STD::PackedToTextLong(storedDate(Jrn.Datum)));
        return 0;
    }
    const bool dup = alreadyBooked([](const FIBU_F::JrnRecord& e, const FIBU_F::JrnRecord& line) {
        return e.Text.str() == line.Text.str() && e.Datum == storedDate(line.Datum)
            && amountText(e.Betrag) == amountText(line.Betrag);
    });
    if (dup) {
        refuse("Bereits gebucht: " + Jrn.Text.str().trimmed());
        return -2;
    }
    return post();
}

// ---- A table file --------------------------------------------------------------------------

ImportCounts ImportTablePost(const QString& path, const RowPost& postRow)
{
    ImportCounts counts;
    const QString sep = QV_FIL::FieldSep(path);
    if (QV_FIL::LineRead(path, 1) == 1) {
        const QStringList titles = QV_FIL::FieldSplit(QV_FIL::TxtLine, sep);
        while (QV_FIL::LineRead(path, 2) == 1) {
            ImpLineNo = QV_FIL::LineNo();
            const QString line = QV_FIL::TxtLine;
            const QStringList values = QV_FIL::FieldSplit(line, sep);
            // Every line of the file is a row: one that does not fit the titles is
            // refused, never skipped.
            if (line.isEmpty()) {
                refuse(QStringLiteral("leere Zeile"));
                ++counts.refused;
            } else if (values.size() != titles.size()) {
                refuse(QString::number(values.size()) + QStringLiteral(" Felder statt ")
                       + QString::number(titles.size()));
                ++counts.refused;
            } else if (postRow(titles, values) == 1) {
                ++counts.posted;
            } else {
                ++counts.refused;
            }
        }
        QV_FIL::LineRead(path, 0);
    }
    ImpLineNo = 0;
    ImportCountsLog(counts);
    return counts;
}

void ImportCountsLog(const ImportCounts& counts)
{
    QV_STD::ErrLog("add", QString::number(counts.posted) + QStringLiteral(" Zeilen gebucht, ")
                              + QString::number(counts.refused) + QStringLiteral(" Zeilen abgewiesen"));
}

// ---- Identifier rows -----------------------------------------------------------------------

void KnnImportField(const QString& title, const QString& value, int pos)
{
    FBKNN_F::KnnRecord& k = FBKNN_F::KnnLst[pos];
    const QString t = titleKey(title);
    if (t == "KENNER") k.Kenner = value;
    else if (t == "KNNBEZ") k.KnnBez = value;
    else if (t == "PERKONTO") k.PerKonto = value;
    else if (t == "ANKONTO") k.AnKonto = value;
    else if (t == "USTID" && value.size() == 1) k.UStID = qint16(QV_STD::NumValue(value));
    else if (t == "GRUPPE" && value.size() == 1) k.Gruppe = qint16(QV_STD::NumValue(value));
}

int KnnImportAdd(const QStringList& titles, const QStringList& values)
{
    const int count = std::max<int>(0, FBKNN_F::KnnHead.Anz);
    if (count >= FBKNN_F::KnnMax) return -1;
    if (int(FBKNN_F::KnnLst.size()) < FBKNN_F::KnnMax + 1) FBKNN_F::KnnLst.resize(FBKNN_F::KnnMax + 1);
    const int pos = count + 1;
    FBKNN_F::KnnHead.Anz = qint16(pos);
    FBKNN_F::KnnRecord k;
    k.Kenner = QString();
    k.KnnBez = QStringLiteral("Nicht kontiert");
    k.PerKonto = QString();
    k.AnKonto = QString();
    FBKNN_F::KnnLst[pos] = k;
    for (int i = 0; i < titles.size() && i < values.size(); ++i) KnnImportField(titles[i], values[i], pos);
    return 1;
}

// ---- Account rows --------------------------------------------------------------------------

void KplImportField(const QString& title, const QString& value, int pos)
{
    FIBU_F::KplRecord& a = FIBU_F::KplLst[pos];
    const QString t = titleKey(title);
    const QString bez = a.KtoBez.str().trimmed();
    if (t == "KONTONR") {
        const QString nr = (value.trimmed() + "0000").left(4) + "-";
        // A name given before stays behind the number.
        a.KtoBez = bez.isEmpty() ? nr : nr + bez;
    } else if (t == "KONTONAME") {
        a.KtoBez = bez.isEmpty() ? value.trimmed() : bez + value.trimmed();
    } else if (t == "USTID") {
        a.UStID = qint16(value.size() == 1 ? QV_STD::NumValue(value) : 0);
    }
}

int KplImportAdd(const QStringList& titles, const QStringList& values)
{
    const int count = std::max<int>(0, FIBU_F::KplHead.Anz);
    const int key = KplFreeKey(count);
    if (key == 0 || count >= FIBU_F::KplMax) return -1;
    if (int(FIBU_F::KplLst.size()) < FIBU_F::KplMax + 1) FIBU_F::KplLst.resize(FIBU_F::KplMax + 1);
    const int pos = count + 1;
    FIBU_F::KplHead.Anz = qint16(pos);
    FIBU_F::KplRecord a;
    a.Index = qint16(key);
    FIBU_F::KplLst[pos] = a;
    for (int i = 0; i < titles.size() && i < values.size(); ++i) KplImportField(titles[i], values[i], pos);
    return 1;
}

} // namespace FIBU_U
