// The dunning letters of the receivables window: variable names, the address-merge
// resolver, the letter variables and the dunning run.
#include "ADRFRD_letters.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "Globals.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "OfpShared.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_who.h"

#include <QCoreApplication>

#include <algorithm>

namespace ADRFRD_F {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The position of a name is its index in the list FormVarNames hands out. The array must hold
// FormVarCount names, since a shorter list would leave null pointers at its end. Names without a
// branch in DunVarValue, such as SKT%, give an empty text there.
const char* const Names[FormVarCount] = {
    "STANDARD", "MAHNLISTE",  "MAHNLISTE1", "FRDVRR",    "FIRMA",      "VERWALTUNG", "DATUM",    "FORD",
    "FORDSUM",  "MAHNGEB",    "OBJNR",      "OBJKENN",   "OBJORT",     "OBJSTR",     "WHNNR",    "WHNKENN",
    "ZNAME",    "ZBANK",      "ZBLZ",       "ZKTO",      "MTESOLL",    "SOLL",       "WGSOLL",   "MTESEIT",
    "XKDNR",    "BRFANREDE",  "BRIEFANREDE", "WSYM",     "ABSNAME",    "ABSORT",     "ABSBLZ",   "ABSKTONR",
    "ABSBANK",  "EMPNAME",    "EMPORT",     "EMPBLZ",    "EMPKTONR",   "EMPBANK",    "ZWECK1",   "ZWECK2",
    "SKONTITEXT", "KDNR",     "RNR",        "RDTM",      "BETRAG",     "SKT%",       "SKTB",     "SAMMLERART",
    "SUMBTG",   "SUMANZ",     "ENAME",      "EORT",      "EBANK",      "EBLZ",       "EKTONR",   "ZPFNAME",
    "ZPFORT",   "ZPFBLZ",     "ZPFKTONR",   "ZPFBANK"};

QString rt_(const QString& s) { return QV_STD::RTrim(s); }
template <int N>
QString rt_(const rt::Fixed<N>& f)
{
    return QV_STD::RTrim(f.str());
}

QString pad(int width, const QString& text) { return FieldPad(width, text); }

QString sf(const char* mode, int width, const QString& text)
{
    return QV_STD::StrFormat(QString::fromLatin1(mode), width, text);
}

QString line(int n, char c) { return QString(n, QChar(c)) + CrLf; }

// Bit 8 of the parameter bits chooses between the name and address kept with the MDT_F record and
// the general ones in SysVar.
bool ownLetterhead() { return QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) != 0; }

// The width and bare name (upper case, without "$") of a variable as written.
void splitVar(const QString& text, QString& name, int& width)
{
    const QString t = text.toUpper();
    const qsizetype h = t.indexOf(QChar('#'));
    // The width is the length of the whole variable as written, with the dollar sign and the
    // marks: $FORD#### gives the name FORD and width 9. Without a mark the width is 0, which means
    // no padding.
    width = h >= 0 ? int(t.size()) : 0;
    name = h >= 0 ? t.left(h) : t;
    if (name.startsWith(QChar('$'))) name.remove(0, 1);
}

// Reads the receipt of list entry m and its open amount.
void readEntry(FrdData& d, int m) { ReadItem(d, d.OfpLst[size_t(m)], MDT_F::MdtNr); }

// True for an item without direct debit that is still marked and not yet in this letter. The last
// condition keeps a receipt from being listed, and later raised, twice.
bool entryMarked(const FrdData& d, const DunLetter& l, int m)
{
    const OfpItem& it = d.OfpLst[size_t(m)];
    return it.LsFlag == 0 && it.Markiert == -1 && !l.taken(m);
}

// The letter goes out at the level after the present one, and 3 is the last: 0 becomes 1, and 3
// stays 3. The book itself is raised only by DunApply.
int raised(int level) { return std::min(level + 1, 3); }

// Carry-forward plus the months up to the key month of the person's settlement account.
double balanceToMonth(const FrdData& d, const DunLetter& l)
{
    // A letter without a person has no account, so its balance is 0. Otherwise DunPersonLoad must
    // have filled Vrr before.
    if (l.person <= 0) return 0;
    double b = ADR_F::Vrr[0];
    for (int m = 1; m <= d.OfpMonat && m <= 12; ++m) b += ADR_F::Vrr[m];
    return b;
}

