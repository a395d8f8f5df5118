// The owner's monthly house-money receipt prepared in the receipt buffer: subject by
// the receipt number's letter, amounts by the unit's values and the factor, the unit as
// addressee without an owner, nothing written.
#include "RbxPostingSupport.h"

#include "EGT_U.h"
#include "OBJ_F.h"

#include <QDirIterator>

using namespace rbxtest;
using RBX_F::Rb;

namespace {

// The year counts from 1900: 107 is 2007, which the subjects below expect as "MÄR 2007".
const rt::PackedDate March2007(107, 3, 1);

struct EgtDir : PostDir {
    int owner = 0;
    // The stray blanks after the last name and before the first name are deliberate: the receipt
    // has to show "Brenner Eva" with a single blank.
    EgtDir() { owner = address("EGT", "E001003", "Brenner  ", "  Eva"); }
    // Every file below the data directory with its contents.
    std::map<QString, QByteArray> files() const
    {
        // Keyed by path, so comparing two maps catches a file added, removed or changed, whatever
        // order the iterator visits them in.
        std::map<QString, QByteArray> m;
        QDirIterator it(dir.data(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            m[f] = readAll(f);
        }
        return m;
    }
};

// Clears all of ObjVal first, so that no value from an earlier case or test leaks into the sums.
// With factor 1 the three values come back as GrpBtg[0], GrpBtg[1] and GrpBtg[2].
void unitValues(double d12, double d13, double d14)
{
    OBJ_F::ObjVal = {};
    OBJ_F::ObjVal.Wert[0][12] = d12;
    OBJ_F::ObjVal.Wert[0][13] = d13;
    OBJ_F::ObjVal.Wert[0][14] = d14;
}

} // namespace

TEST(EgtBelegInit, SubjectByTheReceiptNumber)
{
    EgtDir d;
    unitValues(200, 20, 30);
    // The letter counts in either case (g0703012), an unknown letter falls back to "Sonstiger
    // Beleg", a subject of blanks counts as none, and a given subject wins over the letter.
    struct Case { const char* nr; const char* given; const char* subject; } cases[] = {
        {"W0703012", "", "Wohngeld MÄR 2007"},
        {"g0703012", "  ", "Guthaben MÄR 2007"},
        {"F0703012", "", "Forderung MÄR 2007"},
        {"X0703012", "", "Sonstiger Beleg MÄR 2007"},
        {"W0703012", "Sonderumlage Dach", "Sonderumlage Dach"},
    };
    for (const Case& c : cases) {
        // A fresh variable for each row, because the call fills it in: a subject left from the row
        // before would be kept as a given one.
        QString subject = QString::fromUtf8(c.given);
        EGT_U::EgtBelegInit(1, 12, d.owner, March2007, c.nr, subject, 1.0, 0);
        EXPECT_EQ(subject, QString::fromUtf8(c.subject)) << c.nr;
        EXPECT_EQ(Rb.Betreff.str().trimmed(), QString::fromUtf8(c.subject)) << c.nr;
        EXPECT_EQ(Rb.BelNr.str().trimmed(), c.nr);
    }
}

TEST(EgtBelegInit, AmountsAndShares)
{
    EgtDir d;
    // Halves round up to the cent. In the second row 20.01 x 0.5 = 10.005 gives 10.01, and the
    // total 250.01 x 0.5 = 125.005 gives 125.01, which is again 100.00 + 10.01 + 15.00.
    struct Case { double d12, d13, d14, factor, netto, s0, s1, s2; } cases[] = {
        {200.00, 20.00, 30.00, 1.0, 250.00, 200.00, 20.00, 30.00},
        {200.00, 20.01, 30.00, 0.5, 125.01, 100.00, 10.01, 15.00},
        {100.01, 0.03, 0.01, 1.0 / 3, 33.35, 33.34, 0.01, 0.00},
        {0, 0, 0, 1.0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        unitValues(c.d12, c.d13, c.d14);
        QString subject;
        EGT_U::EgtBelegInit(1, 3, d.owner, March2007, "W0703003", subject, c.factor, 0);
        EXPECT_DOUBLE_EQ(Rb.Netto, c.netto) << c.d13 << " x " << c.factor;
        EXPECT_DOUBLE_EQ(Rb.Brutto, c.netto);
        EXPECT_EQ(Rb.USt, 0);
        EXPECT_DOUBLE_EQ(Rb.GrpBtg[1], c.s1);
        EXPECT_DOUBLE_EQ(Rb.GrpBtg[2], c.s2);
        EXPECT_NEAR(Rb.GrpBtg[0], c.s0, 1e-9);
        EXPECT_EQ(Rb.GrpBtg[15], 0);
        double sum = 0;
        // Runs over the whole array, so an amount landing in a group not checked above would also
        // upset the sum.
        for (double s : Rb.GrpBtg) sum += s;
        EXPECT_NEAR(sum, Rb.Brutto, 1e-9) << "the shares add up to the gross";
    }
}

TEST(EgtBelegInit, OwnerFieldsAndNothingWritten)
{
    EgtDir d;
    unitValues(200, 20, 30);
    // Taken after the fixture has stored the owner's address, so that any difference later comes
    // from the call alone.
    const auto before = d.files();
    QString subject;
    EGT_U::EgtBelegInit(1, 3, d.owner, March2007, "W0703003", subject, 1.0, 2);
    EXPECT_EQ(Rb.AdrIdx, d.owner);
    EXPECT_EQ(Rb.AdrCode.str().trimmed(), "E001003");
    EXPECT_EQ(Rb.Name.str().trimmed(), "Brenner Eva") << "name before the first name";
    EXPECT_EQ(Rb.BelDatum, March2007);
    EXPECT_EQ(Rb.BelTyp, 80);
    EXPECT_EQ(Rb.WhgNr, 3);
    EXPECT_EQ(Rb.UStKey, 2);
    EXPECT_EQ(Rb.ProvCode.str().trimmed(), "");
    EXPECT_EQ(Rb.Status, 0);
    EXPECT_EQ(Rb.Bezahlt, 0);
    // Compares with the address buffer, so the call must leave the owner's record loaded there.
    EXPECT_EQ(Rb.UmsCode.str(), ADR_F::Adr.Kenner.str());
    EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "EGT");
    EXPECT_EQ(RBX_F::RbHead.Gruppe.str(), "EGT");
    EXPECT_EQ(d.files(), before) << "nothing written to disk";
}

TEST(EgtBelegInit, UnitWithoutOwnerIsItsOwnAddressee)
{
    EgtDir d;
    unitValues(100, 0, 0);
    QString subject;
    // Owner 0 means none, although the fixture's address exists in the directory and must not be
    // picked up. The unit number 12 is padded to three digits in the name.
    EGT_U::EgtBelegInit(1, 12, 0, March2007, "W0703012", subject, 1.0, 0);
    EXPECT_EQ(Rb.AdrIdx, 0);
    EXPECT_EQ(Rb.AdrCode.str().trimmed(), "WHN");
    EXPECT_EQ(Rb.Name.str().trimmed(), "Wohnung 012");
    EXPECT_EQ(Rb.UmsCode.str().trimmed(), "WGS");
    EXPECT_DOUBLE_EQ(Rb.Brutto, 100.0);
}
