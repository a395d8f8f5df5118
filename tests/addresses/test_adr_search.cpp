// Finding an address by code or name: the prefix search over a sorted order, the
// hand-over to the pick list and the choice it returns.
#include "ADR_U.h"
#include "AdrTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::addAddress;

namespace {

// What the pick list was given, and how it answers.
struct PickList {
    int shown = 0;
    std::vector<int> pos, rec;
    int anz = 0, max = -1;
    QString src;
    int sortKey = -1;
    // The answer: 0 cancels; k takes entry k. newOrder >= 0 switches the order first
    // and takes position newPos of it.
    int take = 0;
    int newOrder = -1, newPos = 0;

    PickList()
    {
        ADR_U::AdrLstShow = [this] {
            ++shown;
            pos = ADR_U::AdrLstPos;
            rec = ADR_U::AdrLstRec;
            anz = ADR_U::AdrLstAnz;
            max = ADR_U::AdrLstMax;
            src = ADR_U::AdrLstSrc;
            sortKey = AdrHead.aktsm;
            if (take == 0) return;
            ADR_U::AdrLstOk = 1;
            ADR_U::AdrLstAnz = take;
            if (newOrder >= 0) {
                AdrHead.aktsm = qint16(newOrder);
                ADR_U::AdrLstPos[take] = newPos;
            }
        };
    }
    ~PickList() { ADR_U::AdrLstShow = nullptr; }
};

// A customer book sorted by code and by name:
//   code order: 12001 (1), 12002 (2), 123 (4), 20000 (3), 30000 (5)
//   name order: MEIER,EVA (3), MÜLHEIM, (5), MÜLLER,ANNA (2), MÜLLER,HANS (1), ZORN,OTTO (4)
struct Book : AdrDir {
    Book() : AdrDir("DBT")
    {
        addAddress("12001", "Müller", "Hans");
        addAddress("12002", "Müller", "Anna");
        addAddress("20000", "Meier", "Eva");
        addAddress("123", "Zorn", "Otto");
        addAddress("30000", "Mülheim");
        adrtest::sortBook();
    }
};

std::vector<int> negated(std::initializer_list<int> l)
{
    std::vector<int> v{int(l.size())};
    for (int x : l) v.push_back(-x);
    return v;
}

} // namespace

TEST(AdrSearch, OneMatchIsTakenWithoutPickList)
{
    Book b;
    PickList pick;
    struct Case {
        const char* text;
        int sortKey, number, position, order;
    } cases[] = {
        {"20", -1, 3, 4, 0},            // code order
        {"+müller,h", -1, 1, 4, 1},     // name sign: the name order, the sign dropped
        {"*Zorn", -1, 4, 5, 1},
        {"-mei", -1, 3, 1, 1},
        {"zorn", 1, 4, 5, 1},           // a given order takes the text as typed
        {"30", 0, 5, 5, 0},
    };
    for (const Case& c : cases) {
        int position = -1;
        EXPECT_EQ(ADR_U::AdrSearch("DBT", QString::fromUtf8(c.text), c.sortKey, 0, position), c.number) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
        EXPECT_EQ(AdrHead.aktsm, c.order) << c.text;
    }
    EXPECT_EQ(pick.shown, 0);
}

