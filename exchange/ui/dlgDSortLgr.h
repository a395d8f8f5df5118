#pragma once
// "Daten Sortierung Produkte (2007)": puts the product index in order, either by inserting
// the products created since the last sort (update) or by sorting every sort mode anew
// (reorganisation). The whole product file stays locked while the dialog is open; when
// the lock is refused the dialog closes at once.
//
//   LGR_F::LgrFile("feld");
//   dlgDSortLgr dlg(owner);
//   dlg.showModal();        // afterwards the index is in order
#include "Controls.h"
#include "Form.h"
#include "LgrReorg.h"

class QLabel;
class QProgressBar;
class QPushButton;

class dlgDSortLgr : public rt::Form {
    Q_OBJECT
public:
    explicit dlgDSortLgr(QWidget* owner = nullptr);
    ~dlgDSortLgr() override;

    // cmd 1 runs kind 0 update, 1 reorganisation, 2 close; cmd 2 opens the help.
    void CmdExec(int cmd, int kind);
    void StatusSet(const QString& text);
    void cmdKeys_Click(int index);

    rt::ControlArray<QPushButton> cmdKeys;   // 0 update, 1 reorganisation, 2 cancel, 3 help
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblSM = nullptr;
    QLabel* lblStatus = nullptr;

    // True while the dialog holds the product file.
    bool Locked() const { return locked_; }
    // True once the activation (lock, look for new products) has finished.
    bool Ready() const { return ready_; }
    LgrReorg::SortJob& job() { return job_; }

    static constexpr int HelpContext = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buttonsEnabled(bool on);
    LgrReorg::SortJob job_;
    bool activated_ = false;
    bool locked_ = false;
    bool ready_ = false;
};
