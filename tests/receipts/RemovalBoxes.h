#pragma once
// The boxes of a receipt's removal as its list asks them: the removal's question answered
// Yes, every other box Ok, each kept as "title: text" for the test to read.
#include "TestSupport.h"

#include <QStringList>

namespace removaltest {

struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.title + ": " + r.text;
        const bool question = r.title == "Löschung Beleg" && (r.style & rt::YesNo) == rt::YesNo;
        return rt::DialogReply{question ? rt::Answer::Yes : rt::Answer::Ok, {}, {}};
    }};
    // The removal was refused because payments to the receipt are booked.
    bool refusedAsPaid() const { return !texts.filter("Für den Beleg wurden bereits Zahlungen gebucht!").isEmpty(); }
};

} // namespace removaltest