TEST(AdrSearch, SeveralMatchesGoToThePickListUnmarked)
{
    Book b;
    PickList pick;
    int position = -1;
    EXPECT_EQ(ADR_U::AdrSearch("DBT", QString::fromUtf8("+mül"), -1, 0, position), 0);
    EXPECT_EQ(position, 0) << "cancelled";
    ASSERT_EQ(pick.shown, 1);
    EXPECT_EQ(pick.pos, negated({2, 3, 4}));
    EXPECT_EQ(pick.rec, (std::vector<int>{3, 5, 2, 1}));
    EXPECT_EQ(pick.anz, 1);
    EXPECT_EQ(pick.max, 0);
    EXPECT_EQ(pick.src, QString::fromUtf8("MÜL"));
    EXPECT_EQ(pick.sortKey, 1);

    // "12" in the code order: 12001, 12002 and 123; the second one taken.
    pick.take = 2;
    EXPECT_EQ(ADR_U::AdrSearch("DBT", "12", -1, 0, position), 2);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(pick.pos, negated({1, 2, 3}));
    EXPECT_EQ(pick.rec, (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(pick.src, "12");
    EXPECT_EQ(AdrHead.aktsm, 0);
}

TEST(AdrSearch, NoMatchOffersTheWholeBookAtTheNearestEntry)
{
    Book b;
    PickList pick;
    int position = -1;
    // The code 123 is shorter than the text: padded with a blank it never matches.
    EXPECT_EQ(ADR_U::AdrSearch("DBT", "1234", -1, 0, position), 0);
    EXPECT_EQ(position, 0);
    ASSERT_EQ(pick.shown, 1);
    EXPECT_EQ(pick.pos, negated({1, 2, 3, 4, 5}));
    EXPECT_EQ(pick.anz, 4) << "20000 is the first code above 1234";

    // Past the last key: the last entry is the nearest.
    EXPECT_EQ(ADR_U::AdrSearch("DBT", "+zz", -1, 0, position), 0);
    EXPECT_EQ(pick.anz, 5);

    // An empty text: the whole book, the first entry preselected; taken.
    pick.take = 1;
    EXPECT_EQ(ADR_U::AdrSearch("DBT", "", -1, 0, position), 1);
    EXPECT_EQ(pick.anz, 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(pick.shown, 3);
}

TEST(AdrSearch, OrderChangedInThePickListDecidesTheAddress)
{
    Book b;
    PickList pick;
    // The user switches to the code order in the list and takes position 5 there.
    pick.take = 2;
    pick.newOrder = 0;
    pick.newPos = 5;
    int position = -1;
    EXPECT_EQ(ADR_U::AdrSearch("DBT", QString::fromUtf8("+MÜLLER"), -1, 0, position), 5);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(AdrHead.aktsm, 0);
}

TEST(AdrSearch, WithoutPickListNothingIsChosenAmongSeveral)
{
    Book b;
    ADR_U::AdrLstShow = nullptr;
    int position = -1;
    EXPECT_EQ(ADR_U::AdrSearch("DBT", "12", -1, 0, position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(ADR_U::AdrLstPos[0], 3) << "the hand-over is filled all the same";
}

TEST(AdrSearch, EmptyBookAndBookOfOneAddress)
{
    AdrDir d("MTR");
    PickList pick;
    {
        rt::test::MsgScript boxes{{"Keine Adressdaten MTR!"}};
        int position = 7;
        EXPECT_EQ(ADR_U::AdrSearch("MTR", "x", -1, 0, position), 0);
        EXPECT_EQ(position, 7) << "left as it was";
        EXPECT_EQ(boxes.seen().at(0).title, "Adressbuch");
        EXPECT_TRUE(boxes.done());
    }
    addAddress("M001001", "Einzig");
    int position = 0;
    EXPECT_EQ(ADR_U::AdrSearch("MTR", "", -1, 0, position), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(ADR_U::AdrSearch("MTR", "X", -1, 0, position), 0) << "no match in a book of one";
    EXPECT_EQ(position, 0);
    EXPECT_EQ(pick.shown, 0);
}

TEST(AdrSearch, KeepOpenSearchesTheCallersOpenBook)
{
    Book b;
    PickList pick;
    AdrHead.Grp = "DBT";
    ASSERT_EQ(AdrFile("open"), 1);
    AdrFile("get", 0);
    QString master = "DBTSTM";
    ASSERT_EQ(IDX_F::IdxFile("open", master, AdrHead.RecMax), 1);
    int position = 0;
    EXPECT_EQ(ADR_U::AdrSearch("DBT", "+zorn", -1, 1, position), 4);
    EXPECT_EQ(position, 5);
    EXPECT_TRUE(IDX_F::IdxIsOpen()) << "the caller's index stays open";
    int v = 0;
    IDX_F::IdxRec("get", 1, 1, v);
    EXPECT_EQ(v, 3) << "MEIER,EVA heads the name order";
    IDX_F::IdxFile("close", master);
}

// The prefix search against a sorted reference, on books of random codes and names.
TEST(AdrIdxSearch, FirstLastAndNearestAgreeWithASortedReference)
{
    std::mt19937 rng(4711);
    const QString letters = QString::fromUtf8("ABÄMÖÜZ");
    auto word = [&](int maxLen) {
        QString w;
        const int len = std::uniform_int_distribution<int>(0, maxLen)(rng);
        for (int i = 0; i < len; ++i) w += letters[std::uniform_int_distribution<int>(0, letters.size() - 1)(rng)];
        return w;
    };
    for (int book = 0; book < 3; ++book) {
        AdrDir d("KRD");
        const int count = 40 + book * 30;
        for (int i = 0; i < count; ++i) addAddress(word(4), word(5), word(2));
        adrtest::sortBook();
        AdrFile("get", 0);
        ASSERT_EQ(AdrHead.anzd, count);
        QString master = "KRDSTM";
        ASSERT_EQ(IDX_F::IdxFile("open", master, count), 1);
        for (int order = 0; order <= 1; ++order) {
            const int field = AdrHead.SortFeld[order];
            std::vector<QByteArray> keys{QByteArray()};
            for (int p = 1; p <= count; ++p) {
                int n = 0;
                IDX_F::IdxRec("get", p, order, n);
                keys.push_back(rt::toCp1252(AdrSortKey(n, field)));
            }
            for (int t = 0; t < 60; ++t) {
                QString text = word(3).toLower();
                const QString typed = text;
                const QByteArray want = rt::toCp1252(QV_STD::StrFormat("v", 0, text));
                int position = 0, first = 0, last = 0;
                const int r = ADR_U::AdrIdxSearch(text, order, position, first, last, count, field);
                EXPECT_EQ(rt::toCp1252(text), want) << "normalised in place";
                int f = 0, l = 0, nearest = count;
                for (int p = count; p >= 1; --p) {
                    const QByteArray k = keys[p].left(want.size()).leftJustified(want.size(), ' ');
                    if (k == want) {
                        f = p;
                        if (l == 0) l = p;
                    }
                    if (k > want) nearest = p;
                }
                const std::string what = typed.toStdString() + " order " + std::to_string(order);
                if (want.isEmpty()) {
                    EXPECT_EQ(r, 0) << what;
                    EXPECT_EQ(first, 1) << what;
                    EXPECT_EQ(last, count) << what;
                } else if (f > 0) {
                    EXPECT_EQ(r, 0) << what;
                    EXPECT_EQ(first, f) << what;
                    EXPECT_EQ(last, l) << what;
                    EXPECT_EQ(position, f) << what;
                } else {
                    EXPECT_EQ(r, 1) << what;
                    EXPECT_EQ(position, nearest) << what;
                    EXPECT_EQ(first, 1) << what;
                    EXPECT_EQ(last, count) << what;
                }
            }
        }
        IDX_F::IdxFile("close", master);
    }
}

namespace {

// The code of address number n of the DBT book.
QString codeOfAddress(int n)
{
    AdrHead.Grp = "DBT";
    AdrFile("open");
    AdrFile("get", n);
    const QString code = Adr.Code.str().trimmed();
    AdrFile("close");
    return code;
}

// The first unsorted position the DBT index keeps (0: all sorted).
int firstUnsorted()
{
    AdrFile("open");
    AdrFile("get", 0);
    QString master = "DBTSTM";
    IDX_F::IdxFile("open", master, AdrHead.RecMax);
    int first = 0;
    IDX_F::IdxHeader(1, first);
    IDX_F::IdxFile("close", master);
    AdrFile("close");
    return first;
}

} // namespace

// A customer book sorted, and then added to without a new sort: the addresses added
// stand behind the sorted ones, from the index's first unsorted position on. A typed
// code finds them as it finds the sorted ones; the address whose code is the text
// itself is taken over longer codes that begin with it; several matches go to the pick
// list in the order of their codes with the nearest preselected, and none to the whole
// book with the nearest code preselected.
TEST(AdrSearch, AddressesAddedSinceTheLastSortAreFoundToo)
{
    struct Case {
        std::vector<const char*> sorted, added;   // codes; names "Kunde <code>"
        const char* text;
        const char* taken;                        // the code taken, "" none
        std::vector<const char*> list;            // the pick list's codes, in their order
        const char* preselected;
    } cases[] = {
        {{"K20", "PRV"}, {"K2"}, "K2", "K2", {}, ""},                        // not K20
        {{"PRV"}, {"K2", "K20"}, "K2", "K2", {}, ""},                        // not the list at PRV
        {{"PRV"}, {"K20", "K2"}, "k2", "K2", {}, ""},
        {{"K2", "K20", "PRV"}, {}, "K2", "K2", {}, ""},                      // sorted alike
        {{"K20", "PRV"}, {"K2"}, "K", "", {"K2", "K20"}, "K2"},
        {{"K10", "K20", "PRV"}, {"K15", "K3"}, "K1", "", {"K10", "K15"}, "K10"},
        {{"K20", "PRV"}, {"K15", "K10"}, "K1", "", {"K10", "K15"}, "K10"},
        {{"PRV"}, {"K2", "K2"}, "K2", "", {"K2", "K2"}, "K2"},               // two alike: chosen in the list
        {{"K10", "PRV"}, {"K3"}, "K25", "", {"K10", "PRV", "K3"}, "K3"},     // none: the nearest code after
        {{"A1", "B1"}, {"C1", "Q1"}, "Z", "", {"A1", "B1", "C1", "Q1"}, "Q1"},   // after all: the last code
        {{"K20", "PRV"}, {"K2"}, "K21", "", {"K20", "PRV", "K2"}, "PRV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" over ") + std::to_string(c.sorted.size()) + " sorted, "
                     + std::to_string(c.added.size()) + " added");
        AdrDir d("DBT");
        for (const char* code : c.sorted) addAddress(code, QStringLiteral("Kunde ") + code);
        adrtest::sortBook();
        for (const char* code : c.added) addAddress(code, QStringLiteral("Kunde ") + code);
        ASSERT_EQ(firstUnsorted(), c.added.empty() ? 0 : int(c.sorted.size()) + 1);

        PickList pick;
        int position = -1;
        const int n = ADR_U::AdrSearch("DBT", QString::fromUtf8(c.text), -1, 0, position);
        EXPECT_EQ(n > 0 ? codeOfAddress(n) : QString(), QString::fromUtf8(c.taken));
        if (c.list.empty()) {
            EXPECT_EQ(pick.shown, 0);
            continue;
        }
        ASSERT_EQ(pick.shown, 1);
        QStringList shown, wanted;
        for (std::size_t i = 1; i < pick.rec.size(); ++i) shown << codeOfAddress(pick.rec[i]);
        for (const char* code : c.list) wanted << code;
        EXPECT_EQ(shown, wanted);
        ASSERT_GE(pick.anz, 1);
        ASSERT_LT(pick.anz, int(pick.rec.size()));
        EXPECT_EQ(codeOfAddress(pick.rec[pick.anz]), QString::fromUtf8(c.preselected));
        // Each entry of the list is the address at its position of the order searched.
        for (std::size_t i = 1; i < pick.pos.size(); ++i) {
            int rec = 0;
            AdrFile("open");
            AdrFile("get", 0);
            QString master = "DBTSTM";
            IDX_F::IdxFile("open", master, AdrHead.RecMax);
            IDX_F::IdxRec("get", -pick.pos[i], 0, rec);
            IDX_F::IdxFile("close", master);
            AdrFile("close");
            EXPECT_EQ(rec, pick.rec[i]) << i;
        }
    }
}

// The name order holds the addresses added since the last sort behind the sorted ones
// as well.
TEST(AdrSearch, ANameAddedSinceTheLastSortIsFound)
{
    AdrDir d("DBT");
    addAddress("1", "Abel", "Anna");
    addAddress("2", "Zorn", "Otto");
    adrtest::sortBook();
    const int meier = addAddress("3", "Meier", "Eva");
    PickList pick;
    int position = 0;
    EXPECT_EQ(ADR_U::AdrSearch("DBT", "+mei", -1, 0, position), meier);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(pick.shown, 0);
}
