// The fixed selection lists of the address forms.
#include "ADR_U_combo.h"

#include <QComboBox>
#include <QStringList>

#include <map>

namespace ADR_U {

void ComboFill(const QString& listName, QComboBox* box, int, int)
{
    // The person-data fields store the index of the chosen item, so the order is fixed.
    static const std::map<QString, QStringList> lists = {
        {"adrtyp", {" ", "A", "M", "E", "D", "K", "W", "V"}},
        {"geschlecht", {"- - -", "M", "W", "undefined"}},
        {"famstand",
         {"- - -", "ledig", "verheiratet", "getrennt lebend", "geschieden", "verwitwet", "Lebensgemeinschaft"}},
        {"berufstand",
         {"- - -", "Arbeitnehmer", "Öffentlicher Dienst", "Beamter", "Selbständig", "Landwirt", "Hausfrau/Hausmann",
          "Schüler/Student/Azubi", "Rentner/Pensionär", "Ohne berufliche Tätigkeit", "Soldat"}},
    };
    const auto it = lists.find(listName);
    if (!box || it == lists.end()) return;
    box->clear();
    box->addItems(it->second);
}

} // namespace ADR_U
