/*
 * Computes the settlement of a client company's year from its chart, journal and balance file, and
 * turns the figures into rows for the window and lines for the print. The chart is loaded first:
 * account keys, a private copy of the chart and the class bounds come from it, and the sums rest
 * on all three. The evaluation then reads journal and balances, normally under the Fibu lock, and
 * fills arrays indexed by account key plus a list of the accounts that moved. Rows, VAT sheet and
 * print lines are derived from these results without reading files again. Options and the
 * condensing of a month's entries stand beside this path.
 */
#include "FBABRBTR_data.h"

#include "Codec.h"
#include "Dialogs.h"
#include "FIBU_F_variant.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"

#include <QtEndian>

#include <cmath>

using QV_STD::AmtRound;

// ---- options file ----------------------------------------------------------------------------

namespace {

const QString CfgName = QStringLiteral("FBABRBTR.CFG");

// Reads two bytes from pos without a check; the caller makes sure that pos + 2 does not pass the
// end.
qint16 int16At(const QByteArray& b, int pos)
{
    return qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(b.constData() + pos));
}

// The value is cut to 16 bits, so it has to lie within -32768 to 32767 to come back unchanged.
QByteArray int16Bytes(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<qint16>(qint16(v), reinterpret_cast<uchar*>(b.data()));
    return b;
}

} // namespace

// The path follows the client company that is current at the moment of the call, so load and save
// must run under the same MdtNr to meet the same file.
QString AbrCfgPath() { return MDT_F::MdtDir(MDT_F::MdtNr) + CfgName; }

// Returns 1 when the command was carried out, 0 for an unknown command or a file that did not
// open. "load" overwrites just the fields found in the file, so run "init" before it if the
// remaining ones are to hold defaults.
int AbrCfgData(const QString& cmd, AbrOptionenRecord& opt)
{
    if (cmd == "init") {
        opt = AbrOptionenRecord();
        return 1;
    }
    if (cmd == "load") {
        const QString path = AbrCfgPath();
        // A client company without the file keeps the defaults; none is made by reading.
        if (!QV_STD::FileExists(path)) return 1;
        const int f = QV_STD::FileOpen(QStringLiteral("bs"), path);
        if (f == 0) return 0;
        const QByteArray b = QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f));
        QV_STD::FileClose(f);
        // Tag (not compared) and version, then the fields the version has, up to the end.
        if (b.size() >= 4) {
            const int version = int16At(b, 2);
            // The version decides how many fields follow. Version 10200, for example, gives 4: the
            // integers at offsets 4, 6, 8 and 10 are read and HauptKto stays as it was passed in.
            // From 10708 on, a length at offset 12 and the text at 14 follow.
            const int fields = version < 9802 ? 0 : version <= 10110 ? 1 : version <= 10707 ? 4 : 5;
            int pos = 4;
            int* const ints[4] = {&opt.Belegdruck, &opt.AutoIst, &opt.HauptKtoAlt, &opt.Vorzeichen};
            // A file that ends early stops the loop, and the fields not reached keep their values.
            // The order of the pointers is the order in the file and must match "save".
            for (int i = 0; i < 4 && i < fields && pos + 2 <= b.size(); ++i, pos += 2) *ints[i] = int16At(b, pos);
            if (fields == 5 && pos + 2 <= b.size()) {
                const int n = int16At(b, pos);
                pos += 2;
                // n counts bytes in code page 1252, not characters of the QString. If fewer bytes
                // are left, mid() returns those that are there.
                if (n >= 0) opt.HauptKto = rt::fromCp1252(b.mid(pos, n));
            }
        }
        // The sign is a factor of every amount shown: anything but -1 counts as 1.
        if (opt.Vorzeichen != -1) opt.Vorzeichen = 1;
        // Outside family 1 the stored AutoIst has no effect, whatever the file says.
        if (QV_Sys::FamilyDigit() != 1) opt.AutoIst = 0;
        return 1;
    }
    if (cmd == "save") {
        const int f = QV_STD::FileOpen(QStringLiteral("bs"), AbrCfgPath());
        if (f == 0) return 0;
        // Converted before the length is written, because the length field counts the encoded
        // bytes that "load" will take.
        const QByteArray key = rt::toCp1252(opt.HauptKto);
        // Field order and widths are the file format. A new field belongs at the end, together
        // with a higher version and a further step in the field count of "load"; otherwise files
        // already written would be read shifted.
        QByteArray b = QByteArray("JX") + int16Bytes(AbrCfgVersion) + int16Bytes(opt.Belegdruck)
                       + int16Bytes(opt.AutoIst) + int16Bytes(opt.HauptKtoAlt) + int16Bytes(opt.Vorzeichen)
                       + int16Bytes(int(key.size())) + key;
        QV_STD::FilePutBytes(f, 1, b);
        QV_STD::FileClose(f);
        return 1;
    }
    return 0;
}

