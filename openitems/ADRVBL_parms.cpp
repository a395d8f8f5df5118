// The payables parameters: defaults, the settings file "KRDOFP.CFG" and the header
// fields of the KRD address book.
#include "ADRVBL_parms.h"

#include "OfpShared.h"

#include "ADR_F.h"
#include "Codec.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const QString Group = QStringLiteral("KRD");

// A discount deduction is a percentage; the address book takes any other value for a
// damaged header.
bool isPercent(double v) { return QV_STD::InRange(v, 0, 100); }

// Reads the fields of the settings file one after the other; every read fails once
// the bytes are used up, and a failed read ends the reading.
class FieldReader {
public:
    explicit FieldReader(const QByteArray& b) : b_(b) {}
    bool int16(int& out)
    {
        if (pos_ + 2 > b_.size()) return false;
        out = qFromLittleEndian<qint16>(b_.constData() + pos_);
        pos_ += 2;
        return true;
    }
    bool dbl(double& out)
    {
        if (pos_ + 8 > b_.size()) return false;
        const quint64 bits = qFromLittleEndian<quint64>(b_.constData() + pos_);
        std::memcpy(&out, &bits, sizeof out);
        pos_ += 8;
        return true;
    }
    bool text(QString& out)
    {
        int count = 0;
        if (!int16(count)) return false;
        // A count that is negative or runs past the end ends the reading.
        if (count < 0 || pos_ + count > b_.size()) {
            pos_ = b_.size();
            return false;
        }
        out = rt::fromCp1252(b_.mid(pos_, count));
        pos_ += count;
        return true;
    }
    bool tag()
    {
        if (pos_ + 2 > b_.size()) return false;
        pos_ += 2;
        return true;
    }
private:
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

class FieldWriter {
public:
    void int16(int v)
    {
        char c[2];
        qToLittleEndian<qint16>(qint16(v), c);
        b.append(c, 2);
    }
    void dbl(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        char c[8];
        qToLittleEndian<quint64>(bits, c);
        b.append(c, 8);
    }
    void text(const QString& s)
    {
        const QByteArray bytes = rt::toCp1252(s).left(std::numeric_limits<qint16>::max());
        int16(int(bytes.size()));
        b.append(bytes);
    }
    QByteArray b;
};

// A fixed three-character text, as the last-run date is held.
QString fixed3(const QString& s) { return s.left(3).leftJustified(3, QChar(' ')); }

} // namespace

PayablesParams::PayablesParams() : LtzZahlung(DtmNull) {}

QString PayablesParams::DefaultKeyDate(const QString& today, int bookYear, int bookMonth)
{
    int y = 0, m = 0, d = 0;
    if (QV_STD::DateParse(today, y, m, d) != 0) return DtmNull;
    if (y > bookYear) {
        y = bookYear;
        m = 12;
        d = 31;
    } else if (y < bookYear) {
        // The opening period counts as January, the closing one as December.
        y = bookYear;
        m = std::clamp(bookMonth, 1, 12);
        d = 1;
    }
    if (y < 0 || y > 255) return DtmNull;
    const QChar c[3] = {QChar(y), QChar(m), QChar(d)};
    return QString(c, 3);
}

QString PayablesParams::CfgPath() { return MDT_F::MdtDir(MDT_F::MdtNr) + Group + "OFP.CFG"; }

void PayablesParams::Parms(const QString& modus)
{
    if (modus == "init") init();
    else if (modus == "load") load();
    else if (modus == "save") save();
}

void PayablesParams::init()
{
    OfpListe.assign(ListMax + 1, 0);
    OfpBeFlags.assign(ListMax + 1, 0);

    Stichtag = DefaultKeyDate(Heute, MDT_F::Mdt.BuchJahr, MDT_F::Mdt.BuchMonat);

    TextFilePath = QV_FIL::PathSlash(QV_Sys::DataPath + "DOCU");
    FormFileName = QStringLiteral("UESW220S.rtf");
    SamlFileName = QStringLiteral("SMSW220S.rtf");
    QV_STD::TemplateEnsure(TextFilePath, FormFileName);
    QV_STD::TemplateEnsure(TextFilePath, SamlFileName);

    ZahlZiel = 14;
    Vorlauf = 0;
    SammlerB = 0;
    SammlerK = 0;
    ClgFlag = 0;
    zvRbTextFlag = 1;
    TrmModus = -1;

    OfpTexte = {QStringLiteral("Rest"), QString(), QStringLiteral("Ü"), QStringLiteral("Z")};

    QVWSW::CfgUst("get");
    int a = 0, b = 0, c = 0, e = 0, month = 0, year = 0;
    QVWSW::CfgParm("get", a, b, c, e, month, year);

    ADR_F::AdrHead.Grp = Group;
    RBX_F::RbHead.Gruppe = Group;
    RBX_F::ZbHead.Gruppe = Group;

    ImpPfad = QV_Sys::DataPath;
    ImpDatei = QStringLiteral("Import.csv");
    OfpShared::OfpWichtung = OfpShared::OfpWichtungDefault;
    ImpBankCode = QStringLiteral("BANK");
}

