// The import of exchange tables: loading a table or statement, the settings file and
// the run over the rows.
#include "ImportRun.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Busy.h"
#include "CMNDLG.h"
#include "CfgFields.h"
#include "Codec.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_import.h"
#include "Globals.h"
#include "LGR_F.h"
#include "LGR_U.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"


namespace Import {

// ---- Tables ---------------------------------------------------------------------------

QString TitleKey(const QString& title)
{
    QString t = title.trimmed().toUpper();
    if (t.startsWith(QChar('$'))) t.remove(0, 1);
    return t;
}

void BankColumns(Table& t)
{
    t.blzCol = t.ktoCol = -1;
    for (int i = 0; i < t.titles.size(); ++i) {
        const QString k = t.titles[i].toUpper();
        if (k == "BLZ" || k == "BANKLEITZAHL") t.blzCol = i;
        else if (k == "KONTONUMMER" || k == "KONTONR") t.ktoCol = i;
    }
}

bool TableLoad(const QString& path, Table& t)
{
    t = Table();
    if (QV_FIL::LineRead(path, 1) != 1) {
        QV_FIL::LineRead(path, 0);
        return false;
    }
    // Quotes keep a separator inside a ".csv" value; a TAB table is split as it stands.
    const QString sep = QV_FIL::FieldSep(path);
    t.titles = QV_FIL::FieldSplit(QV_FIL::TxtLine, sep);
    const int cols = int(t.titles.size());
    while (QV_FIL::LineRead(path, 2) == 1) {
        QStringList values = QV_FIL::FieldSplit(QV_FIL::TxtLine, sep);
        while (values.size() < cols) values << QString();
        values = values.mid(0, cols);
        t.rows.push_back(values);
        t.lines.push_back(QV_FIL::LineNo());
        t.status << QString::number(t.rows.size());
    }
    QV_FIL::LineRead(path, 0);
    BankColumns(t);
    return true;
}

int StatementLoad(const QString& path, Table& t, const QStringList& houseBanks)
{
    t = Table();
    const int r = QV_FIL::FtamRead(path, 1);
    if (r < 0) return -1;
    if (r == 0) {
        QV_FIL::FtamRead(path, 0);
        return 0;
    }
    t.titles = QStringList{"BLZ", "KontoNr", "BuTyp", "Buchungsdatum", "Verwendungszweck", "Betrag",
                           QStringLiteral("Währung"), QStringLiteral("Empfänger"), QStringLiteral("BLZ Empfänger"),
                           QStringLiteral("KontoNr Empfänger")};
    bool any = false;
    while (QV_FIL::FtamRead(path, 2) == 1) {
        any = true;
        const QV_FIL::StaRecord& s = QV_FIL::Sta;
        const QString blz = s.Blz.str().trimmed(), kto = s.KontoNr.str().trimmed();
        if (!houseBanks.isEmpty() && !houseBanks.contains(blz + kto)) continue;
        const QString yymmdd = s.Datum.str().trimmed();
        const QString date = QV_STD::PackedToTextLong(
            QV_STD::DateToPackedDate(yymmdd.mid(4, 2) + "." + yymmdd.mid(2, 2) + "." + yymmdd.left(2)));
        QString typ = s.BuTyp.str().trimmed(), zweck = s.Zweck.str().trimmed(), name = s.EmpfName.str().trimmed();
        QV_STD::OemToAnsi(typ);
        QV_STD::OemToAnsi(zweck);
        QV_STD::OemToAnsi(name);
        t.rows.push_back({blz, kto, typ, date, zweck, s.Betrag.str().trimmed(), s.Waehrung.str().trimmed(), name,
                          s.EmpfBlz.str().trimmed(), s.EmpfKonto.str().trimmed()});
        t.status << QString();
    }
    QV_FIL::FtamRead(path, 0);
    BankColumns(t);
    if (t.rows.empty()) return any ? -2 : 0;
    return 1;
}

// ---- Settings ---------------------------------------------------------------------------

QString CfgPath() { return MDT_F::MdtDir(MDT_F::MdtNr) + QStringLiteral("import.qvc"); }

void ImportCfg(const QString& mode)
{
    const QString m = mode.toLower();
    if (m == "init" || m == "i") {
        ImpAdrKto = -1;
        ImpDtmChg = 0;
        ImpKeys = {QStringLiteral("BANK"), QStringLiteral("VRRD"), QStringLiteral("VRRK")};
        BufDir = QV_Sys::DataPath;
        BufFile = QStringLiteral("BU_Import.csv");
        return;
    }
    const bool load = m == "load" || m == "l";
    const bool save = m == "save" || m == "s";
    if (!load && !save) return;
    const QString path = CfgPath();
    if (save) {
        QByteArray out("JX", 2);
        cfgPutInteger(out, CfgVersion);
        cfgPutInteger(out, ImpAdrKto);
        cfgPutText(out, CMNDLG::ImpDir);
        cfgPutInteger(out, ImpDtmChg);
        for (const QString& k : ImpKeys) cfgPutText(out, k);
        cfgPutText(out, BufDir);
        cfgPutText(out, BufFile);
        const int f = QV_STD::FileOpen(QStringLiteral("bs"), path);
        if (f == 0) return;
        // Written anew: a shorter content must not leave the old file's tail behind.
        QV_STD::FileClose(f);
        QV_STD::FileKill(path);
        const int g = QV_STD::FileOpen(QStringLiteral("bs"), path);
        if (g == 0) return;
        QV_STD::FilePutBytes(g, 1, out);
        QV_STD::FileClose(g);
        return;
    }

    ImportCfg(QStringLiteral("init"));
    if (!QV_STD::FileExists(path)) return;
    const int f = QV_STD::FileOpen(QStringLiteral("bs"), path);
    if (f == 0) return;
    const QByteArray all = QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f));
    QV_STD::FileClose(f);
    CfgReader r(all, 2);   // the tag is not compared
    const int version = r.integer();
    const int adrKto = r.integer();
    const QString dir = r.text();
    const int dtmChg = r.integer();
    if (!r.ok()) return;
    ImpAdrKto = adrKto != 0 ? -1 : 0;
    ImpDtmChg = dtmChg != 0 ? -1 : 0;
    CMNDLG::ImpDir = dir;
    if (version < 10705) return;
    std::array<QString, 3> keys;
    for (QString& k : keys) k = r.text();
    if (!r.ok()) return;
    ImpKeys = keys;
    if (version < 10711) return;
    const QString bufDir = r.text();
    const QString bufFile = r.text();
    if (!r.ok()) return;
    BufDir = bufDir;
    BufFile = bufFile;
}

