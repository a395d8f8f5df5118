// The receivables parameters: defaults, the settings file <grp>OFP.CFG and the four
// values mirrored into the header of the group's address book.
#include "ADRFRD_data.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Codec.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OfpShared.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QtEndian>

#include <algorithm>

namespace ADRFRD_F {

namespace {

// Reads the fields of the settings file one by one; a field that the file does not
// hold whole ends the reading, and so does a text whose count is negative or runs past
// the end: every field after it keeps its value.
class FieldReader {
public:
    explicit FieldReader(QByteArray bytes) : b_(std::move(bytes)) {}
    bool ok() const { return ok_; }
    // Two bytes, little-endian and signed, so -32768 to 32767. take() has already moved the
    // position, hence the step back by 2; v is touched only when both bytes were there.
    bool integer(int& v)
    {
        if (!take(2)) return false;
        v = qFromLittleEndian<qint16>(b_.constData() + pos_ - 2);
        return true;
    }
    bool number(double& v)
    {
        if (!take(8)) return false;
        v = qFromLittleEndian<double>(b_.constData() + pos_ - 8);
        return true;
    }
    // A text is a two-byte count followed by that many bytes in code page 1252: "DBT" takes five
    // bytes, 3 and 0 and then the letters. Count and body are both checked before the position
    // moves.
    bool text(QString& v)
    {
        if (!ok_ || b_.size() - pos_ < 2) return stop();
        const int n = qFromLittleEndian<qint16>(b_.constData() + pos_);
        if (n < 0 || pos_ + 2 + n > b_.size()) return stop();
        pos_ += 2;
        v = rt::fromCp1252(b_.constData() + pos_, n);
        pos_ += n;
        return true;
    }
    bool raw(int len)
    {
        return take(len);
    }

private:
    // Once one read has failed, ok_ stays false and each later read fails too, so no field is
    // taken from a shifted position.
    bool take(int len)
    {
        if (!ok_ || b_.size() - pos_ < len) return stop();
        pos_ += len;
        return true;
    }
    bool stop()
    {
        ok_ = false;
        return false;
    }
    QByteArray b_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// The counterpart of FieldReader with the same byte layout. Integers are stored in 16 bits, so
// values must lie within -32768 to 32767.
class FieldWriter {
public:
    void integer(int v)
    {
        char c[2];
        qToLittleEndian<qint16>(qint16(v), c);
        b.append(c, 2);
    }
    void number(double v)
    {
        char c[8];
        qToLittleEndian<double>(v, c);
        b.append(c, 8);
    }
    void text(const QString& v)
    {
        // 32767 is the largest count a signed 16-bit field can hold; a longer text would read back
        // with a negative count and end the reading there.
        const QByteArray t = rt::toCp1252(v).left(32767);
        integer(int(t.size()));
        b.append(t);
    }
    QByteArray b;
};

// A blank group counts as "DBT", so the settings file and the address book are chosen by the same
// rule.
QString groupOf(const FrdData& d)
{
    const QString g = d.AdrTyp.trimmed();
    return g.isEmpty() ? QStringLiteral("DBT") : g;
}

// Sets the defaults that remain in force for whatever a later load does not find. It also resets
// the shared OfpShared::OfpWichtung, which is not part of d.
void init(FrdData& d)
{
    d.MahnGeb = {};
    d.MahnText = {};
    d.OfpAnzahl = 0;
    d.OfpDatum = InitialKeyDate(Heute, MDT_F::Mdt.BuchJahr, MDT_F::Mdt.BuchMonat);
    d.DocuPfad = QV_FIL::PathSlash(QV_FIL::PathSlash(QV_Sys::DataPath) + "DOCU");

    const QString g = groupOf(d);
    QString stem = QStringLiteral("MAHNUNG");
    QString tail;
    // Level 2 uses "MAHN2MTR.rtf" for group MTR, but "MAHNUNG2.rtf" for groups other than MTR and
    // EGT.
    if (g == "MTR" || g == "EGT") {
        stem = QStringLiteral("MAHN");
        tail = g;
    }
    for (int i = 1; i <= 3; ++i) {
        d.MahnText[i] = stem + QString::number(i) + tail + ".rtf";
        QV_STD::TemplateEnsure(d.DocuPfad, d.MahnText[i]);
    }
    d.PrnCopies = 0;
    d.LsForm = QStringLiteral("LSSW220S.rtf");
    d.UeForm = QStringLiteral("UESW220S.rtf");
    d.SammlerForm = QStringLiteral("SMSW220S.rtf");
    for (const QString& f : {d.LsForm, d.UeForm, d.SammlerForm}) QV_STD::TemplateEnsure(d.DocuPfad, f);

    d.SammlerB = 0;
    d.ClgFlag = 0;
    d.AbsIdx = 0;
    d.AbsKenn.clear();
    d.ZIEL = 30;
    d.TrmModus = -1;

    // Refreshes the currency mode.
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
    QVWSW::CfgParm("get", i1, i2, i3, i4, month, year);
    QVWSW::CfgUst("get");

    d.AuswOption = 0;
    d.ListModus = 0;
    d.ImportPfad = QV_Sys::DataPath;
    d.ImportDatei = QStringLiteral("Import.csv");
    OfpShared::OfpWichtung = OfpShared::OfpWichtungDefault;
    d.BankCode = QStringLiteral("BANK");
}

// Fields 3.. of the file in their order, each gated by the least version that holds it.
int readFields(FrdData& d, const QByteArray& bytes)
{
    FieldReader r(bytes);
    int version = 0;
    // Skips the two leading bytes and reads the version. With fewer than four bytes the version
    // stays 0, and load then leaves the address book header aside.
    if (!r.raw(2) || !r.integer(version)) return version;
    if (version < 9812) return version;
    for (int i = 1; i <= 3; ++i)
        if (!r.number(d.MahnGeb[i])) return version;
    for (int i = 1; i <= 3; ++i)
        if (!r.text(d.MahnText[i])) return version;
    if (!r.integer(d.ZIEL)) return version;
    QString ltz;
    if (!r.text(ltz)) return version;
    d.LtzBearbeitung = QV_STD::PackedToTextLong(ltz);
    if (!r.integer(d.PrnCopies) || !r.text(d.DocuPfad)) return version;
    // An older file ends here in good order: one of version 10306 still gives TrmModus, but
    // AuswOption and what follows keep their defaults.
    if (version < 10102) return version;
    if (!r.text(d.LsForm) || !r.text(d.SammlerForm) || !r.integer(d.SammlerB) || !r.integer(d.ClgFlag)
        || !r.integer(d.AbsIdx) || !r.text(d.AbsKenn))
        return version;
    if (version < 10306) return version;
    if (!r.integer(d.TrmModus)) return version;
    if (version < 10401) return version;
    if (!r.integer(d.AuswOption)) return version;
    if (version < 10404) return version;
    if (!r.integer(d.ListModus) || !r.text(d.ImportPfad) || !r.integer(OfpShared::OfpWichtung)) return version;
    if (version < 10708) return version;
    if (!r.text(d.ImportDatei)) return version;
    if (version < 10711) return version;
    if (!r.text(d.BankCode)) return version;
    if (version < 10809) return version;
    if (!r.integer(d.zvFbVwzOrg)) return version;
    // The last field, so its result needs no test; a file that ends before it leaves UeForm at its
    // default.
    r.text(d.UeForm);
    return version;
}

void load(FrdData& d)
{
    const int nr = QV_STD::FileOpen(QStringLiteral("bs"), CfgPath(groupOf(d)));
    // Without a file the defaults stand, and neither the address book header nor the sender's
    // record is read.
    if (nr == 0) return;
    const QByteArray bytes = QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr));
    QV_STD::FileClose(nr);
    const int version = readFields(d, bytes);
    // The weighting must be a single digit, 0 to 9; other values fall back to the default.
    if (OfpShared::OfpWichtung < 0 || OfpShared::OfpWichtung > 9) OfpShared::OfpWichtung = OfpShared::OfpWichtungDefault;

