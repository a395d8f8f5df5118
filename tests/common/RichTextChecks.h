#pragma once
// Checks of the character format that a rich-text box gives a piece of its text.
#include "RichText.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>

namespace rt::test {

// Expected character format of the run that holds a piece of text; unset fields are
// not checked.
struct RunCheck {
    const char* text;
    std::optional<bool> bold = {}, italic = {}, underline = {}, strike = {};
    std::optional<int> raise = {};
    std::optional<double> size = {};
    const char* font = nullptr;
};

inline void expectRun(const rt::RichText& box, const RunCheck& r, const std::string& where)
{
    const QString t = QString::fromUtf8(r.text);
    const int p = box.find(t, 0, true);
    ASSERT_GE(p, 0) << where << ": " << r.text;
    const rt::CharFormat f = box.charFormat(p, int(t.size()));
    const std::string w = where + ": \"" + r.text + "\"";
    if (r.bold) { EXPECT_EQ(f.bold, r.bold) << w; }
    if (r.italic) { EXPECT_EQ(f.italic, r.italic) << w; }
    if (r.underline) { EXPECT_EQ(f.underline, r.underline) << w; }
    if (r.strike) { EXPECT_EQ(f.strike, r.strike) << w; }
    if (r.raise) { EXPECT_EQ(f.raise, r.raise) << w; }
    if (r.size) { EXPECT_EQ(f.size, r.size) << w; }
    if (r.font) { EXPECT_EQ(f.font, QString::fromLatin1(r.font)) << w; }
}

} // namespace rt::test