// Levels outside 1 to 3 cost nothing, which also keeps the index within the table.
double fee(const FrdData& d, int level) { return level >= 1 && level <= 3 ? d.MahnGeb[size_t(level)] : 0; }

// Leaves the unit in the shared ObjUnit and ObjVal buffers, where the callers pick up their
// values; the file is open only for this read.
void unitRead(int wnr)
{
    OBJ_F::ObjFile("ot", MDT_F::MdtNr);
    OBJ_F::ObjFile("get", MDT_F::MdtNr, wnr);
    OBJ_F::ObjFile("ct", MDT_F::MdtNr);
}

// The monthly target of a tenant (rent data or unit) or owner (house money of the unit).
QString targetAmount(const FrdData& d, int width)
{
    const int wnr = RBX_F::Rb.WhgNr;
    if (d.AdrTyp.trimmed() == QLatin1String("MTR")) {
        // With bit 0 of HvxFlags set, the tenant's own rent data hold the amount and no unit is
        // read; otherwise the unit of the receipt in Rb gives it.
        if (QV_STD::BitTest(ADR_F::AdrHvx.HvxFlags, 0)) return QV_STD::AmtFormat(width, 2, ADR_F::AdrHvx.HvxBetrag[2]);
        unitRead(wnr);
        return QV_STD::AmtFormat(width, 2, OBJ_F::ObjVal.Wert[1][0]);
    }
    if (ADR_F::AdrHead.Grp.str().trimmed() == QLatin1String("EGT")) {
        unitRead(wnr);
        return QV_STD::AmtFormat(width, 2, OBJ_F::ObjVal.Wert[0][12]);
    }
    // Other groups have no monthly target, so the variable stays empty.
    return QString();
}

QString tenantSince(const FrdData& d)
{
    if (d.AdrTyp.trimmed() != QLatin1String("MTR")) return QString();
    // The same bit as for the target amount decides whether the rent data or the unit gives the
    // date.
    if (QV_STD::BitTest(ADR_F::AdrHvx.HvxFlags, 0)) return QV_STD::PackedToText(ADR_F::AdrHvx.MteSeit);
    const int wnr = RBX_F::Rb.WhgNr;
    unitRead(wnr);
    // The slot of the tenant in the unit, else the first one.
    for (int s = 0; s < 10; ++s)
        if (OBJ_F::ObjUnit.MtrNr[size_t(s)] == RBX_F::Rb.AdrIdx) return QV_STD::PackedToText(OBJ_F::ObjUnit.MtrVon[size_t(s)]);
    return QV_STD::PackedToText(OBJ_F::ObjUnit.MtrVon[0]);
}

} // namespace

QString FieldPad(int width, const QString& text)
{
    const QString t = QV_STD::RTrim(text);
    // Width 0 returns the text without trailing blanks and otherwise as it is.
    if (width <= 0) return t;
    // The result has exactly the given width: at width 5 "Meier GmbH" becomes "Meier", at width 8
    // "Meier" gets three blanks.
    return t.leftJustified(width, QChar(' '), true);
}

// Looks for the list entry in handled, which holds each receipt the letter covers with the amount
// it showed.
bool DunLetter::taken(int m) const
{
    return std::any_of(handled.begin(), handled.end(), [m](const auto& h) { return h.first == m; });
}

// ---- names and the resolver ----------------------------------------------------------------

void FormVarNames(std::vector<QString>& names)
{
    names.assign(size_t(FormVarCount), QString());
    for (int k = 0; k < FormVarCount; ++k) names[size_t(k)] = QString::fromLatin1(Names[k]);
}