QString ErgebnisText(int flag) { return flag != 0 ? QStringLiteral("Überschuß") : QStringLiteral("Fehlbetrag"); }

QString AbrAdrTyp(const QString& family, const QString& edition, const QString& buildGroup)
{
    // Only the build group DBT is refined by family and edition; another group is returned
    // unchanged.
    if (buildGroup != QLatin1String("DBT")) return buildGroup;
    // First row that fits; an empty edition fits every edition.
    static const struct { const char* family; const char* edition; const char* group; } table[] = {
        {"TIRVALE FW", "", "VSA"},
        {"BRONSEVIKA FV", "", "DBT"},
        {"MALDRONE HV", "", "MTR"},
        {"ZEPHANY", "VERMIETEN", "MTR"},
        {"ZEPHANY", "VERMIETEN DL", "MTR"},
        {"ZEPHANY", "AGENTUR", "VSA"},
        {"ZEPHANY", "", "DBT"},
    };
    // Because the first fit wins, the rows of a family that name an edition must stand above its
    // row with the empty edition, which would otherwise catch them all.
    for (const auto& r : table)
        if (family == QString::fromUtf8(r.family) && (*r.edition == 0 || edition == QString::fromUtf8(r.edition)))
            return QString::fromUtf8(r.group);
    return QStringLiteral("DBT");
}

QString AbrAdrTyp()
{
    return AbrAdrTyp(QV_Sys::FamilyName(), QV_Sys::EditionName(),
                     FIBU_F::VariantGroup(QV_Sys::FamilyDigit(), QV_Sys::EditionNo()));
}

// ---- evaluation ------------------------------------------------------------------------------

