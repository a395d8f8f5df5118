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

#include <QtEndian>

namespace {

const QString Title = QStringLiteral("Periodenabrechnung");
const QString TitleUmb = QStringLiteral("Umbuchungen Soll/Ist");
constexpr int JrnMax = 90;        // entries a month journal holds
constexpr int BuchCode = 8;       // marks a settlement line
constexpr int CfgVersion = 10006;

QString cut40(const QString& text) { return QV_STD::RTrim(text.left(40)); }

bool isRePostingGroup(const QString& g) { return g == "DBT" || g == "MTR" || g == "VSA"; }

} // namespace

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
    if (BuBtg == 0) return 0;
    QString per = KtoPer, an = KtoAn;
    int perKey = 0, anKey = 0;
    if (FIBU_U::KtoCheck(MdtNr, BuDtm.year(), per, an, perKey, anKey) != 3) return 0;
    FIBU_F::JrnRecord& j = FIBU_F::Jrn;
    j = FIBU_F::JrnRecord();
    j.Datum = BuDtm;
    j.Text = BuText;
    j.Betrag = BuBtg;
    j.Per = qint16(perKey);
    j.An = qint16(anKey);
    j.BuchCode = BuchCode;
    if (KdIdx > 0) {
        static const struct { const char* group; char letter; } letters[] = {
            {"EGT", 'E'}, {"MTR", 'M'}, {"DBT", 'D'}, {"VSA", 'V'}, {"KRD", 'K'},
        };
        char letter = 'A';
        for (const auto& l : letters)
            if (Gruppe() == QLatin1String(l.group)) letter = l.letter;
        j.UTyp = qint16(letter);
        j.UIdx = qint16(KdIdx);
    }
    return FIBU_U::JrnPostRec(MdtNr);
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
bool AbrPost::checkLines(const std::vector<Line>& lines)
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
            count = FIBU_F::JrnHead.Anz;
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

int AbrPost::DelUmbuchung()
{
    const int mdt = MDT_F::MdtNr, jahr = AbrBis.year(), per = AbrBis.month();
    const QStringList texts = UmbuchungTexte();
    // Positions of the earlier re-posting lines of the month; other lines with booking
    // code 8 (month-end entries, the VAT corrections) are none of its business.
    auto earlier = [&] {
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
    };
    if (earlier().empty()) return 1;
    if (AutoIstFlag != -1
        && rt::MsgBox(QStringLiteral("Es liegen bereits Umbuchungen vor. Sollen diese jetzt gelöscht werden?"),
                      rt::YesNo | rt::Question, TitleUmb)
               != rt::Answer::Yes)
        return 0;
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
    if (DelUmbuchung() <= 0) {
        rt::MsgBox(QStringLiteral("Es wurden bereits Umbuchungen vorgenommen!\r\n"
                                  "Für die erneute Durchführung müssen diese zuvor gelöscht werden."),
                   rt::OkOnly | rt::Critical, TitleUmb);
        return;
    }
    BookAbrechnung(3);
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
