#pragma once
// The settlement's postings into the Fibu and its settings file. AbrPost adds to the
// calculation AbrCalc what the settlement window does with a computed month: the VAT
// corrections of discounts and extraordinary items ("Buchen Abrechnung") and the
// SOLL/IST re-posting of every group's difference, each line a journal entry with
// booking code 8; earlier re-postings of the month are found by their texts and deleted
// before a new run.
//
//   AbrPost a;                       // the window derives from it
//   a.InitVars(); a.AbrVon = ...; a.AbrBis = ...; a.AbrJahr = ...; a.CalcAbrArt();
//   if (a.CalcAbr() == 0) a.BookUmbuchung();
//
// Every run checks all of its lines first (accounts, room in the month) and posts
// either all or none of them.
#include "ADRABR_calc.h"

#include <QString>

#include <vector>

class AbrPost : public AbrCalc {
public:
    QString AdrTyp;        // address group: "DBT", "VSA", "KRD", "MTR", "EGT"
    int AutoIstFlag = 0;   // -1: the re-posting runs without asking
    int IstOption = 0;     // -1: the views and prints show IST instead of SOLL

    // One line of a posting run: the designations of its two accounts (leading digits)
    // and the amount, which may be negative (the journal swaps the accounts then).
    struct Line {
        QString text;
        QString per;
        QString an;
        double amount = 0;
    };

    // Posts one settlement line dated BuDtm into the journal: 1 written, 0 when the
    // amount is 0, an account is not in the chart (its box) or the journal refuses it.
    int AbrBuchBel(int MdtNr, const rt::PackedDate& BuDtm, const QString& BuText, const QString& KtoPer,
                   const QString& KtoAn, double BuBtg, int KdIdx);
    // Mode 1 the VAT corrections, 3 the SOLL/IST re-posting, under the Fibu lock of
    // AbrJahr; other modes post nothing, nor does a calculation whose books did not read
    // (AbrUnread, told). Returns 0.
    int BookAbrechnung(int BuModus);
    // Removes the earlier re-posting of the month after asking (at once in the automatic
    // run): 1 the re-posting may go on, 0 the earlier lines stay.
    int DelUmbuchung();
    // The whole SOLL/IST re-posting command of the groups DBT, MTR and VSA; nothing
    // after a calculation whose books did not read (AbrUnread, told).
    void BookUmbuchung();

    // The lines of a mode (1 or 3) from the last calculation, zero amounts left out.
    std::vector<Line> AbrLines(int BuModus) const;
    // The 40-character texts that the re-posting of this month writes for any group,
    // both for a difference above and below zero, gross and VAT lines.
    QStringList UmbuchungTexte() const;

    // Settings file of the client company and address group: "init", "load", "save".
    // 1 done, 0 when the open was cancelled (the option keeps its value, nothing is
    // written).
    int CfgData(const QString& command);
    QString CfgPath() const;

    // The window's message table under "Periodenabrechnung"; the answer in RetKey.
    static void MsgShow(int code);

    // The group code of the settlement (the receipt book header's group).
    QString Gruppe() const;

protected:
    // Status text of the window; nothing without one.
    virtual void AbrStatus(const QString&) {}

private:
    bool lockFibu(bool& taken);
    void releaseFibu(bool taken);
    // freed: the entries of the month that go before the lines come.
    bool checkLines(const std::vector<Line>& lines, int freed = 0);
    // The earlier re-postings may be deleted (asked, but not in the automatic run).
    bool earlierMayGo() const;
    QString grossText(int g, double diff) const;
    QString clearingKey() const;
    QString vatKey(const QString& g) const;
};
