#pragma once
// The bank clearing file "DTAUS1": 128-byte records A (header), C (two parts per
// payment) and E (trailer), and the three field formatters every field goes through.
#include "Record.h"

#include <QString>

#include <array>

namespace CLG_F {

struct DtausARecord {
    rt::Fixed<4> A1 = "0128";               // record length
    rt::Fixed<1> A2 = "A";                  // record type
    rt::Fixed<2> A3;                        // "GK" credit transfers, "LK" direct debits
    rt::Fixed<8> A4;                        // bank code of the receiving bank (num)
    rt::Fixed<8> A5 = "00000000";
    rt::Fixed<27> A6;                       // name of the sender (txt)
    rt::Fixed<6> A7;                        // date of creation DDMMYY
    rt::Fixed<4> A8;
    rt::Fixed<10> A9;                       // account number of the sender (num)
    rt::Fixed<10> A10 = "0000000000";       // reference number
    rt::Fixed<47> A11;                      // reserved, no execution date
    rt::Fixed<1> A12;                       // "1" euro file, blank DM file
};
RT_RECORD(DtausARecord, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12);
static_assert(rt::recordSize<DtausARecord>() == 128);

// C record, part 1.
struct DtausCRecord {
    rt::Fixed<4> C1;                        // 187 + 29 x extension parts (num)
    rt::Fixed<1> C2 = "C";
    rt::Fixed<8> C3;                        // sender's bank code (num)
    rt::Fixed<8> C4;                        // bank code of the payee or payer (num)
    rt::Fixed<10> C5;                       // account of the payee or payer (num)
    rt::Fixed<13> C6 = "0000000000000";     // internal customer number
    rt::Fixed<5> C7;                        // "51000" credit transfer, "05000" direct debit
    rt::Fixed<1> C8;
    rt::Fixed<11> C9;                       // amount in pfennigs (DM file) or 11 zeros
    rt::Fixed<8> C10;                       // bank code of the sender (num)
    rt::Fixed<10> C11;                      // account of the sender (num)
    rt::Fixed<11> C12;                      // amount in cents (euro file) or 11 zeros
    rt::Fixed<3> C13;
    rt::Fixed<27> C14a;                     // name of the payee or payer (txt)
    rt::Fixed<8> C14b;
};
RT_RECORD(DtausCRecord, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14a, C14b);
static_assert(rt::recordSize<DtausCRecord>() == 128);

// C record, part 2.
struct DtausC2Record {
    rt::Fixed<27> C15;                      // name of the sender (txt)
    rt::Fixed<27> C16;                      // purpose, first line (txt)
    rt::Fixed<1> C17a;                      // "1" euro, blank DM
    rt::Fixed<2> C17b;
    rt::Fixed<2> C18;                       // number of extension parts "00".."02"
    rt::Fixed<2> C19;                       // extension 1: "02" or blanks
    rt::Fixed<27> C20;                      // extension 1: text
    rt::Fixed<2> C21;                       // extension 2: "02" or blanks
    rt::Fixed<27> C22;                      // extension 2: text
    rt::Fixed<11> C23;
};
RT_RECORD(DtausC2Record, C15, C16, C17a, C17b, C18, C19, C20, C21, C22, C23);
static_assert(rt::recordSize<DtausC2Record>() == 128);

// C record, part 3 (extension parts 3 to 6): kept in the buffers, never written.
struct DtausExtPart {
    rt::Fixed<2> Typ;
    rt::Fixed<27> Txt;
};
RT_RECORD(DtausExtPart, Typ, Txt);
struct DtausC3Record {
    std::array<DtausExtPart, 4> Ext;
    rt::Fixed<12> Res;
};
RT_RECORD(DtausC3Record, Ext, Res);
static_assert(rt::recordSize<DtausC3Record>() == 128);

struct DtausERecord {
    rt::Fixed<4> E1 = "0128";
    rt::Fixed<1> E2 = "E";
    rt::Fixed<5> E3;
    rt::Fixed<7> E4;                        // number of C records (num)
    rt::Fixed<13> E5;                       // sum of the DM amounts, or zeros
    rt::Fixed<17> E6;                       // sum of the account numbers C5 (num)
    rt::Fixed<17> E7;                       // sum of the bank codes C4 (num)
    rt::Fixed<13> E8;                       // sum of the euro amounts, or zeros
    rt::Fixed<51> E9;
};
RT_RECORD(DtausERecord, E1, E2, E3, E4, E5, E6, E7, E8, E9);
static_assert(rt::recordSize<DtausERecord>() == 128);

struct DtausBuffers {
    DtausARecord A;
    DtausCRecord C;
    DtausC2Record C2;
    DtausC3Record C3;
    DtausERecord E;
};
inline DtausBuffers Dtaus;   // the shared record buffers
inline QString DtausName;    // target directory of "DTAUS1", with trailing backslash

// Fields the formatters refused since the last record was written, one line each.
// While it is not empty the next DtausPutA/C/E writes nothing, shows the lines (title
// "Clearing"; added to the error log while that is on), clears them and returns false.
inline QString DtausFault;

bool DtausOpen();            // opens DtausName + "DTAUS1" ("r", record length 128)
void DtausClose();
void DtausKill();            // deletes it; errors ignored
bool DtausPutA(int recNr);
// Writes part 1 at recNr and part 2 at the next record; recNr is left at part 2.
bool DtausPutC(int& recNr);
bool DtausPutE(int recNr);

// Alphanumeric field: trimmed, padded and cut to width. The text is Windows-1252 as the
// collector holds it; only dosText converts the umlauts of a text read from a DOS file.
QString DtausText(int width, const QString& text, bool dosText = false);
// Numeric field: the compare key of the text with zeros in front, width characters.
// More significant characters than the width are refused (see DtausFault), never cut.
QString DtausNum(int width, const QString& text);
// Amount field in cents. An amount that is not positive (after rounding to cents) or
// too long for the field is refused. Fields of zeros (the other currency) are written
// with DtausNum(width, "0").
QString DtausAmount(int width, double amount);

} // namespace CLG_F