// Resolves the variables of the address merge from the address, client and system buffers as they
// stand; the caller must have loaded them. Unlike DunVarValue it passes unknown names on to DocVar
// and fits the value to the written width.
QString FormVarValue(const QString& text)
{
    QString name;
    int width = 0;
    splitVar(text, name, width);
    const ADR_F::AdrRecord& a = ADR_F::Adr;
    const ADR_F::AdrValRecord& v = ADR_F::AdrVal;
    const MDT_F::MdtRecord& m = MDT_F::Mdt;

    // These give their lines in full, whatever the marks say.
    if (name == QLatin1String("VERWALTUNG")) return QV_Sys::SysVar[1] + CrLf + QV_Sys::SysVar[2];
    if (name == QLatin1String("FIRMA")) {
        if (ownLetterhead()) return m.Name.str().trimmed() + CrLf + m.Zusatz.str().trimmed();
        return QV_Sys::SysVar[1].trimmed() + CrLf + QV_Sys::SysVar[2].trimmed();
    }
    if (name == QLatin1String("SV")) return QString();

    QString value;
    if (name == QLatin1String("DATUM")) value = Heute;
    else if (name == QLatin1String("ABSENDERTEXT") || name == QLatin1String("ABSENDER"))
        value = ownLetterhead() ? QV_STD::JoinFilled({m.Name.str(), m.Strasse.str(), m.Ort.str()})
                                : QV_Sys::SysVar[9];
    else if (name == QLatin1String("ADRCODE") || name == QLatin1String("ADRNR")) value = rt_(a.Code);
    else if (name == QLatin1String("ANREDE")) value = rt_(a.Anrede);
    else if (name == QLatin1String("NAME")) value = (rt_(a.Vorname) + " " + rt_(a.Name)).trimmed();
    else if (name == QLatin1String("ZUSATZ")) value = rt_(a.Zusatz);
    else if (name == QLatin1String("STRASSE")) value = rt_(a.Strasse);
    else if (name == QLatin1String("ORT")) value = rt_(a.Ort);
    else if (name == QLatin1String("VNAME")) value = rt_(a.Vorname);
    else if (name == QLatin1String("NNAME")) value = rt_(a.Name);
    else if (name == QLatin1String("BRFANREDE") || name == QLatin1String("BRIEFANREDE")) value = rt_(v.BrfAnrede);
    else if (name == QLatin1String("ADRUMSK")) value = rt_(a.Kenner);
    else if (name == QLatin1String("TELEFON")) value = rt_(v.Telefon);
    else if (name == QLatin1String("TELEFONPRV")) value = rt_(v.TelefonPRV);
    else if (name == QLatin1String("FAX")) value = rt_(v.Fax);
    else if (name == QLatin1String("EMAIL")) value = rt_(v.EMail);
    else if (name == QLatin1String("XKDNR")) value = rt_(v.xKdNr);
    else if (name == QLatin1String("RABATT")) value = QV_STD::NumFormat(v.Rabatt);
    else if (name == QLatin1String("VRRKONTO")) value = QV_STD::AmtFormat(0, 2, v.VrrAlt);
    else if (name == QLatin1String("INFO")) value = QV_STD::StrFormat(QStringLiteral("txtcrlf"), 0, v.Info.str()).trimmed();
    else if (name == QLatin1String("HOMEPAGE")) value = rt_(v.HomePage);
    else if (name == QLatin1String("BANKNAME")) value = rt_(v.BankName);
    else if (name == QLatin1String("BANKBLZ")) value = rt_(v.BankBLZ);
    else if (name == QLatin1String("BANKKTONR")) value = rt_(v.BankKtoNr);
    else if (name == QLatin1String("BANKINH")) value = rt_(v.BankInh);
    else if (name == QLatin1String("WKZ")) value = QV_STD::CurrName(QV_STD::WhgModus);
    else {
        QString n = name;
        // DocVar is given a copy, so that it cannot alter the name held here.
        value = ADR_U::DocVar(n);
    }
    return pad(width, value);
}

// ---- one letter ------------------------------------------------------------------------------

QString DunTemplatePath(const FrdData& d, int level)
{
    // Levels are forced into 1 to 3, so 0 uses the first text and anything above 3 the last.
    return QV_FIL::PathSlash(d.DocuPfad) + d.MahnText[size_t(std::clamp(level, 1, 3))];
}