// ---- The run -----------------------------------------------------------------------------

void HouseBanks(RunContext& c)
{
    const rt::Fixed<3> grp = ADR_F::AdrHead.Grp;
    const ADR_F::AdrRecord adr = ADR_F::Adr;
    const ADR_F::AdrValRecord val = ADR_F::AdrVal;
    ADR_F::AdrHead.Grp = "KRD";
    for (int slot = 0; slot < 4; ++slot) {
        c.houseBanks[slot].clear();
        c.houseBankZek[slot] = MDT_F::Mdt.BankKey[slot].str().trimmed();
        const int n = MDT_F::Mdt.HausBank[slot];
        if (n <= 0) continue;
        ADR_F::AdrFile("ot");
        ADR_F::AdrFile("get", n);
        ADR_F::AdrFile("ct");
        c.houseBanks[slot] = ADR_F::AdrVal.BankBLZ.str().trimmed() + ADR_F::AdrVal.BankKtoNr.str().trimmed();
    }
    ADR_F::AdrHead.Grp = grp;
    ADR_F::Adr = adr;
    ADR_F::AdrVal = val;
}

namespace {

bool isAddressTarget(const QString& typ)
{
    return typ == "ADR" || typ == "KRD" || typ == "DBT" || typ == "MTR" || typ == "EGT" || typ == "VSA";
}

QStringList rowValues(const Table& t, int r)
{
    QStringList v = t.rows[r];
    for (QString& s : v) s = QV_STD::RTrim(s);
    return v;
}

// The line of row r in its file, as the error log names it; a statement counts its rows.
int lineOf(const Table& t, int r) { return r < int(t.lines.size()) ? t.lines[std::size_t(r)] : r + 1; }

void progress(const RunContext& c, int r, int n)
{
    if (c.status) c.status(QStringLiteral("Datensatz %1 von %2").arg(r).arg(n));
}

const int Ask = rt::YesNo | rt::Exclamation;

// Addresses and products: every row makes a new record under the whole-file lock.
void runRecords(Table& t, const RunContext& c, bool products)
{
    // The book of the group that opened the import ("ADR" is kept in the KRD files).
    if (!products) ADR_F::AdrHead.Grp = c.typ;
    const int locked = products ? LGR_F::LgrFile(QStringLiteral("lock"), 0) : ADR_F::AdrFile(QStringLiteral("lock"), 0);
    if (locked != 1) {
        rt::MsgBox(QStringLiteral("Der Datenimport wurde abgebrochen."), rt::OkOnly | rt::Information,
                   QStringLiteral("Datenimport"));
        return;
    }
    QV_STD::ErrLog(QStringLiteral("open"));
    const int n = int(t.rows.size());
    {
        rt::HourGlass wait;
        // The address files stay open for the whole run: a row costs its own records,
        // not an open (and check) of the files; the side files and paths are found once.
        RBX_F::BookHold hold;
        const bool held = !products && ADR_F::AdrFile(QStringLiteral("ot")) == 1;
        for (int r = 0; r < n; ++r) {
            progress(c, r + 1, n);
            const QStringList values = rowValues(t, r);
            const bool made = products ? LGR_U::LgrImportRec(t.titles, values) == 1 : ADR_U::AdrImport(t.titles, values);
            if (!made) {
                // The book or product file is full: what was made stays, the rest waits.
                QV_STD::ErrLog(QStringLiteral("add"), QStringLiteral("Zeile %1: kein weiterer Datensatz möglich, Import beendet")
                                                          .arg(lineOf(t, r)));
                break;
            }
            t.status[r] = products ? Imported : Created;
        }
        if (held) ADR_F::AdrFile(QStringLiteral("ct"));
    }
    if (products) LGR_F::LgrFile(QStringLiteral("unlock"), 0);
    else ADR_F::AdrFile(QStringLiteral("unlock"));
    QV_STD::ErrLog(QStringLiteral("show"));
    QV_STD::ErrLog(QStringLiteral("close"));
}

// The file lines of the rows not yet written, as ranges ("2-4, 7").
QString linesLeft(const Table& t)
{
    QStringList parts;
    int from = -1, to = -1;
    auto flush = [&] {
        if (from < 0) return;
        parts << (from == to ? QString::number(from) : QStringLiteral("%1-%2").arg(from).arg(to));
        from = to = -1;
    };
    for (int r = 0; r < int(t.rows.size()); ++r) {
        if (t.status[r] == Imported) {
            flush();
            continue;
        }
        const int line = lineOf(t, r);
        if (from >= 0 && line == to + 1) {
            to = line;
            continue;
        }
        flush();
        from = to = line;
    }
    flush();
    return parts.join(QStringLiteral(", "));
}

// The run stops: the year or the list could not be had, or the list not saved. The log
// names why and the rows left (the status of each keeps its row number, so a later run
// takes them).
void stopLogged(const Table& t, const QString& why, const QString& left = QStringLiteral("nicht gebucht"))
{
    QV_STD::ErrLog(QStringLiteral("add"), QStringLiteral("Import abgebrochen: ") + why + QStringLiteral(" - ") + left
                                              + QStringLiteral(": Zeile ") + linesLeft(t));
}

// Charts and identifier lists: appended to the loaded list, saved after the loop. The
// chart is held from its load to its save ("ot" to "ct"), so that the booking counts it
// writes back are those of the postings other copies made up to then: none can post
// in between. A chart that cannot be held (another copy holds it and the user gave up,
// or it is damaged) takes no row: a chart loaded without the hold and saved would write
// the run's view over what the other copy keeps. A row says "importiert!" only once the
// list that holds it is on disk.
void runList(Table& t, const RunContext& c, bool chart)
{
    static const QString NotImported = QStringLiteral("nicht importiert");
    const int n = int(t.rows.size());
    if (chart && FIBU_F::KplFile(QStringLiteral("ot"), c.kplMdt, c.kplJahr) == 0) {
        FIBU_F::KplFile(QStringLiteral("clear"), 0, 0);
        stopLogged(t, QStringLiteral("Kontenplan ") + FIBU_F::KplFileName(c.kplMdt, c.kplJahr)
                          + QStringLiteral(" nicht verfügbar"),
                   NotImported);
        return;
    }
    if (!chart) FBKNN_F::KnnFile(QStringLiteral("load"), c.knnKey.trimmed());
    bool full = false;
    std::vector<int> added;
    {
        rt::HourGlass wait;
        for (int r = 0; r < n; ++r) {
            if (t.status[r] == Imported) continue;
            progress(c, r + 1, n);
            const QStringList values = rowValues(t, r);
            const int res = chart ? FIBU_U::KplImportAdd(t.titles, values) : FIBU_U::KnnImportAdd(t.titles, values);
            if (res == 1) {
                added.push_back(r);
            } else if (res < 0) {
                t.status[r] = NotWritten;
                full = true;
                break;
            }
        }
    }
    bool saved;
    if (chart) {
        saved = FIBU_F::KplFile(QStringLiteral("save"), c.kplMdt, c.kplJahr) == 1;
        saved = FIBU_F::KplFile(QStringLiteral("ct"), c.kplMdt, c.kplJahr) == 1 && saved;
    } else {
        saved = FBKNN_F::KnnFile(QStringLiteral("save"), c.knnKey.trimmed()) == 1;
    }
    if (saved) {
        for (int r : added) t.status[r] = Imported;
    } else if (!added.empty()) {
        stopLogged(t, (chart ? QStringLiteral("Kontenplan ") + FIBU_F::KplFileName(c.kplMdt, c.kplJahr)
                             : QStringLiteral("Kennerliste ") + FBKNN_F::KnnCfgName(c.knnKey.trimmed()))
                          + QStringLiteral(" nicht gespeichert"),
                   NotImported);
        // What the run added is not in the file: the buffers are read again from it.
        if (chart) FIBU_F::KplFile(QStringLiteral("clear"), 0, 0);
        else FBKNN_F::KnnFile(QStringLiteral("load"), c.knnKey.trimmed());
        return;
    }
    // Told once the list is saved: the chart is not held while the box waits.
    if (full)
        rt::MsgBox(chart ? QStringLiteral("Keine weiteren Konten möglich!") : QStringLiteral("Keine weiteren Kenner möglich!"),
                   rt::AbortRetryIgnore | rt::Exclamation, QStringLiteral("Import"));
}

// A row refused because the year's posting mark stayed with another copy and the user
// gave up waiting: the same would meet every further row.
bool yearRefused(int res)
{
    return res == 0 && FIBU_U::JrnRefused == FIBU_U::Refusal::YearLocked;
}

void runJournal(Table& t, const RunContext& c)
{
    const int n = int(t.rows.size());
    FIBU_U::ImportCounts counts;
    {
        rt::HourGlass wait;
        for (int r = 0; r < n; ++r) {
            if (t.status[r] == Imported) continue;
            progress(c, r + 1, n);
            FIBU_U::ImpLineNo = lineOf(t, r);
            FIBU_U::JrnRefused = FIBU_U::Refusal::None;
            const int res = FIBU_U::JrnImportLine(t.titles, rowValues(t, r));
            FIBU_U::ImpLineNo = 0;
            if (res > 0) {
                t.status[r] = Imported;
                ++counts.posted;
                continue;
            }
            if (yearRefused(res)) {
                stopLogged(t, FIBU_U::RefusalText(FIBU_U::JrnRefused));
                break;
            }
            t.status[r] = NotWritten;
            ++counts.refused;
            if (res < 0 && rt::MsgBox(QStringLiteral("Fehler beim Import! Abbrechen?"), Ask, QStringLiteral("Import"))
                               == rt::Answer::Yes)
                break;
        }
    }
    FIBU_U::ImportCountsLog(counts);
}

void runBank(Table& t, const RunContext& c)
{
    const int mdt = MDT_F::MdtNr;
    FIBU_F::KplFile(QStringLiteral("load"), mdt, FIBU_U::FbJahr);
    const int chosenBank = FIBU_U::ZekKonto(ImpKeys[0].trimmed());
    const int receipts = FIBU_U::FbkKonto(ImpKeys[1].trimmed());
    const int payments = FIBU_U::FbkKonto(ImpKeys[2].trimmed());
    const bool perRow = c.autoBank && t.blzCol >= 0 && t.ktoCol >= 0;
    const int n = int(t.rows.size());
    FIBU_U::ImportCounts counts;
    {
        rt::HourGlass wait;
        for (int r = 0; r < n; ++r) {
            if (t.status[r] == Imported) continue;
            progress(c, r + 1, n);
            const QStringList values = rowValues(t, r);
            int bank = chosenBank;
            QString key;
            if (perRow) {
                bank = 0;
                key = values[t.blzCol] + values[t.ktoCol];
                for (int slot = 0; slot < 4; ++slot)
                    if (!c.houseBanks[slot].isEmpty() && c.houseBanks[slot] == key) {
                        bank = FIBU_U::ZekKonto(c.houseBankZek[slot]);
                        break;
                    }
            }
            FIBU_U::ImpLineNo = lineOf(t, r);
            if (bank == 0) {
                QV_STD::ErrLog(QStringLiteral("add"), "Zeile " + QString::number(FIBU_U::ImpLineNo)
                                                          + ": BankCode fehlt zu Konto " + key.left(8) + "/" + key.mid(8));
                FIBU_U::ImpLineNo = 0;
                t.status[r] = NotWritten;
                ++counts.refused;
                continue;
            }
            FIBU_U::JrnRefused = FIBU_U::Refusal::None;
            const int res = FIBU_U::BankLinePost(t.titles, values, bank, receipts, payments);
            FIBU_U::ImpLineNo = 0;
            if (yearRefused(res)) {
                stopLogged(t, FIBU_U::RefusalText(FIBU_U::JrnRefused));
                break;
            }
            if (res > 0) {
                t.status[r] = Imported;
                ++counts.posted;
            } else if (res == -2) {
                t.status[r] = AlreadyBooked;
                ++counts.refused;
            } else {
                t.status[r] = NotWritten;
                ++counts.refused;
                if (res < 0
                    && rt::MsgBox(QStringLiteral("Fehler beim Import (Kontierung)! Abbrechen?"), Ask,
                                  QStringLiteral("Import"))
                           == rt::Answer::Yes)
                    break;
            }
        }
    }
    FIBU_U::ImportCountsLog(counts);
    FIBU_F::KplFile(QStringLiteral("clear"), 0, 0);
}

} // namespace

