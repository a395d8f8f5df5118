// Account lookup on the loaded chart by number, name and identifier key, the account
// check of the sub-ledgers, and the fixed lists of the Fibu combo boxes.
#include "FIBU_U.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_U_chart.h"
#include "QV_STD.h"
#include "QV_Sys.h"


#include <array>
#include <cmath>

namespace FIBU_U {

using namespace FIBU_F;

namespace {

// The designation carries the account number at its front, so this one text serves both the number
// search and the name search.
QString designation(int pos) { return KplLst[pos].KtoBez.str(); }

// Only the per side of the identifier is used; an is fetched and dropped. Mode 1 asks for a number
// search, but a per text without a leading number still reaches the name search inside KtoFind.
// The result is the account's Index, or 0 when the chart has no match.
int identifierAccount(const QString& list, const QString& key)
{
    QString per, an;
    FBKNN_F::KnnLookup(list, key, per, an, 0);
    int mode = 1;
    return KtoFind(mode, per);
}

// The keys of an identifier list, with the VAT key as item data where asked for.
void fillIdentifiers(std::vector<FIBU_U::ListItem>& items, const QString& list, bool vatKeyAsData)
{
    // An identifier list that does not load or is empty still yields one blank item with data 0,
    // so the box has a line to show.
    if (FBKNN_F::KnnFile("load", list) == 0 || FBKNN_F::KnnHead.Anz <= 0) {
        items.push_back({QString(), 0});
        return;
    }
    // Entries start at slot 1, so the last usable slot is size - 1; the smaller of the two limits
    // keeps a too large Anz from reading past the list.
    const int n = qMin(int(FBKNN_F::KnnHead.Anz), int(FBKNN_F::KnnLst.size()) - 1);
    for (int i = 1; i <= n; ++i)
        items.push_back({FBKNN_F::KnnLst[i].Kenner.str(), vatKeyAsData ? int(FBKNN_F::KnnLst[i].UStID) : 0});
}

// from..to, counting down when to < from.
template <class F>
void steps(int from, int to, F f)
{
    // The loop ends on equality after the call, so both ends are delivered in either direction: 3
    // to 1 gives 3, 2, 1, and equal ends give one call.
    const int step = to < from ? -1 : 1;
    for (int v = from;; v += step) {
        f(v);
        if (v == to) break;
    }
}

} // namespace

// Length of the account number at the front, taken from the first four characters at most. Leading
// zeros vanish in the numeric value and are counted separately: "0420 Bank" has the value 420, one
// zero plus three digits, hence 4. A value of 0 counts as no number, so "0000" gives 0.
int KtoNrLen(const QString& text)
{
    const double v = std::fabs(QV_STD::NumValue(text.left(4)));
    const qint64 whole = qint64(v);
    if (whole == 0) return 0;
    int zeros = 0;
    while (zeros < 3 && zeros < text.size() && text[zeros] == QChar('0')) ++zeros;
    return zeros + int(QString::number(whole).size());
}

// Splits off the leading digits and returns their count plus 2, which counted from 1 is the
// position after one separator: "1200 Bank" gives "1200" and 6, the place of the B. Without
// leading digits the result is 2 and digits is empty; only an empty text returns 0.
int LeadDigits(const QString& text, QString& digits)
{
    if (text.isEmpty()) {
        digits.clear();
        return 0;
    }
    int n = 0;
    while (n < text.size() && text[n] >= QChar('0') && text[n] <= QChar('9')) ++n;
    digits = text.left(n);
    return n + 2;
}

// Both arguments are changed: text loses its trailing blanks, and mode 0 is replaced by the kind
// of search chosen, 1 for number or 2 for name. Callers that reuse a mode variable must therefore
// set it again before each call. The first match in chart order wins, and 0 means none.
int KtoFind(int& mode, QString& text)
{
    text = QV_STD::RTrim(text);
    if (mode == 0) {
        if (KtoNrLen(text) > 0) mode = 1;
        else if (!text.isEmpty()) mode = 2;
        else return 0;
    }
    const int count = chart::count();
    int search = mode;
    int n = 0;
    if (search == 1) {
        n = KtoNrLen(text);
        // This fallback changes only the local search, so the caller's mode stays 1.
        if (n == 0) search = 2;
    }
    if (search == 1) {
        // Only the number part is compared, whatever name follows it. A short number matches as a
        // prefix: "12" finds the first designation starting with 12. A number without a match ends
        // here with 0 and is not tried as a name.
        const QString prefix = text.left(n);
        for (int i = 1; i <= count; ++i)
            if (designation(i).startsWith(prefix)) return KplLst[i].Index;
        return 0;
    }
    if (search == 2) {
        const QString key = QV_STD::StrFormat("v", 0, text);
        // An empty key is contained in every designation and would return the first account of the
        // chart.
        if (key.isEmpty()) return 0;
        for (int i = 1; i <= count; ++i)
            if (QV_STD::StrFormat("v", 0, designation(i)).contains(key)) return KplLst[i].Index;
    }
    return 0;
}

int FbkKonto(const QString& key) { return identifierAccount("FBK", key); }
int UmsKonto(const QString& key) { return identifierAccount("UMSK", key); }
int WegKonto(const QString& key) { return identifierAccount("WEGK", key); }
int ZakKonto(const QString& key) { return identifierAccount("ZAK", key); }
int ZekKonto(const QString& key) { return identifierAccount("ZEK", key); }

// Returns 3 when both accounts are found, otherwise 0 after reporting the reason. After a 0 one of
// the keys may still be set, so callers must go by the return value and not by a single key.
int KtoCheck(int mdt, int jahr, QString& perText, QString& anText, int& perKey, int& anKey)
{
    perText = QV_STD::RTrim(perText);
    anText = QV_STD::RTrim(anText);
    perKey = 0;
    anKey = 0;
    bool noChart = false;
    // With either text empty the chart is not consulted; both keys stay 0 and the last of the
    // fault texts below is used.
    if (!perText.isEmpty() && !anText.isEmpty()) {
        chart::Scope scope(mdt, jahr);
        noChart = !scope.ok();
        bool perSet = false, anSet = false;
        const int count = noChart ? 0 : chart::count();
        for (int i = 1; i <= count && !(perSet && anSet); ++i) {
            if (designation(i).startsWith(perText)) {
                perKey = KplLst[i].Index;
                perSet = true;
            }
            if (designation(i).startsWith(anText)) {
                anKey = KplLst[i].Index;
                anSet = true;
            }
        }
        if (perSet && anSet) return 3;
    }
    QString fault;
    if (noChart) fault = "Kein Kontenplan für " + QString::number(jahr + 1900);
    else if (perKey != 0) fault = "Konto '" + anText + "'";
    else if (anKey != 0) fault = "Konto '" + perText + "'";
    else fault = "Konto '" + perText + "' und/oder '" + anText + "'";

    // With the error log switched on the fault is collected there, so a run over many rows is not
    // stopped by a box for each one.
    if (QV_STD::ErrLogOn == -1) {
        QV_STD::ErrLog("add", "Kontofehler: " + fault + " - nicht definiert");
    } else {
        const QString text = noChart ? fault + " - Buchung in Fibu nicht möglich - "
                                     : fault + "\r\nist nicht im Kontenplan enthalten!\r\n - Buchung in Fibu nicht möglich - ";
        rt::MsgBox(text, rt::OkOnly | rt::Information, QStringLiteral("Fehler Buchungskonto"));
    }
    return 0;
}

// Lowest key from 1 to KplMax that no loaded account uses, or 0 when all are taken. With keys 1, 2
// and 4 in use the result is 3, so gaps are filled first.
int KplFreeKey(int count)
{
    std::array<bool, KplMax + 1> used{};
    // The empty case is tested first because size() is unsigned and size() - 1 would wrap around.
    count = qBound(0, count, int(KplLst.empty() ? 0 : KplLst.size() - 1));
    for (int i = 1; i <= count; ++i) {
        const int key = KplLst[i].Index;
        // An Index outside 1 to KplMax would write beyond the array, so it is ignored.
        if (key >= 1 && key <= KplMax) used[key] = true;
    }
    for (int key = 1; key <= KplMax; ++key)
        if (!used[key]) return key;
    return 0;
}

// The type is the character code of the sub-account letter. The result is 1 for a letter other
// than W, even an unknown one, whose code stays empty, and 0 for a flat or no sub-account.
int SubAcctText(int type, int index, QString& letter, QString& code)
{
    if (index <= 0) {
        ADR_F::AdrFile("init");
        letter.clear();
        code.clear();
        return 0;
    }
    letter = QString(QChar(char16_t(type)));
    // A flat has no address record; its code is simply the number padded to three digits, 7
    // becoming "007".
    if (letter == "W") {
        code = QString::number(index).rightJustified(3, QChar('0'));
        return 0;
    }
    QString group;
    if (letter == "M") group = "MTR";
    else if (letter == "E") group = "EGT";
    else if (letter == "A" || letter == "K") group = "KRD";   // general addresses live in the supplier files
    else if (letter == "D") group = "DBT";
    else if (letter == "V") group = "VSA";
    else {
        ADR_F::AdrFile("init");
        code.clear();
        return 1;
    }
    // The get call passes only the index, so the group has to be set in AdrHead beforehand. Both
    // AdrHead.Grp and the shared Adr record stay changed after the return.
    ADR_F::AdrHead.Grp = group;
    ADR_F::AdrFile("get", index);
    code = QV_STD::RTrim(ADR_F::Adr.Code.str());
    return 1;
}

// The items are cleared even for an unknown list name, which returns false. A new list needs its
// name in known as well as a branch below; with the name alone the call would return true and an
// empty list.
bool ListItems(const QString& list, int from, int to, std::vector<ListItem>& items)
{
    items.clear();
    static const QStringList known = {"adrtyp", "adrtyplong", "monate", "monate0", "jahre", "jahre0",
                                      "zahlen", "kststllist", "knndeflist", "knnlstfb", "knnlstze",
                                      "knnlstza", "knnlstauf", "knnlstums"};
    if (!known.contains(list)) return false;
    auto add = [&](const QString& text, int data) { items.push_back({text, data}); };
    if (list == "adrtyp") {
        for (const char* s : {" ", "A", "M", "E", "D", "K", "W", "V"}) add(QString::fromLatin1(s), 0);
    } else if (list == "adrtyplong") {
        for (const char* s : {"ADR", "KRD", "DBT", "MTR", "EGT", "VSA"}) add(QString::fromLatin1(s), 0);
    } else if (list == "monate" || list == "monate0") {
        if (list == "monate0") add(QString(), 0);
        // Months only count upwards, so from greater than to adds none, unlike the years and
        // numbers, which can run backwards.
        for (int p = from; p <= to; ++p) add(QV_STD::MonthName(p), p);
    } else if (list == "jahre" || list == "jahre0") {
        if (list == "jahre0") add(QString(), 0);
        // The text shows the full year while the data keeps the internal value: 124 appears as
        // "2024".
        steps(from, to, [&](int y) { add(QString::number(y + 1900), y); });
    } else if (list == "zahlen") {
        steps(from, to, [&](int v) { add(QString::number(v), 0); });
    } else if (list == "kststllist") {
        // The dash entry comes before the load, so it is offered even when the cost centre list
        // cannot be read.
        add(QStringLiteral("- - -"), 0);
        if (KstFile("load") != 0) {
            const int n = qMin(int(KstHead.Anz), int(KstLst.size()) - 1);
            for (int i = 1; i <= n; ++i)
                add(QV_STD::RTrim(KstLst[i].Code.str()) + "-" + QV_STD::RTrim(KstLst[i].Name.str()),
                             int(KstLst[i].Nr));
        }
    } else if (list == "knndeflist") {
        const int family = QV_Sys::FamilyDigit();
        for (const QString& key : FBKNN_F::KnnKeys)
            if (key != "WEGK" || family == 1 || family == 5) add(FBKNN_F::KnnTitle(key), 0);
    } else if (list == "knnlstfb") {
        fillIdentifiers(items, "FBK", true);
    } else if (list == "knnlstze") {
        fillIdentifiers(items, "ZEK", false);
    } else if (list == "knnlstza") {
        fillIdentifiers(items, "ZAK", false);
    } else if (list == "knnlstauf") {
        fillIdentifiers(items, "EINK", true);
    } else if (list == "knnlstums") {
        fillIdentifiers(items, "UMSK", true);
    }
    return true;
}

} // namespace FIBU_U
