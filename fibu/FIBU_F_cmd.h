#pragma once
// A word of ASCII letters (the command of a file procedure, a column title) compared
// with a text without converting the literal: these compares run many times per posting.
#include <QString>

#include <cstddef>

namespace FIBU_F {

template <std::size_t N>
inline bool isCmd(const QString& cmd, const char (&word)[N])
{
    if (cmd.size() != qsizetype(N - 1)) return false;
    const QChar* c = cmd.constData();
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (c[i].unicode() != char16_t(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

} // namespace FIBU_F
