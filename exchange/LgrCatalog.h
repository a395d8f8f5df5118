#pragma once
// The working parts of the product catalogue that need no window: the list columns of a
// sort field and the texts of a product's row, the page of visible rows that follows the
// current position reading only the rows it shows, marking, the letter search, the text
// search that rebuilds the selection list, the prices of the details and the fitting of a
// product picture into its frame. All of them work on the hand-over state of LGR_F
// (LgrSel, LgrSelRec, LgrSelPos, LgrSelMarked) and its buffers.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace LgrCatalog {

// ---- columns and rows --------------------------------------------------------------------

enum class Align { Left, Centre, Right };

struct Column {
    QString title;
    double share = 0;   // of the form's inner width less 480 twips
    Align align = Align::Left;
};

// The list columns: first the sort field (0..4; another value counts as 0), then
// "ArtCode", "Produkt", "Lieferant", "Mandant" without the one already first, then
// "Bestand" and "Mind.Best." (six columns, seven with the group first).
std::vector<Column> Columns(int sortField);

// The cell texts of the product in the buffers in the column order of Columns.
QStringList RowTexts(int sortField);

// The sort field of sort mode mode of the header in memory (0 when out of range).
int SortFieldOf(int mode);

// ---- marks ---------------------------------------------------------------------------------

int Count();                 // entries n of the selection list
bool IsMarked(int k);
void Toggle(int k);          // LgrSelMarked follows
void MarkAll(bool on);       // LgrSelMarked n or 0
QString MarkStatus();        // "Markiert: " m " von " n

// ---- the page of visible rows --------------------------------------------------------------

// The grid shows positions top .. top + rows - 2 in its rows 1 .. rows - 1 (row 0 holds
// the titles). A page keeps their texts and reads a product only for a row it fills.
class Page {
public:
    // How the visible rows changed with the last call.
    enum class Change { None, Refill, ShiftUp, ShiftDown };

    void setup(int gridRows, int sortField);
    int gridRows() const { return rows_; }
    int top() const { return top_; }
    int current() const { return cur_; }
    int sortField() const { return field_; }

    // Opens the list at a start position (1 when it lies outside 1..n) and fills it.
    void open(int start);
    // Reads every visible row again.
    void refill();
    // Re-reads one position's row when it is shown (after its mark changed).
    void refresh(int position);
    // Makes position current and keeps it on the page: a position one row below or above
    // moves the rows by one (ShiftUp: row r takes row r + 1's texts, the last row is read);
    // further away the page starts there and is read whole. Positions outside 1..n are
    // brought into range (1 when n = 0).
    Change scrollTo(int position);
    // The grid row of the current position after the cursor was set: a position below the
    // page is pulled to the last shown row, one above it resets top and position to 1.
    int cursorRow();
    // The grid row 1.. of a position, 0 when it is not shown.
    int rowOf(int position) const;
    // The texts of grid row r (1 .. rows - 1), empty cells for a row beyond n.
    const QStringList& line(int r) const;
    // The position shown in grid row r, 0 beyond n.
    int positionAt(int r) const;
    // Products read since the page was set up.
    long long reads() const { return reads_; }

private:
    void fillRow(int r);
    int rows_ = 2;
    int field_ = 0;
    int top_ = 1;
    int cur_ = 1;
    long long reads_ = 0;
    std::vector<QStringList> lines_;   // index r - 1
};

// ---- searching -------------------------------------------------------------------------------

// The first character, in upper case, of the field that heads the list for sort field
// field, of the product at selection position k (group texts "00-00-00", the client as a
// plain number).
QChar LeadChar(int k, int field);

// The letter search from position current: the positions after it in turn (from the
// first when current is the last); stops at a product whose lead character is c, at one
// above c (after going back to the first position once), after the last position and at
// current again. The position found, or current when none. progress sees each position
// examined.
int LetterSearch(QChar c, int current, int field, const std::function<void(int)>& progress = {});

// The text search of sort mode mode over the header's Anzahl entries: the selection list
// becomes the matching entries (or the whole index when none match), unmarked, with
// LgrSelPos the first match or the entry nearest to the text. The mode is written into the
// file header first. The result of LgrIdxSearch: 0 a match or an empty text, 1 none.
int TextSearch(const QString& text, int mode);

// ---- details -----------------------------------------------------------------------------

struct Prices {
    double net = 0, rate = 0, vat = 0, gross = 0;
    int vatKey = 0;
};
// The standard sales price of the product in the buffers with its VAT: the level
// EKStufen + StdVK + 1, the product's VAT key or the header's StdUSt, rates from
// QV_FIL::UstSatz; each rounded to cents.
Prices DetailPrices();
// "USt " rate " %" with the rate as "#0.00".
QString RateLabel(double rate);

// The picture file of product rec: LgrImageDir + "PrdPic" + rec as "00000" + ".jpg".
QString PicturePath(int rec);

// A picture of picW x picH twips in a frame of frameW x frameH: the room is the frame
// less 240 wide and 480 high; a picture wider than the room takes its width, then one
// higher than the room its height, the ratio kept; it stands centred in the frame with
// 120 twips added to the top.
struct PicBox {
    double left = 0, top = 0, width = 0, height = 0;
    bool scaled = false;
};
PicBox PicFit(double frameW, double frameH, double picW, double picH);

} // namespace LgrCatalog
