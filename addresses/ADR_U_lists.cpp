// The contents of the address list and of the information sheet of an address.
#include "ADR_U_lists.h"

#include "ADR_F.h"
#include "QV_STD.h"

namespace ADR_U {

// Blanks around the group are dropped before the comparison, which is case-sensitive. A group
// without a title of its own, the empty one included, does not fail but ends up behind the bare
// "Adressbuch ".
QString AdrListTitle(const QString& group)
{
    const QString g = group.trimmed();
    // The general book reads KRD once it is open and shares the suppliers' title.
    if (g == "KRD" || g == "ADR") return QStringLiteral("Adressbuch Lieferanten, allgemein");
    if (g == "DBT") return QStringLiteral("Adressbuch Kunden");
    if (g == "VSA") return QStringLiteral("Adressbuch Versicherer");
    if (g == "MTR") return QStringLiteral("Adressbuch Mieter, aktuell");
    if (g == "EGT") return QString::fromUtf8("Adressbuch Eigentümer (WEG), aktuell");
    return QStringLiteral("Adressbuch ") + g;
}

int AdrListNameWidth(double marginInch) { return 36 - int(10 * marginInch); }

// Derives widths, alignments, header and line width from the one spec string, so a column is
// changed there and in titles together, and in the cells of AdrListLine, which follow the same
// order.
AdrListLayout AdrListColumns(int nameWidth)
{
    AdrListLayout l;
    l.spec = QStringLiteral("10<|14<|%1<|20<|26<|26<|26<").arg(nameWidth);
    l.titles = QString::fromUtf8("AdrCode|Anrede|Nachname|Vorname|Zusatz|Ort|Straße").split(QChar('|'));
    const QStringList cols = l.spec.split(QChar('|'));
    for (int i = 0; i < cols.size(); ++i) {
        // Each spec part is a width followed by one alignment character. A negative name width,
        // such as "-4<", becomes 0 here.
        l.widths << std::max(0, cols[i].left(cols[i].size() - 1).toInt());
        l.aligns << cols[i].right(1);
        l.header += QV_STD::StrFormat(l.aligns[i], l.widths[i], l.titles.value(i)) + QChar(' ');
        l.lineWidth += l.widths[i];
    }
    // Adds the blanks between the columns, one fewer than there are columns: a name width of 31
    // gives 153 + 6 = 159. The blank that header and lines carry after the last column is not
    // counted.
    l.lineWidth += int(cols.size()) - 1;
    return l;
}

QString AdrListLine(const AdrListLayout& l, const ADR_F::AdrRecord& adr)
{
    using QV_STD::RTrim;
    // The cells must stay in the order of the titles in AdrListColumns, since widths and
    // alignments are taken by index.
    const QString cells[7] = {RTrim(adr.Code.str()),  RTrim(adr.Anrede.str()), RTrim(adr.Name.str()),
                              RTrim(adr.Vorname.str()), RTrim(adr.Zusatz.str()), RTrim(adr.Ort.str()),
                              RTrim(adr.Strasse.str())};
    QString out;
    for (int i = 0; i < 7 && i < l.widths.size(); ++i) out += QV_STD::StrFormat(l.aligns[i], l.widths[i], cells[i]) + QChar(' ');
    return out;
}

// Empty fields still produce their item, so the sheet has the same sequence of items for every
// address.
std::vector<AdrInfoItem> AdrInfoItems(const QString& group, const ADR_F::AdrRecord& adr, const ADR_F::AdrValRecord& val)
{
    using Item = AdrInfoItem;
    auto t = [](const QString& s) { return s.trimmed(); };
    auto text = [](int code, const QString& s, int mode) { return Item{Item::Text, code, s, mode, 0}; };
    auto feed = [](int n) { return Item{Item::Feed, 0, QString(), 1, n}; };
    const QString g = group.trimmed();
    QString client = QString::number(val.Mandant).rightJustified(3, QChar('0'));
    // Only tenants and owners get the unit appended: client 7, unit 12 gives "007-012". Numbers
    // longer than three digits are not cut.
    if (g == "MTR" || g == "EGT") client += QChar('-') + QString::number(val.Wohnung).rightJustified(3, QChar('0'));
    const QString name = (t(adr.Vorname.str()) + QChar(' ') + t(adr.Name.str()));
    // Without a first name the joined text begins with the separating blank, which is removed
    // here.
    QString ltrimmed = name;
    while (ltrimmed.startsWith(QChar(' '))) ltrimmed.remove(0, 1);

    return {
        text(1, QString(), 1),
        text(1, QChar('[') + QV_STD::RTrim(adr.Code.str()) + QChar(']'), 0),
        text(-40, QStringLiteral("Mandant:"), 0),
        text(-60, client, 1),
        text(0, QString(), 1),
        text(1, t(adr.Anrede.str()), 1),
        text(0, QString(), 1),
        text(2, ltrimmed, 1),
        text(2, t(adr.Zusatz.str()), 1),
        text(0, QString(), 1),
        text(1, t(adr.Strasse.str()), 1),
        text(1, t(adr.Ort.str()), 1),
        feed(8),
        text(1, QStringLiteral("UmsCode:  ") + QV_STD::RTrim(adr.Kenner.str()), 1),
        text(1, QStringLiteral("Ext.KdNr: ") + t(val.xKdNr.str()), 1),
        text(0, QString(), 1),
        text(1, QStringLiteral("Telefon:  ") + t(val.Telefon.str()), 0),
        text(-40, QStringLiteral("Telefon, privat: ") + t(val.TelefonPRV.str()), 1),
        text(1, QStringLiteral("Fax:      ") + t(val.Fax.str()), 0),
        text(-40, QStringLiteral("Handy:           ") + t(val.Handy.str()), 1),
        text(0, QString(), 1),
        text(1, QStringLiteral("Ansprechpartner: ") + t(val.AnsprP.str()), 1),
        text(0, QString(), 1),
        text(1, QStringLiteral("Email:    ") + t(val.EMail.str()), 1),
        text(1, QStringLiteral("Web:      ") + t(val.HomePage.str()), 1),
        feed(4),
    };
}

} // namespace ADR_U
