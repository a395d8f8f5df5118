#pragma once
// The period settlement window "Periodenabrechnung": settles one address group's receipt
// book (SOLL) against its payment book (IST) for a range of days, shows the result in
// five grids, lists the receipts and payments of the range, prints, and posts the VAT
// corrections and the SOLL/IST re-posting (AbrPost).
//
// Opened by another window (SubCall 1, RBX_U::RbMonat and RbJahr set) it settles that
// month, runs the re-posting and closes itself; opened with SubCall 0 it starts with the
// range input and waits for the user.
//
//   auto* w = new ADRABR;
//   w->AdrTyp = "DBT";
//   w->AutoIstFlag = -1;            // re-posting without a question
//   CallerForm = this; SubCall = 1;
//   w->Load(); w->showModal();
//
// The option "&IST-Umsatz" lives in <group>ABR.CFG of the client company.
#include "ADRABR_post.h"
#include "Controls.h"
#include "Form.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {
class DatePicker;
class Grid;
}

class ADRABR : public rt::Form, public AbrPost {
    Q_OBJECT
public:
    explicit ADRABR(QWidget* parent = nullptr);
    ~ADRABR() override;

    // ---- window variables ------------------------------------------------------------------
    int InputState = 0;    // 0 results shown, 1 range input
    int PickerFocus = 0;   // 1 from-date, 2 to-date picker had the focus last
    int RangeError = 0;    // -1 while the last range test failed
    int Activated = 0;     // -1 after the first activation
    int CallMode = 0;      // SubCall when the window was loaded

    static constexpr double MinWidth = 11400, MinHeight = 8600;
    static constexpr int HelpContext = 61100;

    // ---- controls ----------------------------------------------------------------------------
    QGroupBox* fraParm = nullptr;
    rt::ControlArray<QLabel> lblParm;
    rt::ControlArray<rt::DatePicker> DTPicker;
    QGroupBox* fraInfo = nullptr;
    rt::ControlArray<QLineEdit> txtInfo;
    rt::ControlArray<QGroupBox> fraData;
    rt::ControlArray<rt::Grid> flxGData;
    QWidget* picCmdBox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;
    rt::StatusBar* stbStatus = nullptr;

    // ---- procedures ------------------------------------------------------------------------------
    // Set-up before showing: caption, menus, settings, tables, grids, starting range.
    void Load();
    void CaptionSet();
    void FormInit();
    void MenuInit();
    void StateSet();
    void FormArrange();
    void ListFocus();
    void StatusText(const QString& text);
    void AbrCmd(const QString& command);
    void PeriodEdit(const QString& command);
    void AbrRun(const QString& command);
    void MenuCmd(int group, int item);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    void HotKey(int keyAscii);
    void cmdKeys_Click(int index);
    // Shows or hides the booking items and "&IST-Buchung" after an accepted range.
    void BookingItemsShow();
    // The first activation: the range input, or the automatic run of caller mode 1.
    void Form_Activate();
    void AutoRun();

    // ---- result grids -------------------------------------------------------------------------
    void InitGrids();
    void ListAbr(const QString& command);
    void CopyGrid(int index);

    // ---- prints ---------------------------------------------------------------------------------
    // 0 whole settlement, 1 overview, 2 receipt list, 3 payment list.
    int PrintAbr(int kind);
    // The overview of the settlement, left converted in the document engine.
    void PrintAbrUebersicht();

protected:
    void AbrStatus(const QString& text) override { StatusText(text); }
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void unload();
    void framesVisible(bool on);
    bool gridEvent(rt::Grid* g, int index, QEvent* e);
    bool loaded_ = false;
    bool unloaded_ = false;
    bool arranging_ = false;
};
