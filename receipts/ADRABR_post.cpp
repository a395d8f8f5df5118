// Postings of a period settlement into the Fibu: the VAT corrections of discounts and
// extraordinary items and the SOLL/IST re-posting; the settings file of the window.
#include "ADRABR_post.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"

#include <QtEndian>

#include <cmath>

namespace {

const QString Title = QStringLiteral("Periodenabrechnung");
const QString TitleUmb = QStringLiteral("Umbuchungen Soll/Ist");
constexpr int JrnMax = 90;        // entries a month journal holds
constexpr int BuchCode = 8;       // marks a settlement line
constexpr int CfgVersion = 10006;

QString cut40(const QString& text) { return QV_STD::RTrim(text.left(40)); }

bool isRePostingGroup(const QString& g) { return g == "DBT" || g == "MTR" || g == "VSA"; }

// One settlement line into the journal of the date: 1 written, 0 when the amount is 0,
// an account is not in the chart (its box) or the journal refuses it.
int postLine(int mdt, const rt::PackedDate& date, const QString& text, const QString& ktoPer, const QString& ktoAn,
             double amount, qint16 utyp, qint16 uidx)
{
    if (amount == 0) return 0;
    QString per = ktoPer, an = ktoAn;
    int perKey = 0, anKey = 0;
    if (FIBU_U::KtoCheck(mdt, date.year(), per, an, perKey, anKey) != 3) return 0;
    FIBU_F::JrnRecord& j = FIBU_F::Jrn;
    j = FIBU_F::JrnRecord();
    j.Datum = date;
    j.Text = text;
    j.Betrag = amount;
    j.Per = qint16(perKey);
    j.An = qint16(anKey);
    j.BuchCode = BuchCode;
    j.UTyp = utyp;
    j.UIdx = uidx;
    return FIBU_U::JrnPostRec(mdt);
}

// The places of the month's entries of the date with booking code 8 whose text is one of
// texts (as the month journal holds them now).
std::vector<int> linesOf(int mdt, const rt::PackedDate& date, const QStringList& texts)
{
    const int jahr = date.year(), per = date.month();
    std::vector<int> found;
    if (FIBU_F::JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0) == 1
        && FIBU_F::JrnFile(QStringLiteral("get"), mdt, jahr, per, 0) == 1) {
        const std::vector<FIBU_F::JrnRecord> entries = FIBU_F::JrnEntries(FIBU_F::JrnHead.Anz);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].BuchCode == BuchCode && texts.contains(QV_STD::RTrim(entries[i].Text.str())))
                found.push_back(int(i) + 1);
    }
    FIBU_F::JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    return found;
}

// ---- the re-posting as one booking ---------------------------------------------------------
//
// The earlier re-postings of the month go and the new ones come in one booking under the
// Fibu lock, with a note beside the person books (kind "UB", RBX_F::BookingMark) that
// names the month, the texts of the earlier lines, every new line and the step reached: the
// earlier lines deleted, line n being posted, line n posted. A copy that ends on the way
// leaves the note; whoever takes the Fibu lock next finishes the booking from it
// (RBX_F::RbRepairBookings): what the note says is done stays done, the line it names as
// being posted is looked for in the journal (the journal's own repair has left it whole
// or not at all), and the rest is posted.

enum UbStep { UbStepBegun = 0, UbStepDeleted = 1, UbStepPosting = 2, UbStepPosted = 3 };

struct RePosting {
    rt::PackedDate date;
    QStringList texts;                 // the earlier lines, by their texts
    std::vector<AbrPost::Line> lines;  // the new lines
};

QList<QByteArray> noteRecords(const RePosting& r)
{
    QList<QByteArray> records{QStringLiteral("%1\t%2\t%3").arg(r.date.b[0]).arg(r.date.b[1]).arg(r.date.b[2]).toUtf8()};
    for (const QString& t : r.texts) records << ("D\t" + t).toUtf8();
    for (const AbrPost::Line& l : r.lines)
        records << QStringLiteral("L\t%1\t%2\t%3\t%4").arg(l.text, l.per, l.an).arg(qRound64(l.amount * 100)).toUtf8();
    return records;
}

