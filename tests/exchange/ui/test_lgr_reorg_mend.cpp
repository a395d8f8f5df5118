// The product reorganisation mends a product master whose header counts more products
// than the file holds (cut at a record boundary), which every other use refuses.
#include "dlgDSortLgr.h"

#include "LgrCatalogSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::catalogueProducts;
using rt::test::MsgScript;

// Nine products, the master cut behind the sixth: opening the dialog tells the damage;
// its reorganisation sets the header to the six products the file holds, names the
// numbers no longer counted, sorts them, and the file then takes product 7.
TEST(LgrReorgMend, ReorganisationSetsTheCountsToTheProductsTheFileHolds)
{
    LgrDir d;
    catalogueProducts({"Kiwi", "Apfel", "Pflaume", "Birne", "Mango", "Banane", "Zitrone", "Feige", "Dattel"});
    LgrFile("feld");
    LgrReset();
    const QString master = d.products("LGRSTM.qvd");
    const QByteArray whole = rt::test::readFile(master);
    rt::test::writeFile(master, whole.left(7 * 256));
    const QString path = QFileInfo(master).absoluteFilePath();
    int result = -2;
    {
        MsgScript boxes{{"Artikeldatei beschädigt: " + path},
                        {"Artikeldatei " + path
                         + ":\r\nDer Kopf zählte die Nummern 7 bis 9 ohne Datensatz in der Datei. Sie werden nicht mehr gezählt."},
                        {"Reorganisation  k o m p l e t t !"}};
        dlgDSortLgr dlg;
        std::function<void()> poll = [&] {
            if (!dlg.isVisible() || !dlg.Locked()) return;
            if (!dlg.Ready()) {
                QTimer::singleShot(5, poll);
                return;
            }
            dlg.cmdKeys[1]->click();
            if (dlg.isVisible()) dlg.done(-1);
        };
        QTimer::singleShot(0, poll);
        result = dlg.showModal();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(result, 1);
    ASSERT_EQ(LgrFile("open", 0), 1);
    LgrFile("get", 0);
    EXPECT_EQ(LgrHead.Anzahl, 6);
    EXPECT_EQ(LgrHead.SatzZahl, 6);
    int pos = 0;
    EXPECT_EQ(LgrNewRec(1, pos, 1), 7);
}
