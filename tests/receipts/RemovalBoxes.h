#pragma once
// The boxes of a receipt's removal as its list asks them: the removal's question answered
// Yes, every other box Ok, each kept as "title: text" for the test to read; and the
// removal itself as the list runs it.
#include "PaymentTestSupport.h"
#include "RbLists.h"

#include "ADR_F.h"
#include "TestSupport.h"

#include <QStringList>

namespace removaltest {

// Whether boxes tell that the removal was refused because payments to the receipt are booked.
inline bool refusedAsPaid(const QStringList& boxes)
{
    return !boxes.filter("Für den Beleg wurden bereits Zahlungen gebucht!").isEmpty();
}

struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.title + ": " + r.text;
        const bool question = r.title == "Löschung Beleg" && (r.style & rt::YesNo) == rt::YesNo;
        return rt::DialogReply{question ? rt::Answer::Yes : rt::Answer::Ok, {}, {}};
    }};
    // The removal was refused because payments to the receipt are booked.
    bool refusedAsPaid() const { return removaltest::refusedAsPaid(texts); }
};

// What the removal answered, and the boxes it showed.
struct Removed {
    int done = -1;
    QStringList told;
    bool refusedAsPaid() const { return removaltest::refusedAsPaid(told); }
};

// Removes the receipt row of the DBT book of client company 1 and the book year as the
// list that shows it at place n does (its boxes answered as Boxes answers them); the
// books are let go afterwards.
inline Removed removeAsList(const RBX_F::RbRecord& row, int n)
{
    Removed r;
    Boxes boxes;
    ADR_F::AdrHead.Grp = "DBT";
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::Rb = row;
    r.done = RbLists::RbDeleteAsk(1, paytest::BookYear, n, false);
    paytest::closeBooks();
    r.told = boxes.texts;
    return r;
}

} // namespace removaltest