bool fromNote(const RBX_F::BookingMarkData& m, RePosting& r)
{
    if (m.records.isEmpty()) return false;
    const QStringList d = QString::fromUtf8(m.records[0]).split('\t');
    if (d.size() != 3) return false;
    r.date = rt::PackedDate(d[0].toInt(), d[1].toInt(), d[2].toInt());
    for (qsizetype i = 1; i < m.records.size(); ++i) {
        const QStringList p = QString::fromUtf8(m.records[i]).split('\t');
        if (p.size() == 2 && p[0] == "D") r.texts << p[1];
        else if (p.size() == 5 && p[0] == "L") r.lines.push_back({p[1], p[2], p[3], double(p[4].toLongLong()) / 100.0});
        else return false;
    }
    return true;
}

QString monthText(const rt::PackedDate& date)
{
    return QStringLiteral("%1/%2").arg(date.month(), 2, 10, QChar('0')).arg(date.year() + 1900);
}

// The line the note names as being posted stands in the month: an entry of booking code
// 8 on the date with its text and amount.
bool lineStands(int mdt, const rt::PackedDate& date, const AbrPost::Line& l)
{
    const int jahr = date.year(), per = date.month();
    bool stands = false;
    if (FIBU_F::JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0) == 1
        && FIBU_F::JrnFile(QStringLiteral("get"), mdt, jahr, per, 0) == 1) {
        for (const FIBU_F::JrnRecord& e : FIBU_F::JrnEntries(FIBU_F::JrnHead.Anz))
            stands = stands
                     || (e.BuchCode == BuchCode && e.Datum == date && QV_STD::RTrim(e.Text.str()) == cut40(l.text)
                         && qRound64(std::fabs(e.Betrag) * 100) == qRound64(std::fabs(l.amount) * 100));
    }
    FIBU_F::JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    return stands;
}

// Carries the booking on from the step the note records (step, n). 1 done; 0 a line was
// refused by the journal (named in why; the lines before it are posted, the note goes);
// -1 the earlier lines could not be deleted (why says so; the note stays, nothing new is
// posted). posted counts the lines this call posted.
int rePost(int mdt, const RePosting& r, RBX_F::BookingMark& mark, int step, int n, int& posted, QString& why)
{
    posted = 0;
    if (step < UbStepDeleted) {
        const int deleted = FIBU_U::JrnDelFound(mdt, r.date, [&] { return linesOf(mdt, r.date, r.texts); });
        if (deleted < 0) {
            why = RbLists::JournalNotDeleted(mdt, r.date, deleted);
            return -1;
        }
        mark.finished(0, UbStepDeleted);
        step = UbStepDeleted;
        n = 0;
    }
    // The line in doubt: posted when the journal holds it.
    int first = n + 1;
    if (step == UbStepPosting && n >= 1 && n <= int(r.lines.size()) && !lineStands(mdt, r.date, r.lines[std::size_t(n - 1)]))
        first = n;
    if (first > int(r.lines.size())) return 1;
    FIBU_U::PostRun run(mdt, r.date.year());
    for (int i = first; i <= int(r.lines.size()); ++i) {
        const AbrPost::Line& l = r.lines[std::size_t(i - 1)];
        mark.finished(i, UbStepPosting);
        if (postLine(mdt, r.date, l.text, l.per, l.an, l.amount, 0, 0) != 1) {
            why = QStringLiteral("Die Buchung \"%1\" wurde vom Journal abgewiesen.\r\n"
                                 "Die Buchungen davor sind gebucht, die folgenden nicht.")
                      .arg(cut40(l.text));
            return 0;
        }
        ++posted;
        mark.finished(i, UbStepPosted);
    }
    return 1;
}

} // namespace

