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
#include <map>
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
    // lock, whose question was the message, or a book is held back for a repair (told by
    // its open); 3 a book did not read, or the receipt of a payment could not be told
    // from another alike: said here once, naming the file or the receipt. After 1, 2 and
    // 3 every amount is zero; after 2 and 3 AbrUnread says why.
    int CalcAbr();
    // Why the last CalcAbr has no figures: the book that did not read, named with its
    // path, or the receipt that could not be told; "" when its books read. Nothing is
    // shown or posted from a settlement that did not read.
    QString AbrUnread;
    // Tells AbrUnread in a box, followed by what comes of it (tail).
    void TellUnread(const QString& tail) const;
    // The path of the book of kind ("RB", "ZB") and year of the group in the kind's
    // header buffer, as a box names it.
    static QString BookPath(const QString& kind, int year);

    // The steps of CalcAbr: 1 done, 0 failed (a book that did not read among the
    // reasons). Jahr is the year of the books. The receipt of a payment is the one its
    // link points at in the receipt book of Jahr, where the payment was booked, when that
    // one is the receipt the payment names (number, date and person, where the payment
    // carries them); else the one receipt that answers to it there or, for a receipt of
    // an earlier year, in the book of that year. The books of Jahr stay open as they were.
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
    // The receipt of the payment in RBX_F::Zb (see the steps of CalcAbr), keyAt set to
    // its entry of keyGroups_: from receipts_, else from the books read in years_. A
    // blank receipt when no book holds it; null when a book did not read or two
    // receipts answer alike (noted with notRead: the settlement stops).
    const RBX_F::RbRecord* readReceipt(int Jahr, int& keyAt);
    // A receipt book of a year as this settlement read it, each receipt decoded once.
    struct YearReceipts {
        QV_STD::Read read = QV_STD::Read::NotThere;
        std::vector<RBX_F::RbRecord> receipts;
    };
    // The receipt book of year, read once per settlement (Jahr's again as it stands
    // now, for a receipt the SOLL pass did not find).
    const YearReceipts& receiptsOf(int year);
    std::map<int, YearReceipts> years_;
    // The book of kind ("RB", "ZB") and year in one read into all (empty unless Found);
    // Damaged and Held are noted with notRead, naming the book.
    QV_STD::Read bookRead(const QString& kind, int year, QByteArray& all);
    // Notes the first reason of this settlement why its books give no figures: why, the
    // words for AbrUnread; held, a book held whose own box has said so.
    void notRead(bool held, const QString& why);
    bool unreadHeld_ = false;
    QString unreadWhy_;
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
    // under the book's whole-file lock, and calls each(n) for record n until it returns
    // false. 0 when the lock was refused or the book did not read (noted with notRead).
    int overPayments(int& Jahr, const std::function<bool(int)>& each);
    bool lockRefused_ = false;
};