int PayablesParams::CfgRead(const QByteArray& bytes)
{
    FieldReader r(bytes);
    int version = 0;
    const auto done = [&] { return version; };
    if (!r.tag() || !r.int16(version)) return done();
    if (version > 3 && version < 9201) return done();

    if (!r.text(FormFileName) || !r.text(AbsKenn) || !r.int16(AbsIdx) || !r.int16(Vorlauf)) return done();
    double sktp = 0;
    if (!r.dbl(sktp)) return done();
    // Only a percentage is taken: anything else would reach the address book's header.
    if (isPercent(sktp)) ZaSktp = sktp;
    if (!r.int16(ZahlZiel) || version < 9501) return done();
    if (!r.int16(SammlerB) || !r.text(SamlFileName) || version < 9502) return done();
    QString ltz;
    if (!r.int16(SammlerK) || !r.int16(ClgFlag) || !r.text(ltz)) return done();
    LtzZahlung = fixed3(ltz);
    if (version < 10306) return done();
    if (!r.text(TextFilePath) || !r.int16(TrmModus) || !r.text(ImpPfad) || !r.int16(OfpShared::OfpWichtung))
        return done();
    if (version < 10307 || !r.text(ImpDatei) || version < 10709) return done();
    if (!r.text(ImpBankCode) || version < 10711) return done();
    if (!r.int16(zvRbTextFlag) || version < 10806) return done();
    r.int16(zvFbVwzOrg);
    return done();
}

QByteArray PayablesParams::CfgBytes() const
{
    FieldWriter w;
    w.b = QByteArrayLiteral("JX");
    w.int16(CfgVersion);
    w.text(FormFileName);
    w.text(AbsKenn);
    w.int16(AbsIdx);
    w.int16(Vorlauf);
    w.dbl(ZaSktp);
    w.int16(ZahlZiel);
    w.int16(SammlerB);
    w.text(SamlFileName);
    w.int16(SammlerK);
    w.int16(ClgFlag);
    w.text(fixed3(LtzZahlung));
    w.text(TextFilePath);
    w.int16(TrmModus);
    w.text(ImpPfad);
    w.int16(OfpShared::OfpWichtung);
    w.text(ImpDatei);
    w.text(ImpBankCode);
    w.int16(zvRbTextFlag);
    w.int16(zvFbVwzOrg);
    return w.b;
}

void PayablesParams::load()
{
    const QString path = CfgPath();
    // Cancelled in the open's retry box: nothing is read, the values stay as they are.
    const int nr = QV_STD::FileOpen("bs", path);
    if (nr == 0) return;
    const QByteArray bytes = QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr));
    QV_STD::FileClose(nr);

    const int version = CfgRead(bytes);
    if (OfpShared::OfpWichtung < 0 || OfpShared::OfpWichtung > 9) OfpShared::OfpWichtung = OfpShared::OfpWichtungDefault;

    ADR_F::AdrHead.Grp = Group;
    if (version < 10307) return;
    if (ADR_F::AdrFile("get", 0) != 1) return;
    const ADR_F::AdrHeadRecord& h = ADR_F::AdrHead;
    TrmModus = QV_STD::BitTest(h.Optionen, 0) ? 0 : -1;
    ClgFlag = QV_STD::BitTest(h.Optionen, 1) ? 1 : 0;
    ZahlZiel = h.Ziel;
    ZaSktp = h.ZaSktp;
}

void PayablesParams::save()
{
    // Cancelled in the open's retry box: neither the file nor the header is written.
    const int nr = QV_STD::FileOpen("bs", CfgPath());
    if (nr == 0) return;
    QV_STD::FilePutBytes(nr, 1, CfgBytes());
    QV_STD::FileClose(nr);

    // The header only under the whole-book lock, so that no other copy's header fields
    // are undone; a cancelled lock leaves it unwritten.
    ADR_F::AdrHead.Grp = Group;
    if (ADR_F::AdrFile("lock", 0) != 1) return;
    if (ADR_F::AdrFile("get", 0) == 1) {
        ADR_F::AdrHeadRecord& h = ADR_F::AdrHead;
        if (TrmModus == -1) QV_STD::BitClear(h.Optionen, 0);
        else QV_STD::BitSet(h.Optionen, 0);
        if (ClgFlag != 0) QV_STD::BitSet(h.Optionen, 1);
        else QV_STD::BitClear(h.Optionen, 1);
        h.Ziel = qint16(ZahlZiel);
        h.AbsIdx = qint16(AbsIdx);
        h.ZaSktp = isPercent(ZaSktp) ? ZaSktp : QV_STD::InRange(ZaSktp, 100, 1e300) ? 100 : 0;
        ADR_F::AdrFile("put", 0);
    }
    ADR_F::AdrFile("unlock", 0);
}