namespace RBX_F {

QString RePostingWhat(const BookingMarkData& m)
{
    RePosting r;
    if (!fromNote(m, r)) return QStringLiteral("Eine unterbrochene Soll/Ist-Umbuchung (%1)").arg(m.group);
    return QStringLiteral("Die unterbrochene Soll/Ist-Umbuchung %1 (%2)").arg(monthText(r.date), m.group);
}

int RepairRePostingMark(const BookingMarkData& m, BookingMark* progress)
{
    RePosting r;
    if (!fromNote(m, r)) return 0;
    int posted = 0;
    QString why;
    const int done = rePost(m.mdt, r, *progress, m.step, m.n, posted, why);
    const QString what = RePostingWhat(m);
    if (done < 0) {
        RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: ") + why
                   + QStringLiteral(". Sie bleibt vermerkt und wird bei der nächsten Arbeit mit der Buchhaltung fortgesetzt."));
        return RepairLater;
    }
    QString text = what + (done == 1 ? QStringLiteral(" wurde abgeschlossen") : QStringLiteral(" wurde fortgesetzt"));
    if (m.step < UbStepDeleted) text += QStringLiteral(": die früheren Umbuchungen des Monats wurden gelöscht");
    text += QStringLiteral("; von ihren %1 Buchungen wurden jetzt %2 gebucht, die übrigen standen schon im Journal.")
                .arg(r.lines.size())
                .arg(posted);
    if (done == 0) text += QStringLiteral("\r\n") + why;
    RepairTell(text);
    return 1;
}

} // namespace RBX_F

QString AbrPost::Gruppe() const
{
    return RBX_F::BookGroup(AdrTyp.isEmpty() ? RBX_F::RbHead.Gruppe.str() : AdrTyp);
}

// ---- message table ---------------------------------------------------------------------------

void AbrPost::MsgShow(int code)
{
    static const struct { int code; const char* text; bool question; } table[] = {
        {3, "Es sind keine Daten vorhanden!", false},
        {10, "Eine Abrechnung ist nur innerhalb eines Jahres möglich.", false},
        {11, "Eine Abrechnung ist nur bis 10 Jahre rückwärts möglich.", false},
        {13, "Der Abrechnungsbereich ist zu groß!", false},
        {21, "Buchungen sind nur bei einer Monatsabrechnung erlaubt!", false},
        {22, "Buchung Monatsabrechnung?", true},
    };
    for (const auto& m : table) {
        if (m.code != code) continue;
        const int style = m.question ? rt::YesNo | rt::Question | rt::DefaultButton2 : rt::OkOnly | rt::Exclamation;
        switch (rt::MsgBox(QString::fromUtf8(m.text), style, Title)) {
        case rt::Answer::Yes: RetKey = QStringLiteral("J"); break;
        case rt::Answer::No: RetKey = QStringLiteral("N"); break;
        case rt::Answer::Cancel: RetKey = ChrEsc; break;
        default: RetKey = ChrCr; break;
        }
        return;
    }
}

// ---- lines -----------------------------------------------------------------------------------

QString AbrPost::grossText(int g, double diff) const
{
    const QString key = GrpKnn[std::size_t(g)].Kenner.str().trimmed();
    if (Gruppe() == "MTR")
        return (diff >= 0 ? QStringLiteral("*Mietausfall ") : QStringLiteral("*Mieterlös (Ist) ")) + AbrTitel + ' ' + key;
    return (diff >= 0 ? QStringLiteral("*Umsatzausfall ") : QStringLiteral("*Umsatzerlös (Ist) ")) + AbrTitelKurz + ' '
           + key;
}

QString AbrPost::clearingKey() const
{
    if (Gruppe() == "MTR") return QStringLiteral("VRRM");
    QString per, an;
    return FBKNN_F::KnnFind(KnnAnz, KnnTab, QStringLiteral("UASF"), per, an) > 0 ? QStringLiteral("UASF")
                                                                                 : QStringLiteral("VRRD");
}

QString AbrPost::vatKey(const QString& g) const
{
    QString u = QStringLiteral("UST");
    if (Gruppe() != "MTR" || g.size() <= 3) return u;
    const QChar fourth = g.at(3);
    const struct { QStringList parts; const char* prefix; } rules[] = {
        {{"BKV", "HKV", "MTE"}, "UST"},
        {{"BKA"}, "USB"},
        {{"HKA"}, "USH"},
    };
    for (const auto& r : rules) {
        bool hit = false;
        for (const QString& p : r.parts) hit = hit || g.contains(p);
        if (!hit) continue;
        const QString candidate = QString::fromLatin1(r.prefix) + fourth;
        QString per, an;
        u = FBKNN_F::KnnFind(KnnAnz, KnnTab, candidate, per, an) > 0 ? candidate : QStringLiteral("UST");
    }
    return u;
}

