// The product catalogue's columns, rows, page, marks, searches, prices and picture fit.
#include "LgrCatalog.h"

#include "LGR_F.h"
#include "LGR_F_detail.h"

#include "IDX_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <algorithm>

namespace LgrCatalog {

using namespace LGR_F;

namespace {

// A number as the general format writes it, with a decimal comma.
QString general(double x)
{
    // Up to 15 significant digits and no padding zeros, so 12.5 gives "12,5" and 3 gives "3".
    QString s = QString::number(x, 'g', 15);
    s.replace(QChar('.'), QChar(','));
    return s;
}

QString groupText()
{
    return detail::Digits(LgrStm.Gruppe, 2) + "-" + detail::Digits(LgrStm.Gruppe2, 2) + "-" +
           detail::Digits(LgrStm.Gruppe3, 2);
}

// The text of the columns 0..3 that follow the first one, by their field.
QString fieldText(int field)
{
    switch (field) {
    case 0: return QV_STD::RTrim(LgrStm.Code);
    case 1: return QV_STD::RTrim(LgrStm.Artikel);
    case 2: return QV_STD::RTrim(LgrStm.Lieferant);
    case 3: return detail::Digits(LgrStm.Mandant, 3);
    default: return groupText();
    }
}

// Anything outside 0..4 falls back to field 0 and not to the nearest end, so 7 gives 0 as well.
// The table lookup in Columns relies on this range.
int clampField(int field) { return field < 0 || field > 4 ? 0 : field; }

// The product files and the index held open for a scope (nested opens).
struct Files {
    // Notes separately whether the product files and the index could be opened, because the
    // destructor may close only what this object opened. Page and LetterSearch hold one of these
    // around a series of reads.
    Files()
    {
        files = LgrFile("ot") == 1;
        index = IDX_F::IdxFile("ot", QString("LGRSTM")) == 1;
    }
    ~Files()
    {
        // Closed in the reverse order of opening.
        if (index) IDX_F::IdxFile("ct", QString("LGRSTM"));
        if (files) LgrFile("ct");
    }
    // A copy would close the same opens a second time.
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;
    bool files = false, index = false;
};

// Reads the product of selection position k; false for a position without record.
bool readAt(int k)
{
    // Slot 0 of LgrSelRec holds the entry count, so positions start at 1. For a position without a
    // record both buffers are blanked; otherwise the texts of the product read before would show
    // up again in this row.
    if (k < 1 || k >= int(LgrSelRec.size()) || LgrSelRec[k] < 1) {
        LgrStm = LgrStmRecord();
        LgrVal = LgrValRecord();
        return false;
    }
    LgrFile("get", LgrSelRec[k]);
    return true;
}

} // namespace

// ---- columns and rows --------------------------------------------------------------------

std::vector<Column> Columns(int sortField)
{
    const int f = clampField(sortField);
    // The leading column has its own titles and widths: sorted by supplier it is headed
    // "LiefCode", while the same field further right is "Lieferant".
    static const Column first[5] = {
        {"ArtCode", 0.12, Align::Left},  {"Produkt", 0.3, Align::Left},    {"LiefCode", 0.1, Align::Left},
        {"Mandant", 0.05, Align::Centre}, {"Gruppe", 0.06, Align::Left},
    };
    static const Column rest[4] = {
        {"ArtCode", 0.12, Align::Left},   {"Produkt", 0.3, Align::Left},
        {"Lieferant", 0.1, Align::Left},  {"Mandant", 0.06, Align::Centre},
    };
    std::vector<Column> cols{first[f]};
    // Field 4, the group, does not occur in rest, so nothing is skipped and seven columns result.
    // Field 2 gives LiefCode, ArtCode, Produkt, Mandant, Bestand, Mind.Best.
    for (int i = 0; i < 4; ++i)
        if (i != f) cols.push_back(rest[i]);
    cols.push_back({"Bestand", 0.08, Align::Right});
    cols.push_back({"Mind.Best.", 0.09, Align::Right});
    return cols;
}

QStringList RowTexts(int sortField)
{
    // Must follow the same order and the same skip as Columns, since cells and titles are matched
    // by their index alone.
    const int f = clampField(sortField);
    QStringList t{fieldText(f)};
    for (int i = 0; i < 4; ++i)
        if (i != f) t << fieldText(i);
    // Both stocks are held in hundredths: 1250 appears as "12,5".
    t << general(CentToAmount(LgrVal.Bestand)) << general(CentToAmount(LgrVal.MinBestand));
    return t;
}

int SortFieldOf(int mode)
{
    if (mode < 0 || mode > 3) return 0;
    return clampField(LgrHead.SortFeld[std::size_t(mode)]);
}

// ---- marks ---------------------------------------------------------------------------------

int Count()
{
    if (LgrSel.empty()) return 0;
    // Slot 0 carries the entry count, but it is limited to the slots really present in both lists,
    // so a position up to Count() can be used as an index into either of them.
    return std::max(0, std::min({LgrSel[0], int(LgrSel.size()) - 1, int(LgrSelRec.size()) - 1}));
}

// The sign of an entry is its mark: positive is marked, negative unmarked. The absolute value is
// the position in the index.
bool IsMarked(int k) { return k >= 1 && k <= Count() && LgrSel[std::size_t(k)] > 0; }

void Toggle(int k)
{
    if (k < 1 || k > Count()) return;
    // Flipping the sign keeps the index position, and the counter moves by one in the same step so
    // that MarkStatus needs no recount.
    int& e = LgrSel[std::size_t(k)];
    e = -e;
    LgrSelMarked += e > 0 ? 1 : -1;
}

void MarkAll(bool on)
{
    const int n = Count();
    for (int k = 1; k <= n; ++k) {
        int& e = LgrSel[std::size_t(k)];
        // Goes through the absolute value, so entries already in the wanted state stay as they
        // are.
        e = on ? std::abs(e) : -std::abs(e);
    }
    LgrSelMarked = on ? n : 0;
}

QString MarkStatus() { return "Markiert: " + QString::number(LgrSelMarked) + " von " + QString::number(Count()); }

// ---- the page ---------------------------------------------------------------------------------

void Page::setup(int gridRows, int sortField)
{
    // At least the title row and one row for a product, so lines_ is never empty and the rotations
    // in scrollTo have something to work on.
    rows_ = std::max(2, gridRows);
    field_ = clampField(sortField);
    lines_.assign(std::size_t(rows_ - 1), QStringList());
    reads_ = 0;
}

void Page::open(int start)
{
    const int n = Count();
    // The start position becomes the top row, even when that leaves blank rows below the end of
    // the list.
    top_ = start < 1 || start > n ? 1 : start;
    cur_ = top_;
    refill();
}

void Page::fillRow(int r)
{
    // Position 0 means the row lies beyond the list. It gets eight empty cells, enough for the
    // widest layout of seven columns, and costs no read.
    const int p = positionAt(r);
    QStringList& l = lines_[std::size_t(r - 1)];
    if (p == 0) {
        l = QStringList();
        for (int c = 0; c < 8; ++c) l << QString();
        return;
    }
    readAt(p);
    ++reads_;
    l = RowTexts(field_);
}

void Page::refill()
{
    // One open serves all the rows filled here.
    Files use;
    for (int r = 1; r < rows_; ++r) fillRow(r);
}

void Page::refresh(int position)
{
    const int r = rowOf(position);
    if (r == 0) return;
    Files use;
    fillRow(r);
}

int Page::positionAt(int r) const
{
    // Row 1 shows top_, so with top_ 21 row 3 shows position 23. rowOf is the inverse.
    const int p = top_ + r - 1;
    return r >= 1 && r < rows_ && p >= 1 && p <= Count() ? p : 0;
}

int Page::rowOf(int position) const
{
    const int r = position - top_ + 1;
    return r >= 1 && r < rows_ && position <= Count() ? r : 0;
}

const QStringList& Page::line(int r) const
{
    // The result is a reference, so the answer for an invalid row has to outlive the call. The
    // reference to a valid row changes its content with the next fill or scroll.
    static const QStringList none;
    return r >= 1 && r < rows_ ? lines_[std::size_t(r - 1)] : none;
}

Page::Change Page::scrollTo(int position)
{
    const int n = Count();
    // The upper bound is kept at 1 for an empty list, because std::clamp needs its limits in
    // order.
    cur_ = std::clamp(position, 1, std::max(1, n));
    const int shown = rows_ - 1;
    const int last = top_ + shown - 1;
    if (cur_ >= top_ && cur_ <= last) return Change::None;
    // With 10 rows shown from top 1, position 11 is one step away: nine kept texts are rotated and
    // a single product is read.
    if (cur_ == last + 1 || cur_ == top_ - 1) {
        Files use;
        const bool down = cur_ > last;
        // Moved one row at a time until the position is on the page.
        while (cur_ > top_ + shown - 1 || cur_ < top_) {
            if (down) {
                std::rotate(lines_.begin(), lines_.begin() + 1, lines_.end());
                ++top_;
                fillRow(rows_ - 1);
            } else {
                std::rotate(lines_.rbegin(), lines_.rbegin() + 1, lines_.rend());
                --top_;
                fillRow(1);
            }
        }
        return down ? Change::ShiftUp : Change::ShiftDown;
    }
    // Further down, the position becomes the last shown row: with rows_ 11 and position 30 the top
    // is 30 - 11 + 2 = 21 and the page shows 21 to 30. Further up, it becomes the top row.
    top_ = cur_ > last ? std::max(1, cur_ - rows_ + 2) : cur_;
    refill();
    return Change::Refill;
}

int Page::cursorRow()
{
    const int last = top_ + rows_ - 2;
    // Only the position is pulled back here; the rows on the page stay valid and need no read.
    if (cur_ > last) cur_ = last;
    if (cur_ < top_) {
        cur_ = 1;
        if (top_ != 1) {
            top_ = 1;
            refill();
        }
    }
    return std::max(1, cur_ - top_ + 1);
}

// ---- searching -----------------------------------------------------------------------------

QChar LeadChar(int k, int field)
{
    // A position without record yields the null character, which sorts below every letter, so
    // LetterSearch steps past it.
    if (!readAt(k)) return QChar();
    QString t;
    switch (clampField(field)) {
    case 0: t = LgrStm.Code.str(); break;
    case 1: t = LgrStm.Artikel.str(); break;
    case 2: t = LgrStm.Lieferant.str(); break;
    // The cell shows the client padded to three digits, but the search takes the plain number:
    // client 7 is shown as "007" and found under "7".
    case 3: t = QString::number(LgrStm.Mandant); break;
    default: t = groupText(); break;
    }
    return t.isEmpty() ? QChar() : t.at(0).toUpper();
}

int LetterSearch(QChar c, int current, int field, const std::function<void(int)>& progress)
{
    const int n = Count();
    if (n < 1) return current;
    c = c.toUpper();
    Files use;
    // Starting at the last position means beginning again at 1, which already uses up the one
    // permitted return to the start.
    bool wrapped = current >= n;
    int p = current >= n ? 1 : current + 1;
    for (;;) {
        if (progress) progress(p);
        const QChar lead = LeadChar(p, field);
        // Tested before the comparison with current, so when the search comes round to the
        // starting product and it matches, it counts as found. Example with leads A, A, B, D and
        // current 3: for "A" position 4 has D, which is above A, the search returns to 1 and finds
        // it there.
        if (lead == c) return p;
        if (p == current) return current;
        if (lead > c) {
            // The list is sorted: nothing further on starts with c.
            if (wrapped) return current;
            wrapped = true;
            p = 1;
            continue;
        }
        // The last product still leads with something below c, so in a sorted list no earlier one
        // can start with c and going back to the start would be useless.
        if (p >= n) return current;
        ++p;
    }
}

int TextSearch(const QString& text, int mode)
{
    LgrHeadParm("aktsm", mode);
    LgrHead.SortAktiv = qint16(mode);
    const int count = std::max<int>(0, LgrHead.Anzahl);
    QString key = text.trimmed();
    int position = 1, first = 1, last = count;
    const int result = LgrIdxSearch(key, mode, position, first, last, count);
    // Without a match the list takes in the whole index, and position alone tells where the text
    // would stand.
    if (result != 0) {
        first = 1;
        last = count;
    }
    const int entries = std::max(0, last - first + 1);
    // One slot more than entries, as slot 0 of both lists holds the count.
    LgrSel.assign(std::size_t(entries + 1), 0);
    LgrSelRec.assign(std::size_t(entries + 1), 0);
    LgrSel[0] = entries;
    LgrSelRec[0] = entries;
    if (entries > 0 && IDX_F::IdxFile("ot", QString("LGRSTM")) == 1) {
        int k = 0;
        for (int e = first; e <= last; ++e) {
            int v = 0;
            IDX_F::IdxRec("get", e, mode, v);
            ++k;
            // Negative means unmarked, in agreement with LgrSelMarked being set to 0 below.
            // Matches at 41 to 43 give LgrSel 3, -41, -42, -43.
            LgrSel[std::size_t(k)] = -e;
            LgrSelRec[std::size_t(k)] = v;
        }
        IDX_F::IdxFile("ct", QString("LGRSTM"));
    }
    LgrSelMarked = 0;
    // Turns an index position into a list position: a match always gives 1, since the list begins
    // with first. Without one, first is 1 and position 57 stays 57.
    LgrSelPos = (result == 0 ? first : position) - first + 1;
    return result;
}

// ---- details -----------------------------------------------------------------------------

Prices DetailPrices()
{
    Prices p;
    const int level = LgrHead.EKStufen + LgrHead.StdVK;   // 0-based index of level + 1
    // A level or VAT key outside its table leaves the price or rate at 0.
    if (level >= 0 && level < int(LgrVal.Preis.size())) p.net = QV_STD::Round2(LgrVal.Preis[std::size_t(level)]);
    p.vatKey = LgrStm.UStID != 0 ? LgrStm.UStID : LgrHead.StdUSt;
    if (p.vatKey >= 0 && p.vatKey < int(QV_FIL::UstSatz.size())) p.rate = QV_FIL::UstSatz[std::size_t(p.vatKey)];
    // The tax is rounded before it is added, so the three amounts shown add up: net 9.99 at 19 %
    // gives 1.8981, rounded 1.90, gross 11.89.
    p.vat = QV_STD::Round2(p.net / 100 * p.rate);
    p.gross = p.net + p.vat;
    return p;
}

QString RateLabel(double rate)
{
    QString r = QString::number(rate, 'f', 2);
    r.replace(QChar('.'), QChar(','));
    return "USt " + r + " %";
}

QString PicturePath(int rec) { return LgrImageDir() + "PrdPic" + detail::Digits(rec, 5) + ".jpg"; }

PicBox PicFit(double frameW, double frameH, double picW, double picH)
{
    PicBox b;
    b.width = picW;
    b.height = picH;
    const double roomW = frameW - 240;
    const double roomH = frameH - 480;
    // A picture without extent is not scaled, which also avoids dividing by zero. Smaller pictures
    // keep their size.
    if (picW > 0 && picH > 0) {
        const double ratio = picW / picH;
        if (b.width > roomW) {
            b.width = roomW;
            b.height = b.width / ratio;
            b.scaled = true;
        }
        // Checked after the width, on the height already reduced, and it can only shrink further.
        // A picture of 9120 x 9120 in a frame of 4800 x 3600 first becomes 4560 x 4560, then 3120
        // x 3120, placed at left 840 and top 360.
        if (b.height > roomH) {
            b.height = roomH;
            b.width = b.height * ratio;
            b.scaled = true;
        }
    }
    b.left = (frameW - b.width) / 2;
    b.top = (frameH - b.height) / 2 + 120;
    return b;
}

} // namespace LgrCatalog
