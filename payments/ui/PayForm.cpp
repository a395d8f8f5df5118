// Payment forms from their form texts, and the columns of the payment lists.
#include "PayForm.h"

#include "QVPRNDOCU.h"
#include "QV_PRN.h"
#include "QV_STD.h"

namespace PayForm {

namespace {

constexpr int Pica = 6;   // print code "$PICA": the forms' type

} // namespace

void Fill(const QString& formText, const PayOrder::Slip& slip)
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    const QStringList names = PayOrder::FormVarNames();
    // What the print layer holds so far goes first, then this copy of the form.
    QV_PRN::PrnCtrl(Pica);
    QV_PRN::BufToDocu();
    docu.DocuCVQV(true);
    docu.DocuAdd(formText);
    for (int i = 0; i < PayOrder::VarCount; ++i) {
        const QString name = QLatin1Char('$') + names[i];
        QString found = name;
        if (!docu.DocuVarExists(found)) continue;
        // The field is the variable and the "#" marks right behind it.
        int width = 0;
        if (found.size() > name.size() && found.at(name.size()) == QLatin1Char('#')) {
            width = int(name.size());
            while (width < found.size() && found.at(width) == QLatin1Char('#')) ++width;
        }
        const PayOrder::Var v = PayOrder::VarValue(i, slip);
        docu.DocuReplaceVar(name, QV_PRN::Pad(v.right ? -width : width, v.value), false);
    }
    QV_PRN::PrnNewPage();
}

Cols Cols::parse(const QString& spec)
{
    Cols c;
    for (const QString& part : spec.split(QLatin1Char('|'))) {
        c.right.push_back(part.endsWith(QLatin1Char('>')));
        c.width.push_back(part.left(part.size() - 1).toInt());
    }
    return c;
}

QString Cols::line(const QStringList& cells) const
{
    QString out;
    for (std::size_t i = 0; i < width.size(); ++i) {
        if (i > 0) out += QLatin1Char(' ');
        const QString cell = i < std::size_t(cells.size()) ? cells[qsizetype(i)] : QString();
        out += QV_STD::StrFormat(right[i] ? QStringLiteral(">") : QStringLiteral("<"), width[i], cell);
    }
    return out;
}

int Cols::total() const
{
    int t = width.empty() ? 0 : int(width.size()) - 1;
    for (int w : width) t += w;
    return t;
}

} // namespace PayForm