std::vector<AbrPost::Line> AbrPost::AbrLines(int BuModus) const
{
    std::vector<Line> lines;
    auto account = [this](const QString& key, bool debit) {
        QString per, an;
        FBKNN_F::KnnFind(KnnAnz, KnnTab, key, per, an);
        return debit ? per : an;
    };
    auto add = [&lines](const QString& text, const QString& per, const QString& an, double amount) {
        if (QV_STD::AmtRound(amount) != 0) lines.push_back({text, per, an, amount});
    };
    if (BuModus == 1) {
        const QString ust = account(QStringLiteral("UST"), true);
        add(QStringLiteral(">UStC.,*Nachlaß ") + AbrTitel, ust, account(QStringLiteral("SKT"), true), SktSum.Ust);
        add(QStringLiteral(">UStC.,*AoA ") + AbrTitel, ust, account(QStringLiteral("AOA"), true), AoaSum.Ust);
        add(QStringLiteral(">UStC.,*AoE ") + AbrTitel, account(QStringLiteral("AOE"), true), ust, -AoeSum.Ust);
    } else if (BuModus == 3 && isRePostingGroup(Gruppe())) {
        const QString clearing = account(clearingKey(), true);
        for (int g = 1; g <= GrpAnz; ++g) {
            const QString key = GrpKnn[std::size_t(g)].Kenner.str().trimmed();
            const AbrWert& d = UmsDiff[std::size_t(g)];
            const QString text = grossText(g, d.Brutto);
            add(text, account(key, false), clearing, d.Brutto);
            add(QStringLiteral("*>UstC/") + text, account(vatKey(key), true), account(key, false), d.Ust);
        }
    }
    return lines;
}

QStringList AbrPost::UmbuchungTexte() const
{
    QStringList texts;
    for (int g = 1; g <= GrpAnz; ++g)
        for (double sign : {1.0, -1.0}) {
            const QString text = grossText(g, sign);
            texts << cut40(text) << cut40(QStringLiteral("*>UstC/") + text);
        }
    return texts;
}

// ---- posting ---------------------------------------------------------------------------------

int AbrPost::AbrBuchBel(int MdtNr, const rt::PackedDate& BuDtm, const QString& BuText, const QString& KtoPer,
                        const QString& KtoAn, double BuBtg, int KdIdx)
{
    qint16 utyp = 0, uidx = 0;
    if (KdIdx > 0) {
        static const struct { const char* group; char letter; } letters[] = {
            {"EGT", 'E'}, {"MTR", 'M'}, {"DBT", 'D'}, {"VSA", 'V'}, {"KRD", 'K'},
        };
        char letter = 'A';
        for (const auto& l : letters)
            if (Gruppe() == QLatin1String(l.group)) letter = l.letter;
        utyp = qint16(letter);
        uidx = qint16(KdIdx);
    }
    return postLine(MdtNr, BuDtm, BuText, KtoPer, KtoAn, BuBtg, utyp, uidx);
}

// The Fibu lock of the settlement year. The lock is one per copy: while a window of this
// copy books under it, taking and releasing it here would take it from that window, so
// the settlement refuses instead. taken tells whether this call took it.
bool AbrPost::lockFibu(bool& taken)
{
    taken = false;
    if (FIBU_F::LockHeldByWindow()) {
        rt::MsgBox(QStringLiteral("Buchhaltung wird bearbeitet!"), rt::OkOnly | rt::Exclamation, Title);
        return false;
    }
    if (FIBU_F::FibuLock(1, MDT_F::MdtNr, AbrJahr) == 0) return false;
    taken = true;
    return true;
}

void AbrPost::releaseFibu(bool taken)
{
    if (taken) FIBU_F::FibuLock(0, MDT_F::MdtNr, AbrJahr);
}

