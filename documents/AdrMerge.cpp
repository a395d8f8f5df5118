// Address types, merge variables and address ranges of the document editor.
#include "AdrMerge.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Codec.h"
#include "Globals.h"
#include "IDX_F.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TextPad.h"

#include <algorithm>

namespace AdrMerge {

namespace {

using ADR_F::Adr;
using ADR_F::AdrHead;
using ADR_F::AdrVal;

const QString CrLf = QStringLiteral("\r\n");

// Bit 8 of the client's ParmBits decides for senderLine and firmLines alike whether the texts come
// from the client record or from SysVar.
bool clientIsLetterhead() { return QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8); }

QString senderLine()
{
    if (!clientIsLetterhead()) return QV_STD::RTrim(QV_Sys::SysVar[9]);
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    return QV_STD::JoinFilled({m.Name.str(), m.Strasse.str(), m.Ort.str()});
}

// Gives two lines in both cases: the line break stays even when the second part is empty.
QString firmLines()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    if (clientIsLetterhead()) return QV_STD::RTrim(m.Name.str()) + CrLf + QV_STD::RTrim(m.Zusatz.str());
    return QV_STD::RTrim(QV_Sys::SysVar[1]) + CrLf + QV_STD::RTrim(QV_Sys::SysVar[2]);
}

// The value of the bare upper-case name before padding; padded is false for the values
// that go out as they are.
QString rawValue(const QString& n, bool& padded)
{
    // Values are padded unless a branch clears this. The multi-line texts and the page break clear
    // it, so that the placeholder's width is not applied to them.
    padded = true;
    if (n == "VERWALTUNG") {
        padded = false;
        return QV_Sys::SysVar[1] + CrLf + QV_Sys::SysVar[2];
    }
    if (n == "SV" || n == "NEUESEITE") {
        padded = false;
        return PageBreakLine();
    }
    if (n == "FIRMA") {
        padded = false;
        return firmLines();
    }
    if (n == "DATUM") return Heute;
    if (n == "ABSENDERTEXT" || n == "ABSENDER") return senderLine();
    if (n == "ADRCODE" || n == "ADRNR") return Adr.Code.str();
    if (n == "ANREDE") return Adr.Anrede.str();
    if (n == "NAME") {
        // An empty first name leaves the joining blank at the front, so leading blanks are
        // skipped: "" and "Meier" give "Meier", not " Meier".
        QString s = QV_STD::RTrim(Adr.Vorname.str()) + " " + Adr.Name.str();
        qsizetype i = 0;
        while (i < s.size() && s[i] == QChar(' ')) ++i;
        return s.mid(i);
    }
    if (n == "ZUSATZ") return Adr.Zusatz.str();
    if (n == "STRASSE") return Adr.Strasse.str();
    if (n == "ORT") return Adr.Ort.str();
    if (n == "VNAME") return Adr.Vorname.str();
    if (n == "NNAME") return Adr.Name.str();
    if (n == "BRFANREDE" || n == "BRIEFANREDE") return AdrVal.BrfAnrede.str();
    if (n == "ADRUMSK") return Adr.Kenner.str();
    if (n == "TELEFONPRV") return AdrVal.TelefonPRV.str();
    if (n == "TELEFON") return AdrVal.Telefon.str();
    if (n == "FAX") return AdrVal.Fax.str();
    if (n == "EMAIL") return AdrVal.EMail.str();
    if (n == "XKDNR") return AdrVal.xKdNr.str();
    if (n == "RABATT") return QV_STD::NumFormat(AdrVal.Rabatt);
    if (n == "VRRKONTO") return QV_STD::AmtFormat(0, 2, AdrVal.VrrAlt);
    if (n == "HOMEPAGE") return AdrVal.HomePage.str();
    if (n == "BANKNAME") return AdrVal.BankName.str();
    if (n == "BANKBLZ") return AdrVal.BankBLZ.str();
    if (n == "BANKKTONR") return AdrVal.BankKtoNr.str();
    if (n == "BANKINH") return AdrVal.BankInh.str();
    if (n == "WKZ") return QV_STD::RTrim(QV_STD::CurrName(QV_STD::WhgModus));
    // CR and LF are each replaced on their own, so one CR LF pair becomes "||" and the value stays
    // on a single line.
    if (n == "INFO") {
        QString s = AdrVal.Info.str();
        s.replace(QChar('\r'), QChar('|')).replace(QChar('\n'), QChar('|'));
        return s;
    }
    // An unknown name gives an empty text with padded still true, so it goes through TextPad like
    // an empty field.
    return QString();
}