    ADR_F::AdrHead.Grp = groupOf(d);
    // For files newer than 10306 the address book header has the last word: its values replace the
    // TrmModus, ClgFlag and ZIEL just read from the file.
    if (version > 10306) {
        if (ADR_F::AdrFile("ot") == 1) {
            if (ADR_F::AdrFile("get", 0) == 1) {
                const qint16 bits = ADR_F::AdrHead.Optionen;
                // Bit 0 is inverted against the field: set means 0, clear means -1. Since save
                // sets it for everything but -1, a TrmModus of 2 comes back as 0 here.
                d.TrmModus = QV_STD::BitTest(bits, 0) ? 0 : -1;
                d.ClgFlag = QV_STD::BitTest(bits, 1) ? 1 : 0;
                d.ZIEL = ADR_F::AdrHead.Ziel;
            }
            ADR_F::AdrFile("ct");
        }
    }
    // An address number beyond the book reads as an empty record.
    d.AbsKenn = QV_STD::StrFormat("zero", 0, ADR_U::AdrName(d.AbsIdx));
    // The copies are emptied first and then filled from the global buffers as the name lookup
    // above left them. Another address read placed in between would give the wrong sender.
    d.AbsAdr = ADR_F::AdrRecord();
    d.AbsAdrVal = ADR_F::AdrValRecord();
    d.AbsAdr.Code = ADR_F::Adr.Code;
    d.AbsAdr.Name = ADR_F::Adr.Name;
    d.AbsAdr.Ort = ADR_F::Adr.Ort;
    d.AbsAdrVal.BankName = ADR_F::AdrVal.BankName;
    d.AbsAdrVal.BankBLZ = ADR_F::AdrVal.BankBLZ;
    d.AbsAdrVal.BankKtoNr = ADR_F::AdrVal.BankKtoNr;
}

// The order must match readFields field by field. A new field belongs at the end, with a higher
// OfpCfgVersion and its own version test in the reader, or older files would be read out of step.
QByteArray fileBytes(const FrdData& d)
{
    FieldWriter w;
    w.b.append("JX", 2);
    w.integer(OfpCfgVersion);
    for (int i = 1; i <= 3; ++i) w.number(d.MahnGeb[i]);
    for (int i = 1; i <= 3; ++i) w.text(d.MahnText[i]);
    w.integer(d.ZIEL);
    w.text(d.LtzBearbeitung);
    w.integer(d.PrnCopies);
    w.text(d.DocuPfad);
    w.text(d.LsForm);
    w.text(d.SammlerForm);
    w.integer(d.SammlerB);
    w.integer(d.ClgFlag);
    w.integer(d.AbsIdx);
    w.text(d.AbsKenn);
    w.integer(d.TrmModus);
    w.integer(d.AuswOption);
    w.integer(d.ListModus);
    w.text(d.ImportPfad);
    w.integer(OfpShared::OfpWichtung);
    w.text(d.ImportDatei);
    w.text(d.BankCode);
    w.integer(d.zvFbVwzOrg);
    w.text(d.UeForm);
    return w.b;
}

// Writes the file first and then mirrors four values into the address book header; if the file
// cannot be opened, the header stays as it was.
void save(FrdData& d)
{
    const int nr = QV_STD::FileOpen(QStringLiteral("bs"), CfgPath(groupOf(d)));
    if (nr == 0) return;
    // Written from the start and never shortened: what an older, longer file held
    // behind the last field stays and is never read.
    QV_STD::FilePutBytes(nr, 1, fileBytes(d));
    QV_STD::FileClose(nr);

    ADR_F::AdrHead.Grp = groupOf(d);
    if (ADR_F::AdrFile("ot") != 1) return;
    // The header is read again under the lock, so the put writes back its current content with
    // only these fields changed.
    if (ADR_F::AdrFile("lock", 0) == 1) {
        if (ADR_F::AdrFile("get", 0) == 1) {
            // Works on a copy of the option bits, so bits other than 0 and 1 are kept.
            qint16 bits = ADR_F::AdrHead.Optionen;
            if (d.TrmModus != -1) QV_STD::BitSet(bits, 0);
            else QV_STD::BitClear(bits, 0);
            if (d.ClgFlag != 0) QV_STD::BitSet(bits, 1);
            else QV_STD::BitClear(bits, 1);
            ADR_F::AdrHead.Optionen = bits;
            ADR_F::AdrHead.Ziel = qint16(d.ZIEL);
            ADR_F::AdrHead.AbsIdx = qint16(d.AbsIdx);
            ADR_F::AdrFile("put", 0);
        }
        // Belongs to the lock and not to the read, so it also runs when the get failed.
        ADR_F::AdrFile("unlock");
    }
    ADR_F::AdrFile("ct");
}

} // namespace