// Every line of a run before the first is written: both accounts in the chart and
// different, and room for all of them in the month. A failing line is named and nothing
// is posted.
bool AbrPost::checkLines(const std::vector<Line>& lines, int freed)
{
    const int mdt = MDT_F::MdtNr;
    QString fault;
    for (const Line& l : lines) {
        const QString name = QStringLiteral("Buchung \"%1\"").arg(cut40(l.text));
        if (l.per.isEmpty() || l.an.isEmpty()) {
            fault = name + QStringLiteral(": kein Konto zum Kenner.");
            break;
        }
        QString per = l.per, an = l.an;
        int perKey = 0, anKey = 0;
        if (FIBU_U::KtoCheck(mdt, AbrBis.year(), per, an, perKey, anKey) != 3) {
            fault = name + QStringLiteral(": Konto nicht im Kontenplan.");
            break;
        }
        if (perKey == anKey) {
            fault = name + QStringLiteral(": Soll- und Habenkonto sind gleich.");
            break;
        }
    }
    if (fault.isEmpty()) {
        int count = 0;
        const int per = AbrBis.month();
        // A month not yet written opens as new (0) and is closed like any other.
        if (FIBU_F::JrnFile(QStringLiteral("ot"), mdt, AbrBis.year(), per, 0) == 1
            && FIBU_F::JrnFile(QStringLiteral("get"), mdt, AbrBis.year(), per, 0) == 1)
            count = FIBU_F::JrnHead.Anz - freed;
        FIBU_F::JrnFile(QStringLiteral("ct"), mdt, AbrBis.year(), per, 0);
        if (count + int(lines.size()) > JrnMax)
            fault = QStringLiteral("Im Journal %1 %2 sind %3 von %4 Buchungen belegt, die Abrechnung braucht %5 weitere.")
                        .arg(QV_STD::MonthName(per))
                        .arg(1900 + AbrBis.year())
                        .arg(count)
                        .arg(JrnMax)
                        .arg(lines.size());
    }
    if (fault.isEmpty()) return true;
    rt::MsgBox(fault + QStringLiteral("\r\nEs wurde nichts gebucht."), rt::OkOnly | rt::Exclamation, Title);
    return false;
}

int AbrPost::BookAbrechnung(int BuModus)
{
    if (BuModus != 1 && BuModus != 3) return 0;
    // Nothing is posted from books that did not read.
    if (!AbrUnread.isEmpty()) {
        TellUnread(QStringLiteral("Es wurde nichts gebucht."));
        return 0;
    }
    const std::vector<Line> lines = AbrLines(BuModus);
    bool taken = false;
    if (!lockFibu(taken)) return 0;
    if (!lines.empty() && checkLines(lines)) {
        FIBU_U::PostRun run(MDT_F::MdtNr, AbrJahr);
        for (const Line& l : lines) {
            if (AbrBuchBel(MDT_F::MdtNr, AbrBis, l.text, l.per, l.an, l.amount, 0) == 1) continue;
            rt::MsgBox(QStringLiteral("Die Buchung \"%1\" wurde vom Journal abgewiesen.\r\n"
                                      "Die Buchungen davor sind gebucht, die folgenden nicht.")
                           .arg(cut40(l.text)),
                       rt::OkOnly | rt::Critical, Title);
            break;
        }
    }
    releaseFibu(taken);
    return 0;
}

bool AbrPost::earlierMayGo() const
{
    return AutoIstFlag == -1
           || rt::MsgBox(QStringLiteral("Es liegen bereits Umbuchungen vor. Sollen diese jetzt gelöscht werden?"),
                         rt::YesNo | rt::Question, TitleUmb)
                  == rt::Answer::Yes;
}

int AbrPost::DelUmbuchung()
{
    const int mdt = MDT_F::MdtNr;
    const QStringList texts = UmbuchungTexte();
    // Positions of the earlier re-posting lines of the month; other lines with booking
    // code 8 (month-end entries, the VAT corrections) are none of its business.
    auto earlier = [&] { return linesOf(mdt, AbrBis, texts); };
    if (earlier().empty()) return 1;
    if (!earlierMayGo()) return 0;
    bool taken = false;
    if (!lockFibu(taken)) return 0;
    // Found again under the year's posting mark and deleted under the same mark: a move
    // of entries another copy left in the year is finished before the places are read,
    // and no other delete shifts them in between.
    const int deleted = FIBU_U::JrnDelFound(mdt, AbrBis, earlier);
    releaseFibu(taken);
    return deleted >= 0 ? 1 : 0;
}

