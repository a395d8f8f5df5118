#pragma once
// Fields joined for an info line or a print: an empty field leaves no separator behind.
//
//   QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Ort.str(), Mdt.Strasse.str()})
//     -> "Hausverwaltung Müller GmbH, 70173 Stuttgart" where the street is empty
#include <QString>

#include <initializer_list>

namespace QV_STD {

inline QString JoinFilled(std::initializer_list<QString> fields, const QString& sep = QStringLiteral(", "))
{
    QString out;
    for (const QString& f : fields) {
        const QString t = f.trimmed();
        if (t.isEmpty()) continue;
        if (!out.isEmpty()) out += sep;
        out += t;
    }
    return out;
}

} // namespace QV_STD
