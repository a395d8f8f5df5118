#pragma once
// The calculation of the period settlement ADRABR: one address group's receipt book
// (SOLL, invoiced) against its payment book (IST, paid) over a range of days, split by
// revenue or expense group, with the payments per payment account, discounts and
// extraordinary items. The settlement window derives from AbrCalc, so these tables and
// procedures are the window's own; they run without a window.
//
//   InitVars();                 // once, after the settings set the book group code
//   AbrInit();                  // default range of the client company
//   AbrJahr = AbrBis.year();    // books of the year (the range input does this)
//   if (CalcAbr() == 0) ...     // tables filled
//
// The address group is the group code of the receipt and payment book headers
// (RBX_F::RbHead.Gruppe, RBX_F::ZbHead.Gruppe), which the window's settings set; the
// client company is MDT_F::MdtNr with its record MDT_F::Mdt.
#include "FBKNN_F.h"
#include "RBX_F.h"
#include "Record.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <vector>

struct AbrWert {
    double Netto = 0;
    double Ust = 0;
    double Brutto = 0;
};

class AbrCalc {
public:
    // ---- range ----------------------------------------------------------------------
    rt::PackedDate AbrVon;            // first day of the range
    rt::PackedDate AbrBis;            // last day of the range
    QString AbrArt;                   // "MONATSABRECHNUNG", "TAGESABRECHNUNG", "ABRECHNUNG"
    QString AbrTitel;                 // "MÄRZ 2025", "01.03.25-30.03.25", "15.03.25"
    QString AbrTitelKurz;             // "MÄR 2025", else as AbrTitel
    int AbrJahr = 0;                  // year (- 1900) of the books read

    // ---- identifier tables, loaded once by InitVars ------------------------------------
    static constexpr int GrpMax = 99;
    static constexpr int KnnTabMax = 297;
    int GrpAnz = 0;                   // revenue or expense groups 1..GrpAnz
    std::vector<FBKNN_F::KnnRecord> GrpKnn;   // 0..99, entry 0 "Nicht kontiert"
    int ZeAnz = 0;                    // payment accounts 1..ZeAnz
    std::vector<FBKNN_F::KnnRecord> ZeKnn;    // 0..99
    int KnnAnz = 0;                   // posting keys 1..KnnAnz: the FBK list, then the groups
    std::vector<FBKNN_F::KnnRecord> KnnTab;   // 0..297

    // ---- amount tables and totals, filled by CalcAbr -----------------------------------
    std::array<AbrWert, GrpMax + 1> UmsSoll{};   // by group index, 0 = no group
    std::array<AbrWert, GrpMax + 1> UmsIst{};
    std::array<AbrWert, GrpMax + 1> UmsDiff{};
    std::array<AbrWert, 10> GrpSoll{};           // by group number of the identifier
    std::array<AbrWert, 10> GrpIst{};
    std::array<AbrWert, GrpMax + 1> ZeWerte{};   // by payment account index, 0 = none
    AbrWert SollSum, IstSum, ZeSum, SktSum, AoaSum, AoeSum, KorrSum, DiffSum;

    AbrCalc();
    virtual ~AbrCalc() = default;

    // Dimensions the tables, refreshes VAT rates and currency mode, loads the group,
    // payment and FBK identifier lists of the address group.
    void InitVars();
    // Clears the amount tables, the two list counts and the totals but KorrSum, DiffSum.
    void DelAbrDat();
    // The client company's default range: its whole booking year when that lies before
    // its current year, else its current month. Then CalcAbrArt; AbrJahr follows AbrBis.
    void AbrInit();
    // Kind and titles of the range.
    void CalcAbrArt();
    // The whole settlement: 0 computed; 1 a record-number list overflowed ("Der
    // Abrechnungsbereich ist zu groß!" shown); 2 the user cancelled the payment-book
    // lock, whose question was the message. After 1 and 2 every amount is zero.
    int CalcAbr();

    // The steps of CalcAbr: 1 done, 0 failed. Jahr is the year of the books; the
    // receipt of a payment is read from the receipt book of the receipt's own year
    // (year of its receipt date), the books of Jahr staying open as they were.
    int CalcRBUmsSoll(int& Jahr);     // SOLL from the receipt book
    int CalcZBUmsIst(int& Jahr);      // IST from the payment book
    int CalcRBZe(int& Jahr);          // payments entered on receipts
    int CalcZBZe(int& Jahr);          // payments of the payment book
    // Discount or extraordinary item of the payment in RBX_F::Zb.
    void CalcSKT(int& Jahr);
    // Corrected SOLL and the differences.
    void CalcEndWerte();

    // Position 1..GrpAnz of the group whose trimmed key equals the trimmed key, 0 none.
    int GrpIndex(const QString& key) const;

private:
    enum class Book { Soll, Ist };
    // The groups of one receipt key: its own (h) and those its two shares move to.
    struct KeyGroups {
        QString key;              // trimmed
        int h = 0;
        std::array<int, 3> share{};   // 1, 2: group of share k, 0 none
    };
    // Entry of keyGroups_ for a receipt key (trimmed here), made on first use.
    int keyGroups(QStringView key);
    void addTurnover(Book book, int h, const AbrWert& amount);
    void moveShares(Book book, int h, int keyAt, double ratio, double share1, double share2);
    QString shareKey(int k, const QString& receiptKey) const;
    void sumGroups(Book book);
    // The receipt of the payment in RBX_F::Zb, from the book of its own year: one the
    // SOLL pass read is taken from receipts_, any other read into RBX_F::Rb.
    // keyAt is set to the receipt's entry of keyGroups_.
    const RBX_F::RbRecord& readReceipt(int Jahr, int& keyAt);
    std::vector<KeyGroups> keyGroups_;            // the keys seen in this settlement
    // The receipt book of the year as the SOLL pass read it, each receipt decoded once,
    // and the entry of keyGroups_ of each: the later passes take a receipt from here
    // instead of reading and decoding it again.
    std::vector<RBX_F::RbRecord> receipts_;
    std::vector<int> receiptKeys_;
    // The bytes of the books as last read, in buffers kept from one settlement to the
    // next; the payments decoded from paymentBytes_ (valid for this settlement only): the
    // second pass over the payment book decodes again only when the book has changed.
    QByteArray receiptBytes_, paymentBytes_, paymentsRead_;
    std::vector<RBX_F::ZbRecord> payments_;
    bool paymentsValid_ = false;
    // Reads the payment records of the year's payment book one by one into RBX_F::Zb,
    // under the book's whole-file lock and with the receipt book held open, and calls
    // each(n) for record n until it returns false. 0 when the lock was refused.
    int overPayments(int& Jahr, const std::function<bool(int)>& each);
    bool lockRefused_ = false;
};