void AbrPost::BookUmbuchung()
{
    if (!isRePostingGroup(Gruppe())) return;
    // Nothing is posted from books that did not read.
    if (!AbrUnread.isEmpty()) {
        TellUnread(QStringLiteral("Es wurde nichts gebucht."));
        return;
    }
    if (AbrArt != "MONATSABRECHNUNG") {
        MsgShow(21);
        return;
    }
    if (AutoIstFlag != -1
        && rt::MsgBox(QStringLiteral("Buchung SOLL/IST-Umbuchungen?"), rt::YesNo | rt::Question | rt::DefaultButton2,
                      Title)
               != rt::Answer::Yes)
        return;
    AbrStatus(QStringLiteral("Buchung.."));
    rt::HourGlass wait;
    const int mdt = MDT_F::MdtNr;
    RePosting r;
    r.date = AbrBis;
    r.texts = UmbuchungTexte();
    r.lines = AbrLines(3);
    auto refused = [] {
        rt::MsgBox(QStringLiteral("Es wurden bereits Umbuchungen vorgenommen!\r\n"
                                  "Für die erneute Durchführung müssen diese zuvor gelöscht werden."),
                   rt::OkOnly | rt::Critical, TitleUmb);
    };
    const bool earlier = !linesOf(mdt, AbrBis, r.texts).empty();
    if (earlier && !earlierMayGo()) return refused();
    bool taken = false;
    if (!lockFibu(taken)) {
        if (earlier) refused();
        return;
    }
    // Under the lock the earlier lines are counted again; the new lines are checked with
    // the room those leave, before anything is deleted.
    const int freed = int(linesOf(mdt, AbrBis, r.texts).size());
    if ((freed > 0 || !r.lines.empty()) && (r.lines.empty() || checkLines(r.lines, freed))) {
        const QString g = Gruppe();
        RBX_F::BookingMark mark(g, mdt, AbrBis.year(), QStringLiteral("UB"), noteRecords(r));
        int posted = 0;
        QString why;
        const int done = mark.ok() ? rePost(mdt, r, mark, UbStepBegun, 0, posted, why) : -1;
        if (done < 0) {
            // The note stays: the next open finishes what this run could not.
            if (mark.ok()) mark.keep();
            rt::MsgBox(mark.ok() ? QStringLiteral("Die Umbuchungen %1 wurden noch nicht gebucht: ").arg(monthText(AbrBis)) + why
                                       + QStringLiteral(". Sie bleiben vermerkt und werden bei der nächsten Arbeit mit der "
                                                        "Buchhaltung gebucht.")
                                 : QStringLiteral("Die Umbuchungen %1 wurden nicht gebucht: der Vermerk der Buchung konnte "
                                                  "nicht angelegt werden. Es wurde nichts geändert.")
                                       .arg(monthText(AbrBis)),
                       rt::OkOnly | rt::Critical, Title);
        } else if (done == 0) {
            rt::MsgBox(why, rt::OkOnly | rt::Critical, Title);
        }
    }
    releaseFibu(taken);
}

// ---- settings file ---------------------------------------------------------------------------

QString AbrPost::CfgPath() const { return MDT_F::MdtDir(MDT_F::MdtNr) + Gruppe() + QStringLiteral("ABR.CFG"); }

int AbrPost::CfgData(const QString& command)
{
    if (command == "init") {
        const QString g = Gruppe();
        ADR_F::AdrHead.Grp = g;
        RBX_F::RbHead.Gruppe = g;
        RBX_F::ZbHead.Gruppe = g;
        RBX_F::RbHead.Jahr = qint16(MDT_F::Mdt.AktJahr);
        IstOption = 0;
        return 1;
    }
    if (command == "load") {
        // A Cancel in the open's Retry/Cancel box ends the attempt: the option stays.
        const int f = QV_STD::FileOpen(QStringLiteral("bs"), CfgPath());
        if (f == 0) return 0;
        const QByteArray b = QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f));
        QV_STD::FileClose(f);
        if (b.size() < 6) return CfgData(QStringLiteral("init"));
        // Only -1 switches the option on.
        const qint16 v = qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(b.constData() + 4));
        IstOption = v == -1 ? -1 : 0;
        return 1;
    }
    if (command == "save") {
        const int f = QV_STD::FileOpen(QStringLiteral("bs"), CfgPath());
        if (f == 0) return 0;
        QByteArray b("JX");
        b.resize(6);
        qToLittleEndian<qint16>(qint16(CfgVersion), reinterpret_cast<uchar*>(b.data() + 2));
        qToLittleEndian<qint16>(qint16(IstOption == -1 ? -1 : 0), reinterpret_cast<uchar*>(b.data() + 4));
        QV_STD::FilePutBytes(f, 1, b);
        QV_STD::FileClose(f);
        return 1;
    }
    return 0;
}