// Fills the shared address, account and rent buffers that the letter variables read. It must run
// before the letter is built, and false means the account or rent data did not read.
bool DunPersonLoad(const FrdData& d, const DunLetter& l)
{
    if (l.person <= 0) {
        // A letter without a person clears the buffers; otherwise it would show the data of the
        // person before.
        ADR_F::AdrFile("init");
        ADR_F::VrrFile("init", d.OfpJahr);
        ADR_F::AdrHvx = ADR_F::AdrHvxRecord();
        return true;
    }
    ADR_F::AdrFile("get", l.person);
    ADR_F::VrrFile("ot", d.OfpJahr);
    const bool vrr = ADR_F::VrrFile("get", d.OfpJahr, l.person) == 1;
    ADR_F::VrrFile("ct", d.OfpJahr);
    // Only tenants have rent data to read, so for other groups this stays true and the account
    // alone decides.
    bool hvx = true;
    if (d.AdrTyp.trimmed() == QLatin1String("MTR")) {
        ADR_F::HvxFile("ot");
        hvx = ADR_F::HvxFile("get", l.person) == 1;
        ADR_F::HvxFile("ct");
    }
    return vrr && hvx;
}

// Uses Rb and OpBetrag as they stand, so both must still belong to the letter's own entry.
QString DunReceiptBlock(FrdData& d, DunLetter& l)
{
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    const double f = fee(d, l.level);
    QString s = sf("<", 14, QStringLiteral("Beleg Nr.")) + sf("<", 26, rb.BelNr.str() + " vom " + QV_STD::PackedToText(rb.BelDatum))
                + sf("<", 20, QStringLiteral("Offener Betrag:")) + sf(">", 20, QV_STD::AmtFormat(0, 2, d.OpBetrag)) + CrLf;
    if (!rb.Betreff.str().trimmed().isEmpty()) s += rt_(rb.Betreff) + CrLf;
    if (f > 0) {
        s += sf("<", 40, QStringLiteral("+ Mahngebühr:")) + sf(">", 20, QV_STD::AmtFormat(0, 2, QV_STD::AmtRound(f))) + CrLf;
        s += line(65, '-');
        // The amount to pay is the open amount plus the fee: 48.00 open and a fee of 5.00 give
        // 53.00. Without a fee these lines are left out.
        s += sf("<", 40, QStringLiteral("  Zahlbetrag:"))
             + sf(">", 40, QV_STD::AmtFormat(0, 2, QV_STD::AmtRound(d.OpBetrag + f))) + CrLf;
    }
    s += line(65, '=');
    // The receipt is noted with the amount printed, once only even if the block occurs twice in
    // the text; oneLetter later compares this amount with the book.
    if (!l.taken(l.entry)) l.handled.emplace_back(l.entry, QV_STD::AmtRound(d.OpBetrag));
    return s;
}

// Lists the marked receipts of the letter's person that have an open amount above 0 and notes each
// in handled. The level shown is the one the receipt will have after the letter.
QString DunItemTable(FrdData& d, DunLetter& l, bool withSubject)
{
    const int p = l.person;
    QString rows;
    double sum = 0;
    int highest = 0;
    // Starts at the letter's own entry because DunRun goes upwards and the entries before it have
    // had their turn.
    for (int m = l.entry; m <= d.OfpAnzahl; ++m) {
        if (!entryMarked(d, l, m)) continue;
        readEntry(d, m);
        const RBX_F::RbRecord& rb = RBX_F::Rb;
        if (d.OpBetrag <= 0 || rb.AdrIdx != p) continue;
        const int lvl = raised(d.OpMahnStufe);
        l.level = lvl;
        const QString what = withSubject ? rt_(rb.BelNr) + "/" + rt_(rb.Betreff) : rt_(rb.BelNr);
        rows += sf("<", 39, what) + " " + sf("<", 10, QV_STD::PackedToText(rb.BelDatum)) + sf("^", 5, QString::number(lvl))
                + sf(">", 16, QV_STD::AmtFormat(0, 2, d.OpBetrag)) + sf("<", 10, d.StatusWort[size_t(d.OpArt)]) + CrLf;
        sum = QV_STD::Round2(sum + QV_STD::AmtRound(d.OpBetrag));
        highest = std::max(highest, lvl);
        l.handled.emplace_back(m, QV_STD::AmtRound(d.OpBetrag));
        // Receipts without a person all carry index 0 but need not belong together, so such a
        // letter takes one receipt only.
        if (p == 0) break;
    }
    QString s;
    // Without rows the text is empty. This also happens to a second table in the same letter,
    // since the first has already put the receipts into handled.
    if (!rows.isEmpty()) {
        s = sf("<", 40, QStringLiteral("Beleg")) + sf("<", 10, QStringLiteral("vom")) + sf("^", 5, QStringLiteral("Stufe"))
            + sf(">", 16, QStringLiteral("Betrag")) + CrLf + line(71, '-') + rows + line(71, '-');
        s += sf("<", 55, QStringLiteral("Summe")) + sf(">", 16, QV_STD::AmtFormat(16, 2, sum)) + CrLf;
        // The fee is charged once for the table, by the highest level in it: receipts going to
        // levels 1 and 3 together cost the fee of level 3.
        const double f = fee(d, highest);
        if (f > 0) {
            s += sf("<", 55, QStringLiteral("+ Mahngebühr")) + sf(">", 16, QV_STD::AmtFormat(0, 2, QV_STD::AmtRound(f))) + CrLf;
            s += line(71, '-');
            s += sf("<", 55, QStringLiteral("Zahlbetrag")) + sf(">", 16, QV_STD::AmtFormat(0, 2, QV_STD::AmtRound(sum + f))) + CrLf;
        }
        s += line(71, '=');
    }
    // The loop left Rb and the amounts on the last receipt it read; the variables that follow need
    // those of the letter's entry again.
    readEntry(d, l.entry);
    return s;
}