void Run(Table& t, const RunContext& c)
{
    while (t.status.size() < qsizetype(t.rows.size())) t.status << QString();
    // The identifier lists the rows look up (the bank's and the clearing accounts') are
    // read once for the run, not once a row.
    FBKNN_F::ListsHold lists;
    if (isAddressTarget(c.typ)) {
        runRecords(t, c, false);
        return;
    }
    if (c.typ == "LGR") {
        runRecords(t, c, true);
        return;
    }
    const bool chart = c.typ == "KPL", list = c.typ == "KNN", jrn = c.typ == "JRN", bank = c.typ == "BUF";
    if (!chart && !list && !jrn && !bank) return;
    QV_STD::ErrLog(QStringLiteral("open"));
    if (chart || list) {
        runList(t, c, chart);
    } else {
        // Journal and bank lines go into the open journal year under its Fibu lock, taken
        // once for the run: beside another copy's journal window of that year the user is
        // asked once, not at every row. The journal window that opened the import holds
        // the lock already and keeps it.
        const int mdt = MDT_F::MdtNr, jahr = FIBU_U::FbJahr;
        bool pending = false;
        for (const QString& st : std::as_const(t.status)) pending = pending || st != Imported;
        const bool own = pending && !FIBU_F::FibuLockHeld(mdt, jahr);
        if (own && FIBU_F::FibuLock(1, mdt, jahr) != 1) {
            stopLogged(t, QStringLiteral("Buchhaltung wird bearbeitet!"));
        } else {
            if (jrn) runJournal(t, c);
            else runBank(t, c);
            if (own) FIBU_F::FibuLock(0, mdt, jahr);
        }
    }
    QV_STD::ErrLog(QStringLiteral("show"));
    QV_STD::ErrLog(QStringLiteral("close"));
}

} // namespace Import