// Key at position p of sort order k, field f, compared with text by the character codes
// of the files, over the length of text.
int compareAt(int p, const QString& text, int k, int f)
{
    // The key buffer is made as long as text, so a text that is only the beginning of a key
    // compares as equal to it.
    QString key(text.size(), QChar(' '));
    ADR_U::AdrIdxKey(p, key, k, f);
    const QByteArray a = rt::toCp1252(key), b = rt::toCp1252(text);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The first position of the range for from (wantFirst) or its last for to, over n
// positions; n + 1 / 0 when the text sorts after / before every address.
int bound(QString text, int k, int f, int n, bool wantFirst)
{
    // An empty text sets no limit: position 1 for the start of the range, n for its end.
    if (text.isEmpty()) return wantFirst ? 1 : n;
    int p = 0, first = 1, last = n;
    if (ADR_U::AdrIdxSearch(text, k, p, first, last, n, f) == 0) return wantFirst ? first : last;
    // Not found: p is the first greater key, or the last position when none is greater.
    if (p >= 1 && p <= n && compareAt(p, text, k, f) < 0) p = n + 1;
    // With no exact match the range starts at the first greater key and ends just before it. If
    // text falls between positions 4 and 5, p is 5: as a start it gives 5, as an end 4. If it
    // sorts after all of 10 addresses, p is 11, giving 11 and 10.
    return wantFirst ? p : p - 1;
}

} // namespace

// The family digit is decided first; the edition number counts only when the digit is not 1, 2 or
// 4. Digit 0 with edition 65 gives the set for 60 to 69, digit 2 with edition 65 the one for digit
// 2.
std::array<AdrType, 3> AdrTypes(int familyDigit, int editionNo)
{
    using T = std::array<AdrType, 3>;
    const auto kreditorBook = [] {
        return T{AdrType{"Adressbuch, Kreditoren", "ADR"}, AdrType{"Mieter", "MTR"}, AdrType{"Eigentümer (WEG)", "EGT"}};
    };
    switch (familyDigit) {
    case 1: return kreditorBook();
    case 2: return T{AdrType{"Adressbuch, allg.", "ADR"}, AdrType{"Debitoren", "DBT"}, AdrType{"Kreditoren", "KRD"}};
    case 4: return T{AdrType{"Versicherer", "VSA"}, AdrType{"Debitoren", "DBT"}, AdrType{"Kreditoren", "KRD"}};
    default: break;
    }
    if (editionNo >= 60 && editionNo <= 69)
        return T{AdrType{"Adressbuch, Kreditoren", "ADR"}, AdrType{"Mieter, aktuell", "MTR"},
                 AdrType{"Eigentümer (WEG), aktuell", "EGT"}};
    if (editionNo >= 70 && editionNo <= 79)
        return T{AdrType{"Versicherer", "VSA"}, AdrType{"Debitoren", "DBT"}, AdrType{"Kreditoren", "KRD"}};
    return T{AdrType{"Adressbuch, allg.", "ADR"}, AdrType{"Kunden", "DBT"}, AdrType{"Lieferanten", "KRD"}};
}

std::array<AdrType, 3> AdrTypes() { return AdrTypes(QV_Sys::FamilyDigit(), QV_Sys::EditionNo()); }

// Each name here has its branch in rawValue. A name added only here would be offered but come out
// empty.
QStringList VarList()
{
    return {"VERWALTUNG", "SV",        "DATUM",      "ABSENDERTEXT", "ABSENDER", "ADRCODE",  "ADRNR",
            "ANREDE",     "NAME",      "ZUSATZ",     "STRASSE",      "ORT",      "VNAME",    "NNAME",
            "BRFANREDE",  "BRIEFANREDE", "ADRUMSK",  "TELEFONPRV",   "TELEFON",  "FAX",      "EMAIL",
            "XKDNR",      "RABATT",    "VRRKONTO",   "HOMEPAGE",     "BANKNAME", "BANKBLZ",  "BANKKTONR",
            "BANKINH",    "WKZ",       "FIRMA",      "INFO",         "NEUESEITE"};
}

QString PageBreakLine() { return "$XENG>$NEWPAGE " + QString(40, QChar('.')) + "$NORM>" + CrLf; }

// The name may start with $ and is taken in any case. With a # the whole placeholder, $ and #
// signs included, sets the width, so the value takes the room the placeholder had: "$NAME#####"
// gives the name NAME and width 10. Without a # the width passed on is 0.
QString VarValue(const QString& varText)
{
    QString name = varText;
    int width = 0;
    const qsizetype hash = varText.indexOf(QChar('#'));
    if (hash >= 0) {
        width = int(varText.size());
        name = varText.left(hash);
    }
    if (name.startsWith(QChar('$'))) name.remove(0, 1);
    bool padded = true;
    const QString v = rawValue(name.toUpper(), padded);
    return padded ? TextPad(width, v) : v;
}