// Chooses receipts as DunItemTable does but writes no text. It serves letters that state only the
// balance, so that the receipts behind it are raised and unmarked too.
void DunPersonWalk(FrdData& d, DunLetter& l)
{
    const int p = l.person;
    for (int m = l.entry; m <= d.OfpAnzahl; ++m) {
        if (!entryMarked(d, l, m)) continue;
        readEntry(d, m);
        // Only what the person owes is dunned; a credit keeps its level and its mark.
        if (d.OpBetrag <= 0 || RBX_F::Rb.AdrIdx != p) continue;
        l.level = raised(d.OpMahnStufe);
        l.handled.emplace_back(m, QV_STD::AmtRound(d.OpBetrag));
        if (p == 0) break;
    }
    // Puts the letter's own receipt back into Rb for the variables that follow.
    readEntry(d, l.entry);
}

// Gives the text for one variable of the letter and rewrites v to its bare name with the dollar
// sign. STANDARD, the two lists and FORD also add receipts to handled, so resolving them decides
// what DunApply will raise.
QString DunVarValue(FrdData& d, DunLetter& l, QString& v)
{
    QString name;
    int w = 0;
    splitVar(v, name, w);
    v = "$" + name;
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    const QString curr = rt_(QV_STD::CurrName(QV_STD::WhgModus));
    const auto is = [&name](const char* n) { return name == QLatin1String(n); };

    if (is("STANDARD")) return DunReceiptBlock(d, l);
    if (is("MAHNLISTE")) return DunItemTable(d, l, true);
    if (is("MAHNLISTE1")) return DunItemTable(d, l, false);
    if (is("FRDVRR")) return l.person > 0 ? QV_STD::AmtFormat(0, 2, QV_STD::AmtRound(ADR_F::Vrr[13])) : QString();
    if (is("FIRMA") || is("VERWALTUNG")) return QV_Sys::SysVar[1] + CrLf + QV_Sys::SysVar[2];
    if (is("DATUM")) return Heute;
    if (is("BRIEFANREDE") || is("BRFANREDE")) return rt_(ADR_F::AdrVal.BrfAnrede);
    if (is("WSYM")) return QV_STD::CurrName(QV_STD::WhgModus);
    if (is("FORD")) {
        // Leaves room for a blank and the currency name: written 12 wide with a name of three
        // letters, the number gets 12 - 3 - 1 = 8 places.
        const QString value = QV_STD::AmtFormat(w - int(curr.size()) - 1, 2, QV_STD::AmtRound(balanceToMonth(d, l)));
        // The walk may change the letter's level, so FORDSUM and MAHNGEB resolved after FORD use
        // the level the walk left.
        DunPersonWalk(d, l);
        return value;
    }
    if (is("FORDSUM")) return QV_STD::AmtFormat(w, 2, QV_STD::AmtRound(balanceToMonth(d, l) + fee(d, l.level)));
    if (is("MAHNGEB")) return QV_STD::AmtFormat(w, 2, fee(d, l.level));
    if (is("OBJNR")) return QString::asprintf("%03d", MDT_F::MdtNr);
    if (is("OBJKENN")) return rt_(MDT_F::Mdt.Name);
    if (is("OBJORT")) return rt_(MDT_F::Mdt.Ort);
    if (is("OBJSTR")) return rt_(MDT_F::Mdt.Strasse);
    if (is("WHNNR")) return QString::asprintf("%03d", int(rb.WhgNr));
    if (is("WHNKENN")) {
        unitRead(rb.WhgNr);
        return rt_(OBJ_F::ObjUnit.Bez);
    }
    if (is("ZNAME")) return QV_STD::JoinFilled({rt_(d.AbsAdr.Name), rt_(d.AbsAdr.Ort)});
    if (is("ZBANK")) return rt_(d.AbsAdrVal.BankName);
    if (is("ZBLZ")) return rt_(d.AbsAdrVal.BankBLZ);
    if (is("ZKTO")) return rt_(d.AbsAdrVal.BankKtoNr);
    if (is("MTESOLL") || is("SOLL") || is("WGSOLL")) return targetAmount(d, w);
    if (is("MTESEIT")) return tenantSince(d);
    if (is("XKDNR")) return rt_(ADR_F::AdrVal.xKdNr);
    // A name without a branch prints as nothing.
    return QString();
}