// Group "DBT" gives "DBTOFP.CFG" in the current client's folder.
QString CfgPath(const QString& group)
{
    return MDT_F::MdtDir(MDT_F::MdtNr) + group.trimmed() + "OFP.CFG";
}

// Moves today's date into the booking year. With booking year 124, a date in 125 becomes 31
// December of 124, and a date in 123 with booking month 13 becomes 1 December of 124. A date
// already in the booking year stays.
rt::PackedDate InitialKeyDate(const QString& today, int bookingYear, int bookingMonth)
{
    const rt::PackedDate now = QV_STD::DateToPackedDate(today);
    // Without a booking year there is nothing to move the date into.
    if (bookingYear < 50) return now;
    if (now.year() > bookingYear) return rt::PackedDate(bookingYear, 12, 31);
    if (now.year() < bookingYear) {
        // The booking month follows the journal's period: 0 is the carry-forward, 13
        // the closing; neither is a calendar month.
        const int m = std::clamp(bookingMonth, 1, 12);
        return rt::PackedDate(bookingYear, m, 1);
    }
    return now;
}

// Call "init" before "load", because load overwrites only what it finds. Words other than these
// three do nothing.
void Parms(FrdData& d, const QString& modus)
{
    if (modus == "init") init(d);
    else if (modus == "load") load(d);
    else if (modus == "save") save(d);
}

} // namespace ADRFRD_F
