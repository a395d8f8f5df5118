#pragma once
// The Fibu parameters: the VAT and cash-discount rates of one Fibu year, the last
// invoice, delivery-note and order numbers of the client company and the global
// currency mode; the current month and year of the global service are shown only.
// Callers show it modally and read UstSatz, SktSatz and WhgModus afterwards.
#include "Form.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class dlgFBParm : public rt::Form {
    Q_OBJECT
public:
    explicit dlgFBParm(QWidget* parent = nullptr);
    ~dlgFBParm() override;

    // "init", "load", "show", "vals", "save", "close"; 1 done, 0 not.
    int ParmCmd(const QString& cmd);

    // A typed rate: "7,5", "7.5" and "7,5 %" are 7.5; false for a negative rate.
    static bool RateParse(const QString& text, double& rate);

    QComboBox* cboMonat = nullptr;
    QComboBox* cboJahr = nullptr;
    rt::ControlArray<QLineEdit> txtData;     // 0..6, 12 VAT rates; 7, 8 discounts; 9..11 numbers
    rt::ControlArray<QRadioButton> optCrc;   // "&DM", "&EURO", "&EURO (Fix)"
    rt::ControlArray<QPushButton> cmdKeys;   // 0 "&Abbrechen", 1 "&Ok"
    QGroupBox* fraGlobal = nullptr;
    QGroupBox* fraMdt = nullptr;

    // Module values.
    int ParmMonat = 0, ParmJahr = 0;
    int ParmRechNr = 0, ParmLiefNr = 0, ParmAuftrNr = 0;
    int ParmUstJahr = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool rateExit(int i);      // reformats a rate box; false when refused
    bool failed_ = false;      // file or lock not obtained: the dialog closes at once
    bool locked_ = false;
    bool closed_ = false;
    bool ratesRead_ = true;    // the year's rates read: shown, typed and saved
};
