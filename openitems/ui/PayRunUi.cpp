#include "PayRunUi.h"

#include "ADR_F.h"
#include "Busy.h"
#include "FIBU_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "dlgFrdZe.h"
#include "dlgRunInfo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace PayRunUi {

bool Prompt(const QString& group, const rt::PackedDate& proposedDate, const QString& proposedKey, rt::PackedDate& date,
            QString& key)
{
    ADR_F::AdrHead.Grp = group;
    RBX_F::ZbHead.Gruppe = group;
    RBX_F::Zb = RBX_F::ZbRecord();
    RBX_F::Zb.ZahlDatum = proposedDate;
    RBX_F::Zb.ZahlKonto = proposedKey;
    int ret = 2;
    {
        dlgFrdZe dlg;
        dlg.setWindowTitle(QStringLiteral("Zahlungsbuchung (incl. Beleg)"));
        dlg.showModal();
        ret = dlg.retVal;
    }
    QApplication::processEvents();
    date = RBX_F::Zb.ZahlDatum;
    key = QV_STD::RTrim(RBX_F::Zb.ZahlKonto.str()).trimmed();
    return ret != 2;
}

int Locked(int mdt, int year, const QString& caption, const std::function<int(const Progress&)>& book)
{
    if (FIBU_F::FibuLock(1, mdt, year) <= 0) return 0;
    int count = 0;
    {
        rt::HourGlass wait;
        dlgRunInfo* info = dlgRunInfo::instance();
        info->setWindowTitle(caption);
        info->lblInfo->setText(QStringLiteral("Zahlungsbuchungen...."));
        info->cmdKeys->setVisible(false);
        info->show();
        info->Refresh();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QV_STD::ErrLog(QStringLiteral("open"));
        count = book([info](const QString& belNr) {
            info->lblInfo->setText(QStringLiteral("Zahlungsbuchung zu Beleg-Nr.: ") + "\n" + belNr);
            info->Refresh();
        });
        FIBU_F::FibuLock(0, mdt, year);
        dlgRunInfo::unload();
    }
    QV_STD::ErrLog(QStringLiteral("show"));
    QV_STD::ErrLog(QStringLiteral("close"));
    return count;
}

} // namespace PayRunUi
