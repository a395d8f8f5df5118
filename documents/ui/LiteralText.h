#pragma once
// Text merged into a document from user data (addresses, receipts) is marked literal in
// its character format: the print markup never reads a "$" code, a merge variable or a
// page-break marker inside it, so whatever a user typed into a field prints as typed.
// The mark travels with the characters when a range is copied to another document; it
// is not written to RTF.
#include <vector>

namespace rt {
class RichText;
}

namespace docu {

void markLiteral(rt::RichText& box, int start, int length);
// Takes the mark off a range (length < 0: to the end); text appended right behind
// literal text would otherwise pick the mark up with the format at the end.
void unmarkLiteral(rt::RichText& box, int start, int length = -1);
bool isLiteral(const rt::RichText& box, int pos);
// One flag per character position of the box (breaks included, as in text()).
std::vector<bool> literalMask(const rt::RichText& box);

} // namespace docu