// ---- books and ranges ------------------------------------------------------------------

bool BookOpen(const QString& group)
{
    // AdrFile is given no group, so the group has to be set in AdrHead before the open. Record 0
    // is read before the index call because that call needs RecMax from the header.
    AdrHead.Grp = group;
    if (ADR_F::AdrFile("open") != 1) return false;
    ADR_F::AdrFile("get", 0);
    IDX_F::IdxFile("create", group + "STM", AdrHead.RecMax);
    return true;
}

// Closes the index of the group that AdrHead names at this moment, so Grp must not change between
// BookOpen and BookClose.
void BookClose()
{
    IDX_F::IdxFile("close", AdrHead.Grp.str() + "STM");
    ADR_F::AdrFile("close");
}

// A book that cannot be opened gives a default BookInfo. The book is closed again before
// returning; only the copied header values are kept.
BookInfo BookLoad(const QString& group)
{
    BookInfo b;
    if (!BookOpen(group)) return b;
    b.count = std::max<int>(0, AdrHead.anzd);
    b.sortKeyCount = std::clamp<int>(AdrHead.anzsm, 1, 4);
    // Limited by the count just clamped, so the chosen key is one the book has: with 2 keys a
    // stored 3 becomes 1.
    b.sortKeyChosen = std::clamp<int>(AdrHead.aktsm, 0, b.sortKeyCount - 1);
    for (int k = 0; k < 4; ++k) b.sortField[k] = k < b.sortKeyCount ? std::clamp<int>(AdrHead.SortFeld[k], 0, 7) : 0;
    BookClose();
    return b;
}

// Element 0 stays in both lists because entries count from 1 and element 0 holds their number,
// here 0.
void RangeClear()
{
    ADR_U::AdrLstPos.assign(1, 0);
    ADR_U::AdrLstRec.assign(1, 0);
    ADR_U::AdrLstAnz = 0;
    ADR_U::AdrLstMax = 0;
}

// The lists are cleared first, so an Empty result leaves no earlier range behind. On success from
// and to are overwritten with the sort field texts of the first and last address taken.
RangeResult RangeMake(const QString& group, const BookInfo& book, QString& from, QString& to)
{
    RangeClear();
    if (to < from) std::swap(from, to);
    if (!BookOpen(group)) return RangeResult::Empty;
    // The count read when the editor opened; addresses removed since then are not read.
    const int n = std::clamp<int>(AdrHead.anzd, 0, std::max(0, book.count));
    if (n == 0) {
        BookClose();
        return RangeResult::Empty;
    }
    const int k = std::clamp(book.sortKeyChosen, 0, 3);
    const int f = book.sortField[k];
    int first = bound(from, k, f, n, true);
    int last = bound(to, k, f, n, false);
    if (last < first) std::swap(first, last);
    // Texts that both sort before the first address (or both after the last) name no
    // position of the order: the range keeps to positions 1..n.
    first = std::clamp(first, 1, n);
    // Must follow the clamp of first, which is the lower limit here. The range then has at least
    // one position, so entries 1 and count read below exist.
    last = std::clamp(last, first, n);
    bool tooLarge = false;
    if (last - first + 1 > RangeMax) {
        // A range that is too long is cut at its end to exactly RangeMax positions and still
        // built; the result TooLarge tells the caller, and to then names the last address kept.
        last = first + RangeMax - 1;
        tooLarge = true;
    }
    const int count = last - first + 1;
    ADR_U::AdrLstPos.assign(count + 1, 0);
    ADR_U::AdrLstRec.assign(count + 1, 0);
    ADR_U::AdrLstPos[0] = ADR_U::AdrLstRec[0] = count;
    for (int i = 1; i <= count; ++i) {
        const int p = first + i - 1;
        int rec = 0;
        // Turns position p of sort order k into the address's record number, which the reads by
        // AdrFile need.
        IDX_F::IdxRec("get", p, k, rec);
        ADR_U::AdrLstPos[i] = p;
        ADR_U::AdrLstRec[i] = rec;
    }
    // AdrLstAnz is set to 1 whatever the size of the range; the size is in AdrLstMax and in
    // element 0 of the lists.
    ADR_U::AdrLstAnz = 1;
    ADR_U::AdrLstMax = count;
    ADR_F::AdrFile("get", ADR_U::AdrLstRec[1]);
    from = ADR_F::AdrFieldText(f);
    ADR_F::AdrFile("get", ADR_U::AdrLstRec[count]);
    to = ADR_F::AdrFieldText(f);
    BookClose();
    return tooLarge ? RangeResult::TooLarge : RangeResult::Built;
}

} // namespace AdrMerge