bool AbrDaten::LoadKplKenner(int mdt, int jahr)
{
    using namespace FIBU_F;
    // Uses the shared chart of FIBU_F as a work area: load, look up the keys, copy, clear. When
    // there is no chart the user is told and the keys and copies of an earlier call stay as they
    // were.
    if (KplFile(QStringLiteral("load"), mdt, jahr) == 0) {
        rt::MsgBox(QStringLiteral("Es liegt kein Kontenplan für ") + QString::number(jahr + 1900) + QStringLiteral(" vor!"),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Abrechnung"));
        return false;
    }
    // These lookups need the chart that was just loaded, so they must come before the "clear"
    // below.
    KtoHaupt = FIBU_U::ZekKonto(HauptKenner);
    KtoBank = FIBU_U::ZakKonto(QStringLiteral("BANK"));
    KtoVrrd = FIBU_U::FbkKonto(QStringLiteral("VRRD"));
    KtoPrv = FIBU_U::FbkKonto(QStringLiteral("PRV"));
    KtoKpt = FIBU_U::FbkKonto(QStringLiteral("KPT"));
    KtoBkt = FIBU_U::FbkKonto(QStringLiteral("BKT"));
    KtoVrrw = FIBU_U::FbkKonto(QStringLiteral("VRRW"));
    KtoUst = FIBU_U::FbkKonto(QStringLiteral("UST"));
    // The VAT account may be marked in either of two ways; the second lookup runs just when the
    // first finds nothing.
    if (KtoUst == 0) KtoUst = FIBU_U::UmsKonto(QStringLiteral("UST"));
    KtoUms = FIBU_U::UmsKonto(QStringLiteral("UMS"));
    KtoUms1 = FIBU_U::UmsKonto(QStringLiteral("UMS1"));
    KtoUg1 = FIBU_U::UmsKonto(QStringLiteral("UG1"));
    KtoUg2 = FIBU_U::UmsKonto(QStringLiteral("UG2"));

    // The count in the header is limited to the positions the list really has. Position 0 is not
    // an account, hence size - 1; an empty list gives 0.
    const int n = qBound(0, int(KplHead.Anz), int(KplLst.empty() ? 0 : KplLst.size() - 1));
    AbrKplHead = KplHead;
    AbrKplHead.Anz = qint16(n);
    AbrKpl.assign(KeyMax + 1, KplRecord());
    // Turns an account key into its chart position. A key the chart does not hold stays at 0, and
    // if a key occurs twice the later position wins.
    AbrKplPos.fill(0);
    for (int i = 0; i <= n; ++i) {
        AbrKpl[std::size_t(i)] = KplLst[std::size_t(i)];
        const int key = KplLst[std::size_t(i)].Index;
        if (key >= 0 && key <= KeyMax) AbrKplPos[std::size_t(key)] = i;
    }
    // The shared chart is given up here; from now on the evaluation works on AbrKpl and AbrKplPos
    // alone.
    KplFile(QStringLiteral("clear"), 0, 0);

    // Each class is one run of positions; a blank first character counts with 2 to 7.
    KlasseNullBis = KlasseEinsBis = KlasseSiebenBis = KlasseAchtBis = 0;
    // Each bound is the last position of its class, which requires a chart sorted by account
    // number. With class 0 at 1 to 10, class 1 at 11 to 15, classes 2 to 7 at 16 to 40 and class 8
    // at 41 to 50, the bounds become 10, 15, 40 and 50. Class 0 also moves the bound of class 1,
    // so that a missing class 1 is an empty run. Class 9 moves no bound and thus lies behind all
    // of them.
    for (int i = 1; i <= n; ++i) {
        const QString bez = AbrKpl[std::size_t(i)].KtoBez.str();
        const QChar c = bez.isEmpty() ? QChar(' ') : bez[0];
        if (c == QChar('0')) {
            KlasseNullBis = KlasseEinsBis = i;
        } else if (c == QChar('1')) {
            KlasseEinsBis = i;
        } else if (c < QChar('8')) {
            KlasseSiebenBis = KlasseAchtBis = i;
        } else if (c < QChar('9')) {
            KlasseAchtBis = i;
        }
    }
    return true;
}

// The evaluation adds onto these fields, so without this reset a second run would count the first
// one again. Chart copy and account keys are kept.
void AbrDaten::clearResults()
{
    KtoVortrag.fill(0);
    KtoSumme.fill(0);
    KtoEndbestand.fill(0);
    AbrLst.fill(0);
    AbrAnz = 0;
    SumErtrag = SumAufwand = AbrErgebnis = SumAusgaben = SumEinnahmen = 0;
    HktoZugang = HktoAbgang = PrvSaldo = 0;
}

// False means that the lock was refused and nothing was read; the results of an earlier run are
// then still in place. Period and year are taken from the members, which the caller sets
// beforehand.
bool AbrDaten::ReadLocked(int mdt)
{
    // The journal of this copy holds the lock: the evaluation reads under it and leaves it.
    if (FIBU_F::LockHeldByWindow()) {
        ReadAbrDaten(mdt, AbrJahr, AbrVonMonat, AbrBisMonat);
        return true;
    }
    // Taken and given back around the reading, so that journal and balance file belong to the same
    // state of the books.
    if (FIBU_F::FibuLock(1, mdt, AbrJahr) == 0) return false;
    ReadAbrDaten(mdt, AbrJahr, AbrVonMonat, AbrBisMonat);
    FIBU_F::FibuLock(0, mdt, AbrJahr);
    return true;
}

// CalcKtoSummen has to come first, as it clears the results. LoadKplKenner must have run for the
// same client company and year, since the account keys and class bounds are taken from there.
bool AbrDaten::ReadAbrDaten(int mdt, int jahr, int von, int bis)
{
    CalcKtoSummen(mdt, jahr, von, bis);
    ReadStepEnd(mdt, jahr, von, bis);
    ReadBelegBuch(mdt, jahr);
    return false;
}

bool AbrDaten::CalcKtoSummen(int mdt, int jahr, int von, int bis)
{
    using namespace FIBU_F;
    clearResults();
    const bool prvBalance = PrvIsBalance();

    // Flows of the main account; deposits and withdrawals of a private account kept with
    // the balance accounts show as "Einlage"/"Entnahme" instead.
    for (int m = von; m <= bis; ++m) {
        JrnFile(QStringLiteral("open"), mdt, jahr, m, 0);
        JrnFile(QStringLiteral("get"), mdt, jahr, m, 0);
        // Entry 0 is the header of the period; reading it puts the number of entries into JrnHead.
        const int count = JrnHead.Anz;
        for (int k = 1; k <= count; ++k) {
            JrnFile(QStringLiteral("get"), mdt, jahr, m, k);
            const double a = AmtRound(Jrn.Betrag);
            // Per adds to the inflow and An to the outflow, which is kept negative: 500 in and 200
            // out give HktoZugang 500 and HktoAbgang -200. Later code therefore adds the two to
            // get the net movement.
            if (Jrn.Per == KtoHaupt && !(prvBalance && Jrn.An == KtoPrv)) HktoZugang += a;
            if (Jrn.An == KtoHaupt && !(prvBalance && Jrn.Per == KtoPrv)) HktoAbgang -= a;
        }
        JrnFile(QStringLiteral("close"), mdt, jahr, m, 0);
    }

    // Period sums of the balance file.
    auto value = [&](int key, int per) {
        // SldFile hands its value over in the shared SldWert, so it must be picked up before the
        // next "get".
        SldFile(QStringLiteral("get"), mdt, jahr, per, key);
        return AmtRound(SldWert);
    };
    SldFile(QStringLiteral("open"), mdt, jahr, 0, 0);
    const int n = Count();
    for (int i = 1; i <= n; ++i) {
        const int k = AbrKpl[std::size_t(i)].Index;
        // The result arrays are indexed by key. Skipping key 0 also keeps their element 0 at zero,
        // which HauptKtoFelder relies on when there is no main account.
        if (k < 1 || k > KeyMax) continue;
        const std::size_t ks = std::size_t(k);
        // Classes 0 and 1 carry a balance into the period. For a start in April this is period 0
        // plus periods 1, 2 and 3; for a start in January it is period 0 alone.
        if (i <= KlasseEinsBis) {
            KtoVortrag[ks] = value(k, 0);
            for (int p = 1; p < von; ++p) KtoVortrag[ks] += value(k, p);
        }
        for (int p = von; p <= bis; ++p) KtoSumme[ks] += value(k, p);
        // The closing balance is filled for a full year only; for a shorter period it stays 0.
        if (von == 1 && bis == 12 && i <= KlasseEinsBis) KtoEndbestand[ks] = KtoVortrag[ks] + KtoSumme[ks];
        // Listed are accounts with movement in class 0 and in classes 2 to 8. Class 1 is left out:
        // it has carry-forward and sum but takes no part in the result. The list starts at index
        // 1, in chart order.
        if (KtoSumme[ks] != 0 && (i <= KlasseNullBis || (i > KlasseEinsBis && i <= KlasseAchtBis)))
            AbrLst[std::size_t(++AbrAnz)] = k;
    }
    SldFile(QStringLiteral("close"), mdt, jahr, 0, 0);

    // Sums over the listed accounts.
    for (int i = 1; i <= AbrAnz; ++i) {
        // The same sums are split twice, by class and by sign. Revenue sums are negative, hence
        // the subtraction. With -1000 in class 8 and 600 and -50 in class 4, SumErtrag is 1000 and
        // SumAufwand 550, while SumAusgaben is 600 and SumEinnahmen 1050; both ways the result is
        // 450.
        const int k = AbrLst[std::size_t(i)];
        const double s = AmtRound(KtoSumme[std::size_t(k)]);
        if (Pos(k) > KlasseSiebenBis)
            SumErtrag -= s;
        else
            SumAufwand += s;
        if (s >= 0)
            SumAusgaben += s;
        else
            SumEinnahmen -= s;
    }
    AbrErgebnis = AmtRound(SumErtrag - SumAufwand);
    // Zero unless the private account is kept with the balance accounts. That is also the
    // condition under which its entries were left out of the main account's flows above.
    PrvSaldo = prvBalance && KtoPrv > 0 ? AmtRound(KtoSumme[std::size_t(KtoPrv)]) : 0;
    return true;
}

bool AbrDaten::ReadStepEnd(int, int, int, int) { return true; }

bool AbrDaten::ReadBelegBuch(int mdt, int jahr)
{
    // The settlement reads nothing of the receipt books; it only looks whether they are
    // there, with the shared header buffer as it found it.
    const RBX_F::RbHeadRecord saved = RBX_F::RbHead;
    // The edition is passed empty, so table rows bound to an edition do not fit and the family's
    // general row decides.
    for (const QString& grp : {AbrAdrTyp(QV_Sys::FamilyName(), QString(),
                                                FIBU_F::VariantGroup(QV_Sys::FamilyDigit(), QV_Sys::EditionNo())),
                              QStringLiteral("KRD")}) {
        // RbFile takes the group from the shared header, not as an argument, so it has to be set
        // before the call.
        RBX_F::RbHead.Gruppe = grp;
        RBX_F::RbFile(QStringLiteral("exist"), mdt, jahr, 0);
    }
    // Put back because other code selects its group through this same buffer.
    RBX_F::RbHead = saved;
    return true;
}

// ---- texts of the window ---------------------------------------------------------------------

namespace {

QString amt(double v) { return QV_STD::AmtFormat(0, 0, v); }
QString amtCurr(double v) { return QV_STD::AmtFormat(0, 2, v); }

} // namespace

QString AbrDaten::HauptKtoCaption() const { return QStringLiteral("Abrechnung ") + QV_STD::RTrim(KtoBez(KtoHaupt)).trimmed(); }

std::array<AbrDaten::Feld, 5> AbrDaten::HauptKtoFelder(bool alternativ) const
{
    // A missing main account (key 0) reads element 0, which holds zeros, instead of leaving the
    // array.
    const std::size_t h = std::size_t(qBound(0, KtoHaupt, KeyMax));
    std::array<Feld, 5> f;
    // The year value is shortened to two digits: month 4 of year 124 gives "Vortrag 01.04.24".
    f[0] = {QStringLiteral("Vortrag 01.%1.%2").arg(AbrVonMonat, 2, 10, QChar('0')).arg(AbrJahr % 100, 2, 10, QChar('0')),
            amtCurr(KtoVortrag[h])};
    // Both variants split the same net movement. With 500 in, -200 out and a result of 250, the
    // plain one shows 500 and -200, the alternative one 50 as transfers and 250 as result; each
    // pair adds up to 300.
    if (alternativ) {
        f[1] = {QStringLiteral("Umbuchungen"), amtCurr(AmtRound(HktoAbgang + HktoZugang - AbrErgebnis))};
        f[2] = {ErgebnisText(AbrErgebnis > 0 ? 1 : 0), amtCurr(AmtRound(AbrErgebnis))};
    } else {
        f[1] = {QStringLiteral("Zugang"), amtCurr(HktoZugang)};
        f[2] = {QStringLiteral("Abgang"), amtCurr(HktoAbgang)};
    }
    // The sign is turned, because a positive balance of the private account is money taken out:
    // 100 shows as "Entnahme" with -100.
    f[3] = {PrvSaldo >= 0 ? QStringLiteral("Entnahme") : QStringLiteral("Einlage"), amtCurr(0.0 - PrvSaldo)};
    // Taken from the balance file, not added up from the fields above.
    f[4] = {QStringLiteral("Bestand"), amtCurr(AmtRound(KtoSumme[h] + KtoVortrag[h]))};
    return f;
}

std::vector<AbrDaten::Row> AbrDaten::ListRows() const
{
    std::vector<Row> rows;
    for (int i = 1; i <= AbrAnz; ++i) {
        const int k = AbrLst[std::size_t(i)];
        const double s = KtoSumme[std::size_t(k)];
        // Positive sums go to the second column, negative ones to the third, both without sign.
        // These are the columns in which SumRows puts SumAusgaben and SumEinnahmen; accounts with
        // sum 0 are not in the list.
        Row r;
        r[0] = KtoBez(k);
        (s > 0 ? r[1] : r[2]) = amt(std::fabs(s));
        rows.push_back(r);
    }
    return rows;
}

std::array<AbrDaten::Row, 2> AbrDaten::SumRows() const
{
    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    std::array<Row, 2> r;
    r[0] = {QStringLiteral("Summen ") + curr, amt(SumAusgaben), amt(SumEinnahmen), QString()};
    // The result goes into the smaller column so that both columns reach the same total: expenses
    // 600 and income 1050 get the surplus 450 beside the expenses, a loss stands beside the
    // income.
    r[1][0] = ErgebnisText(AbrErgebnis > 0 ? 1 : 0) + QChar(' ') + curr;
    (AbrErgebnis >= 0 ? r[1][1] : r[1][2]) = amt(std::fabs(AbrErgebnis));
    return r;
}

// Sorts the listed accounts into income and expenses and, within each, into blocks by VAT key.
// Amounts keep the sign of the books, so income is normally negative; the display factor is
// applied later by UstRows and UstDruckZeilen.
UstAuswertung AbrDaten::UstCalc(const std::array<double, 10>& rates) const
{
    UstAuswertung u;
    u.ergebnis = AbrErgebnis;
    auto side = [&](bool income, UstAuswertung::Seite& seite) {
        auto onSide = [&](int k, int key) {
            // Income is what lies behind class 7 in the chart. Everything before it, class 0
            // included, counts as expense, the same border CalcKtoSummen uses for SumErtrag and
            // SumAufwand.
            const int p = Pos(k);
            return (income ? p > KlasseSiebenBis : p <= KlasseSiebenBis) && AbrKpl[std::size_t(p)].UStID == key;
        };
        // Keys 0 to 8 form blocks; an account with another key enters no block and no total here.
        // The key is at the same time the index into rates.
        for (int key = 0; key <= 8; ++key) {
            UstAuswertung::Block block;
            block.ustKey = key;
            block.rate = rates[std::size_t(key)];
            for (int i = 1; i <= AbrAnz; ++i) {
                const int k = AbrLst[std::size_t(i)];
                if (!onSide(k, key)) continue;
                UstAuswertung::Konto konto;
                konto.key = k;
                konto.bez = KtoBez(k);
                konto.werte.net = KtoSumme[std::size_t(k)];
                // The account sum is taken as net and the tax added on top: -1000 at 19 gives -190
                // and -1190. Rounding happens per account, so the block totals add exactly the
                // figures shown in the rows.
                konto.werte.ust = block.rate != 0 ? AmtRound(konto.werte.net * block.rate / 100) : 0;
                konto.werte.gross = AmtRound(konto.werte.net + konto.werte.ust);
                block.sum.add(konto.werte);
                block.konten.push_back(konto);
            }
            if (block.konten.empty()) continue;
            // Must precede the push_back, which moves the block away.
            seite.sum.add(block.sum);
            seite.blocks.push_back(std::move(block));
        }
    };
    side(true, u.einnahmen);
    side(false, u.ausgaben);
    return u;
}

namespace {

QString rateLabel(double rate)
{
    return QStringLiteral("zum Steuersatz  ") + QString::number(rate, 'f', 2).replace(QChar('.'), QChar(',')) + "%";
}
QString sumLabel(bool income, const QString& curr)
{
    return (income ? QStringLiteral("Summe Einnahmen (") : QStringLiteral("Summe Ausgaben (")) + curr + ")";
}

} // namespace

// Builds the VAT sheet for the window from the same evaluation as the print. vorzeichen, 1 or -1,
// multiplies the amounts at output only; labels do not depend on it.
std::vector<AbrDaten::UstRow> AbrDaten::UstRows(int vorzeichen, const std::array<double, 10>& rates) const
{
    const UstAuswertung u = UstCalc(rates);
    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    const double s = vorzeichen;
    std::vector<UstRow> rows;
    auto add = [&](const Row& cells, UstRow::Style style) { rows.push_back({cells, style}); };
    const Row sep = {QString(30, QChar('-')), QString(30, QChar('-')), QString(30, QChar('-')), QString(30, QChar('-'))};
    auto separator = [&] { add(sep, UstRow::Plain); };
    // A tax of 0 leaves the cell empty. The result row at the end does not go through this and
    // shows its 0.
    auto vat = [&](double v) { return v != 0 ? amt(v * s) : QString(); };

    auto side = [&](bool income, const UstAuswertung::Seite& seite) {
        add({income ? QStringLiteral("Einnahmen") : QStringLiteral("Ausgaben"), QStringLiteral("Netto"),
             QStringLiteral("USt"), QStringLiteral("Brutto ") + curr},
            UstRow::Bold);
        separator();
        for (const UstAuswertung::Block& b : seite.blocks) {
            for (const UstAuswertung::Konto& k : b.konten)
                add({QV_STD::StrFormat(QStringLiteral("f"), 36, k.bez), amt(k.werte.net * s), vat(k.werte.ust),
                     amtCurr(k.werte.gross * s)},
                    UstRow::Keep);
            separator();
            add({rateLabel(b.rate), amt(b.sum.net * s), vat(b.sum.ust), amtCurr(b.sum.gross * s)}, UstRow::Bold);
        }
        separator();
        add({sumLabel(income, curr), amt(seite.sum.net * s), vat(seite.sum.ust),
             income ? QV_STD::AmtFormat(18, 2, seite.sum.gross * s) : amtCurr(seite.sum.gross * s)},
            UstRow::Bold);
    };
    side(true, u.einnahmen);
    add(Row{}, UstRow::Keep);
    side(false, u.ausgaben);
    separator();
    const UstAuswertung::Seite &in = u.einnahmen, &out = u.ausgaben;
    // The sides are added, not subtracted, since they carry opposite signs: income -1000 and
    // expenses 600 give -400, shown as 400 with the factor -1.
    add({QStringLiteral("Ergebnis: ") + ErgebnisText(AbrErgebnis > 0 ? 1 : 0), amt((in.sum.net + out.sum.net) * s),
         amt((in.sum.ust + out.sum.ust) * s), amtCurr((in.sum.gross + out.sum.gross) * s)},
        UstRow::Bold);
    separator();
    return rows;
}

// ---- the lines of the VAT print ----------------------------------------------------------------

std::vector<UstDruckZeile> UstDruckZeilen(const UstAuswertung& u, int vorzeichen, const UstFit& fit, int ruleLength)
{
    // Sets the order and content of the print lines and leaves the layout to fit(column, text,
    // amount), so that one sequence serves different ways of measuring text. The flag is true for
    // amounts and false for labels and headings.
    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    const double s = vorzeichen;
    auto label = [&](const QString& t) { return fit(0, t, false); };
    auto net = [&](double v) { return fit(1, amt(v * s), true); };
    // Zero becomes a single blank that still passes through fit, so the column keeps its place in
    // the line.
    auto vat = [&](double v) { return fit(2, v != 0 ? amt(v * s) : QStringLiteral(" "), true); };
    auto gross = [&](double v) { return fit(3, amtCurr(v * s), true); };

    std::vector<UstDruckZeile> lines;
    auto row = [&](UstDruckZeile::Art art, const QString& f0, const QString& f1, const QString& f2, const QString& f3) {
        lines.push_back({art, {f0, f1, f2, f3}});
    };
    // A rule fills the first cell alone and is not fitted; its length has to cover all four
    // columns.
    auto rule = [&](QChar ch) { lines.push_back({UstDruckZeile::Linie, {QString(ruleLength, ch), {}, {}, {}}}); };
    auto empty = [&] { lines.push_back({UstDruckZeile::Leer, {}}); };

    auto side = [&](bool income, const UstAuswertung::Seite& seite) {
        row(UstDruckZeile::Kopf, label(income ? QStringLiteral("Einnahmen") : QStringLiteral("Ausgaben")),
            fit(1, QStringLiteral("Netto"), false), fit(2, QStringLiteral("USt"), false),
            fit(3, QStringLiteral("Brutto ") + curr, false));
        rule('-');
        for (const UstAuswertung::Block& b : seite.blocks) {
            for (const UstAuswertung::Konto& k : b.konten)
                row(UstDruckZeile::Konto, label(k.bez), net(k.werte.net), vat(k.werte.ust), gross(k.werte.gross));
            rule('-');
            row(UstDruckZeile::Summe, label(rateLabel(b.rate)), net(b.sum.net), vat(b.sum.ust), gross(b.sum.gross));
            empty();
        }
        rule('-');
        row(UstDruckZeile::Summe, label(sumLabel(income, curr)), net(seite.sum.net), vat(seite.sum.ust),
            gross(seite.sum.gross));
    };
    side(true, u.einnahmen);
    empty();
    side(false, u.ausgaben);
    rule('-');
    const UstAuswertung::Summe& in = u.einnahmen.sum;
    const UstAuswertung::Summe& out = u.ausgaben.sum;
    // The result's VAT field is written also at 0.
    row(UstDruckZeile::Ergebnis, label(QStringLiteral("Ergebnis: ") + ErgebnisText(u.ergebnis > 0 ? 1 : 0)),
        net(in.net + out.net), fit(2, amt((in.ust + out.ust) * s), true), gross(in.gross + out.gross));
    rule('=');
    return lines;
}

std::vector<UstDruckZeile> UstDruckZeilen(const UstAuswertung& u, int vorzeichen, int w0)
{
    // Widths are in characters. The three amount columns make 16 + 16 + 20 = 52, the number added
    // to w0 for the rules; change both together.
    const int widths[4] = {w0, 16, 16, 20};
    // Labels are cut at the right (unfitted without a width); amounts stand right, and
    // one too wide for its column is shown as "*" across it, never cut.
    auto fit = [&](int c, const QString& t, bool amount) {
        if (c == 0) return w0 > 0 ? QV_STD::StrFormat(QStringLiteral("<"), w0, t) : t;
        // Checked before formatting, because a cut amount would look like a valid smaller one.
        if (amount && t.size() > widths[c]) return QString(widths[c], QChar('*'));
        return QV_STD::StrFormat(QStringLiteral(">"), widths[c], t);
    };
    return UstDruckZeilen(u, vorzeichen, fit, w0 + 52);
}

// ---- print with journal entries --------------------------------------------------------------

AbrBelegSpalten AbrBelegLayout()
{
    // Header and entry lines are built from the same widths and alignments, so they stand under
    // each other. A line takes 104 characters for the cells and 6 for the blanks between them, 110
    // in all.
    AbrBelegSpalten l;
    l.titles = QStringLiteral("Pos|Datum|Buchungstext|Betrag|per Konto|an Konto|U-Kto").split(QChar('|'));
    QStringList cells;
    // One item per column, the width followed by the alignment sign. The number of items must
    // match the titles and the seven cells of AbrBelegZeile.
    const QStringList spec = QStringLiteral("5<|9<|32<|16>|16<|16<|10<").split(QChar('|'));
    for (int i = 0; i < spec.size(); ++i) {
        l.widths << spec[i].left(spec[i].size() - 1).toInt();
        l.aligns << spec[i].right(1);
        cells << QV_STD::StrFormat(l.aligns[i], l.widths[i], l.titles.value(i));
    }
    l.header = cells.join(QChar(' '));
    return l;
}

QString AbrBelegZeile(const AbrDaten& d, int nr, const FIBU_F::JrnRecord& e)
{
    // Built once, at the first call, and reused for the entries that follow.
    static const AbrBelegSpalten l = AbrBelegLayout();
    QString letter, code;
    // The call fills letter and code as a side effect; they are used only when it returns at least
    // 1, otherwise the cell stays empty.
    const QString ukto = FIBU_U::SubAcctText(e.UTyp, e.UIdx, letter, code) >= 1 ? letter + QChar('-') + code : QString();
    const QString cells[7] = {
        QString::number(nr),
        QV_STD::PackedToText(e.Datum),
        e.Text.str(),
        QV_STD::AmtFormat(0, 0, e.Betrag),
        d.KtoBez(e.Per),
        d.KtoBez(e.An),
        ukto,
    };
    QStringList out;
    for (int i = 0; i < 7; ++i) out << QV_STD::StrFormat(l.aligns[i], l.widths[i], cells[i]);
    return out.join(QChar(' '));
}

// Takes an entry of a from account p (Per) to account q (An). True means that it is to be printed
// as a row of its own, false that it went into one of the month sums, which Zeilen later prints.
// Doing both would show it twice.
bool AbrMonatSummen::Add(const AbrDaten& d, double a, int p, int q)
{
    // The first condition that holds applies; every step is rounded at once.
    auto add = [](double& sum, double v) { sum = AmtRound(sum + v); };
    // Sales from a revenue account r (Ums or Ums1) to or from the partner accounts.
    auto sales = [&](int r, double& revenue, double* ust, double* ug1, double* ug2, double* ums1) -> int {
        // 1: condensed, 0: printed as a row, -1: not an entry of this revenue account
        if (p == r) {
            // The revenue account on the Per side is a reduction, so revenue falls by a. The
            // mirrored case further down raises it.
            if (q == d.KtoVrrd) return add(revenue, -a), 1;
            const std::pair<int, double*> partners[] = {{d.KtoUg1, ug1}, {d.KtoUg2, ug2}, {d.KtoUms1, ums1}, {d.KtoUst, ust}};
            // A partner takes the amount and revenue the opposite one: 190 from the revenue
            // account to the VAT account adds 190 to the VAT sum and takes 190 off revenue. A null
            // pointer marks a partner that does not apply.
            for (const auto& [key, sum] : partners)
                if (sum && q == key) return add(*sum, a), add(revenue, -a), 1;
            return 0;
        }
        if (q == r) {
            if (p == d.KtoVrrd) return add(revenue, a), 1;
            const std::pair<int, double*> partners[] = {{d.KtoUg1, ug1}, {d.KtoUg2, ug2}, {d.KtoUms1, ums1}, {d.KtoUst, ust}};
            for (const auto& [key, sum] : partners)
                if (sum && p == key) return add(*sum, -a), add(revenue, a), 1;
            return 0;
        }
        return -1;
    };
    // Ums is tried first, so an entry between Ums and Ums1 is settled here. The second call then
    // needs no Ums1 partner and passes nullptr.
    int r = sales(d.KtoUms, SumUms, &SumUmsUst, &SumUmsUg1, &SumUmsUg2, &SumUms1);
    if (r < 0) r = sales(d.KtoUms1, SumUms1, &SumUms1Ust, &SumUms1Ug1, &SumUms1Ug2, nullptr);
    // An entry of a revenue account with an unknown partner ends here as its own row and is not
    // tested as a payment.
    if (r >= 0) return r == 0;
    if (p == d.KtoVrrd) {
        // Money going back out over the bank lowers the payments, money coming in raises them: 800
        // in and 50 back leave 750.
        if (q == d.KtoBank) return add(SumZahlung, -a), false;
        return true;
    }
    if (q == d.KtoVrrd) {
        if (p == d.KtoBank) return add(SumZahlung, a), false;
        return true;
    }
    return true;
}

// Turns the month sums into journal entries that AbrBelegZeile can print like real ones; nothing
// is posted. Fields not set here come from base.
std::vector<FIBU_F::JrnRecord> AbrMonatSummen::Zeilen(const AbrDaten& d, int monat, const FIBU_F::JrnRecord& base) const
{
    const int jahr = d.AbrJahr;
    const QString suffix = QV_STD::MonthName(monat).left(3) + QChar(' ') + QString::number(jahr + 1900);
    std::vector<FIBU_F::JrnRecord> lines;
    auto line = [&](int per, int an, const char* label, double betrag) {
        FIBU_F::JrnRecord e = base;
        // Dated to the last day of the month, as the line stands for the whole month.
        e.Datum = rt::PackedDate(jahr, monat, QV_STD::DaysInMonth(monat, jahr));
        e.Text = QV_STD::StrFormat(QStringLiteral("f"), 40, QString::fromUtf8(label) + suffix);
        e.Betrag = betrag;
        e.Per = qint16(per);
        e.An = qint16(an);
        // A condensed line covers many entries and so names no single sub-account.
        e.UIdx = 0;
        lines.push_back(e);
    };
    const struct { double sum; int per, an; const char* label; } rows[] = {
        {SumUms, d.KtoVrrd, d.KtoUms, "Umsatzsoll "},
        {SumUmsUst, d.KtoUms, d.KtoUst, ">USt/Umsatzsoll "},
        {SumUms1, d.KtoVrrd, d.KtoUms1, "Umsatzsoll, sonst. "},
        {SumUms1Ust, d.KtoUms1, d.KtoUst, ">USt/Umsatzsoll, sonst. "},
        {SumUmsUg1, d.KtoUms, d.KtoUg1, ">UG1/Umsatzsoll "},
        {SumUms1Ug1, d.KtoUms1, d.KtoUg1, ">UG1/Umsatzsoll, sonst. "},
        {SumUmsUg2, d.KtoUms, d.KtoUg2, ">UG2/Umsatzsoll "},
        {SumUms1Ug2, d.KtoUms1, d.KtoUg2, ">UG2/Umsatzsoll, sonst. "},
    };
    // Sums of 0 give no line, unlike the payments below, which are written even at 0.
    for (const auto& r : rows)
        if (r.sum != 0) line(r.per, r.an, r.label, r.sum);
    // A negative total is printed with the accounts exchanged and a positive amount: -50 becomes a
    // refund of 50 from KtoVrrd to KtoBank.
    if (SumZahlung >= 0)
        line(d.KtoBank, d.KtoVrrd, "Zahlungen ", SumZahlung);
    else
        line(d.KtoVrrd, d.KtoBank, "Erstattungen ", -SumZahlung);
    return lines;
}