// ---- the run ------------------------------------------------------------------------------

bool DunApply(FrdData& d, const DunLetter& l)
{
    bool ok = true;
    for (const auto& [m, amount] : l.handled) {
        // Goes straight to BelIdx without looking the receipt up again. This relies on oneLetter
        // having locked each receipt and refreshed its place just before.
        if (RBX_F::RbDunLevel(MDT_F::MdtNr, d.OfpJahr, std::abs(d.OfpLst[size_t(m)].BelIdx), 1) == 0) {
            // One failed write does not stop the others; the receipt concerned keeps its mark and
            // its share of the sum.
            ok = false;
            continue;
        }
        d.OfpLst[size_t(m)].Markiert = 0;
        // Takes off the amount the letter showed: with 300 marked, a receipt of 48 leaves 252.
        d.OfpMarkiert = QV_STD::Round2(d.OfpMarkiert - amount);
    }
    if (l.person > 0) {
        // Another copy may edit the address meanwhile: only the counter is changed, on
        // the record as it is inside the lock.
        if (ADR_F::AdrFile("lock", l.person) == 0) return false;
        ADR_F::AdrFile("get", l.person);
        // Counts once per letter, however many receipts it covers, and stops at 32000.
        if (ADR_F::AdrVal.Mahnungen < 32000) ++ADR_F::AdrVal.Mahnungen;
        ADR_F::AdrFile("put", l.person);
        ADR_F::AdrFile("unlock", l.person);
    }
    return ok;
}

