#pragma once
// The working parameters of the payables window (supplier group KRD): its public
// variables, the module values it keeps beside them, the settings file "KRDOFP.CFG" of
// the client company and the four fields mirrored into the header of the KRD address
// book. The window derives from PayablesParams, so the parameter dialog and the
// window's own code use the same members.
//
//   PayablesParams p;
//   p.Parms("init");      // defaults, key date, templates, group KRD selected
//   p.Parms("load");      // settings file, then the header from version 10307 on
//   p.ZahlZiel = 21;
//   p.Parms("save");      // settings file (version 10808), header under the book lock
#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

class PayablesParams {
public:
    // The version the writer stores; older files are read along their version ladder.
    static constexpr int CfgVersion = 10808;
    // Entries of the list of liabilities and of its flags (0..ListMax).
    static constexpr int ListMax = 20000;

    // ---- Public variables of the window ------------------------------------------------
    QString TextFilePath;        // folder of the two payment-order templates
    QString FormFileName;        // template of the transfer slip
    QString SamlFileName;        // template of the collective list
    int DruckCopies = 0;         // copies of this window's print dialog; not kept
    int ClgFlag = 0;             // 1: payment orders become clearing records
    QString AbsKenn;             // address code of the sender bank (KRD files)
    int AbsIdx = 0;              // its address number; 0 or less: none
    int SammlerB = 0;            // non-zero: print the collective list after the slips
    int TrmModus = 0;            // -1: the due-date notice of the liabilities is kept
    int ZahlZiel = 0;            // payment term in days
    int Vorlauf = 0;             // notice lead days added to the key date
    double ZaSktp = 0;           // discount deduction in percent, 0..100
    int SammlerK = 0;            // non-zero: one payment per supplier
    int zvRbTextFlag = 0;        // non-zero: a single payment takes the receipt's subject
    int zvFbVwzOrg = 0;          // non-zero: a matched turnover hands on its purpose text

    // ---- Module values kept beside them ------------------------------------------------
    QString Stichtag;            // key date (packed)
    QString LtzZahlung;          // date of the last payment-order run (packed, 3 characters)
    QString ImpPfad;             // folder of the bank-turnover import file
    QString ImpDatei;            // its file name
    QString ImpBankCode;         // identifier key of the bank account of the import
    std::array<QString, 4> OfpTexte;   // "Rest", "", "Ü", "Z": Art and Status texts
    std::vector<int> OfpListe;         // list of liabilities, element 0 the count
    std::vector<int> OfpBeFlags;       // flags of the listed items

    PayablesParams();
    virtual ~PayablesParams() = default;

    // "init", "load" or "save"; any other mode does nothing.
    void Parms(const QString& modus);

    // The key date "init" proposes: today, or 31 December of the booking year when
    // today lies after it, or the first of the booking month when today lies before it
    // (period 0 counts as January, 13 as December). Years are year values (year - 1900);
    // DtmNull (no date) when today is no date.
    static QString DefaultKeyDate(const QString& today, int bookYear, int bookMonth);

    // Stored path of the settings file of the current client company.
    static QString CfgPath();

    // The settings file's bytes for the current values (tag, version 10808, fields 1..19).
    QByteArray CfgBytes() const;
    // Reads settings-file bytes into the values along the version ladder and returns
    // the stored version (0 when the file holds none). The reading ends at the end of
    // the bytes and at a text count that is negative or runs past the end; the fields
    // not read keep their values.
    int CfgRead(const QByteArray& bytes);

private:
    void init();
    void load();
    void save();
};
