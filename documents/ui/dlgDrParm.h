#pragma once
// "Dokument Parameter einrichten": the page set-up every printout uses (margins, top
// distance from page 2 on, label height), the standard print font with bold and italic,
// rules as graphic lines, and per client company whether lists and letters go on
// pre-printed stationery. "&Ok" stores the global values in "SYSVAR.PRG" and the
// stationery and style bits in the option word PrnOptBits of the client company's
// "FBSYS.CFG" (the global one when none is current); "&Abbrechen" loads the stored
// values again.
//
//   dlgDrParm dlg(this);
//   dlg.showModal();
#include "Controls.h"
#include "Form.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

class dlgDrParm : public rt::Form {
    Q_OBJECT
public:
    explicit dlgDrParm(QWidget* parent = nullptr);
    ~dlgDrParm() override;

    QGroupBox* fraFormular = nullptr;         // "Software-Dokumente, global"
    QGroupBox* fraPrnFont = nullptr;          // "Standardschriftart Dokumentdruck, intern"
    QGroupBox* fraMdt = nullptr;              // "Druckpapier für Mandant nnn"
    rt::ControlArray<QLineEdit> txtData;      // 0..5: the margins in mm
    rt::ControlArray<QLabel> lblData;
    std::array<UpDown*, 6> UpDowns{};         // UpDown1..UpDown6, bound to txtData 0..5
    QLineEdit* txtPrnFont = nullptr;          // "Name; 10 pt.", shown in the font itself
    rt::ControlArray<QCheckBox> chkPaper;     // 0 data, 1 letters on stationery, 2 "Fett", 3 "Kursiv", 4 graphic lines
    rt::ControlArray<QPushButton> cmdKeys;    // 0 "&Abbrechen", 1 "&Ok", 2 font

    // The PrnPage slot and the up-down maximum of each number box.
    static int PageSlot(int box);
    static int BoxMax(int box);

    void UpDownInit();
    void ParmsLoad();
    void ParmsSave();
    void FontShow();
    void cmdKeys_Click(int index);
    void chkPaper_Click(int index);
    // Corrects an out-of-range number; false when the box must keep the focus.
    bool Validate(int box);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fontTextShow();
    int maxLen_ = 0;
};