namespace {

// One letter for the receipt in Rb (entry i) at level L: false when it failed.
bool oneLetter(FrdData& d, int i, int level, const DunPrinter& printer, bool& failed)
{
    const QString path = DunTemplatePath(d, level);
    // A missing text is told here at once and does not set failed, so DunRun does not count it.
    if (!QV_STD::FileExists(path)) {
        rt::MsgBox(QStringLiteral("Kein Mahntext Nr. %1 !").arg(level), rt::OkOnly, QStringLiteral("Ausdruck Mahnungen"));
        return false;
    }
    DunLetter l;
    l.entry = i;
    l.level = level;
    // Taken from Rb first, because building the letter reads other receipts into the same buffer.
    l.person = RBX_F::Rb.AdrIdx;
    l.name = rt_(RBX_F::Rb.Name);
    // A letter whose person account or rent data do not read (the damage box named the
    // file) is not printed: it would show figures the books do not hold.
    if (!DunPersonLoad(d, l)) {
        failed = true;
        return false;
    }
    // The build has to come before the locks: handled is empty until the letter's variables have
    // been resolved.
    if (!printer.build(d, l, path)) {
        failed = true;
        return false;
    }
    // The receipts the letter shows are held while it prints, so that what it says is
    // what the book gets: each found again by its number and date under its lock. One
    // gone, or no longer open by what the letter says, stops the letter and is named.
    std::vector<int> locked;
    bool ok = true;
    for (const auto& [m, amount] : l.handled) {
        OfpItem& item = d.OfpLst[size_t(m)];
        RBX_F::RbHead.Gruppe = d.AdrTyp;
        const RBX_F::RbRecord who = RBX_F::RbWho(item.BelNr, item.BelDatum, item.AdrIdx);
        const QV_STD::Placed found = RBX_F::RbLockKept(MDT_F::MdtNr, d.OfpJahr, who, item.BelIdx);
        const int n = found.found() ? found.place : 0;
        if (n > 0) {
            // Only places really locked are noted, so the release at the end matches them even
            // when the loop stops halfway.
            locked.push_back(n);
            item.BelIdx = n;
            CalcOpBtg(d);
        }
        // Both amounts are rounded the same way, so they can be compared exactly. If the letter
        // says 48.00 and a payment has since left 28.00, nothing is printed. Without a place,
        // OpBetrag is not looked at, as it belongs to another receipt.
        if (n <= 0 || QV_STD::AmtRound(d.OpBetrag) != amount) {
            // A damaged book was told by its check, a cancelled wait by the user's answer.
            if (found.ambiguous) RBX_F::RbTellAmbiguous(who, QStringLiteral("Ausdruck Mahnungen"));
            else if (found.found() || found.notThere())
                OfpShared::TellNotWritten({OfpShared::ReceiptName(item.BelNr, item.BelDatum)},
                                          QStringLiteral("Ausdruck Mahnungen"));
            ok = false;
            break;
        }
    }
    // Printing comes before the book is written, so a letter that did not print raises no level
    // and keeps its marks.
    if (ok) ok = printer.print();
    if (ok) ok = DunApply(d, l);
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    // Released only after the levels are written, and on failure as well.
    for (int n : locked) RBX_F::RbFile("unlock", MDT_F::MdtNr, d.OfpJahr, n);
    if (!ok) failed = true;
    return ok;
}

} // namespace

// Goes through the list once and starts a letter at each marked receipt that is due. Returns 0
// when no letter failed, otherwise 1 after telling how many.
int DunRun(FrdData& d, int mode, const DunPrinter& printer)
{
    ADR_F::AdrHead.Grp = d.AdrTyp;
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", 0);
    int failures = 0;
    for (int i = 1; i <= d.OfpAnzahl; ++i) {
        const OfpItem& it = d.OfpLst[size_t(i)];
        if (it.LsFlag == 0) {
            // Reads the receipt anew, since letters printed earlier in the run have changed the
            // shared buffers and perhaps the book.
            readEntry(d, i);
            bool due = true;
            if (mode == 12) {
                // The first marked account row of the person is used up by this receipt.
                due = false;
                // A person with one marked account row and three receipts gets through here once,
                // with the first receipt; for the other two no marked row is left.
                for (int j = 1; j <= d.VrrAnzahl; ++j) {
                    VrrItem& row = d.VrrLst[size_t(j)];
                    if (row.AdrIdx == RBX_F::Rb.AdrIdx && row.Markiert == -1) {
                        row.Markiert = 0;
                        due = true;
                        break;
                    }
                }
            }
            // The mark is tested at this point because an earlier letter may have covered this
            // receipt and cleared it: three receipts listed in one letter give one letter, not
            // three.
            if (due && d.OpBetrag > 0 && d.OfpLst[size_t(i)].Markiert == -1) {
                bool failed = false;
                oneLetter(d, i, raised(d.OpMahnStufe), printer, failed);
                if (failed) ++failures;
            }
        }
        // Events run between the letters, so nothing they trigger may rebuild the list while the
        // loop counts through it.
        QCoreApplication::processEvents();
    }
    ADR_F::AdrFile("ct");
    if (failures > 0) {
        rt::MsgBox(QStringLiteral("%1 Mahnung(en) wurden nicht gedruckt.\r\nIhre Belege behalten Mahnstufe und Markierung.")
                       .arg(failures),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Ausdruck Mahnungen"));
        return 1;
    }
    // The date of the last run is set only when no letter was counted as failed.
    d.LtzBearbeitung = QV_STD::PackedToTextLong(Heute);
    return 0;
}

} // namespace ADRFRD_F
