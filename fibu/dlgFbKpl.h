#pragma once
// The chart-of-accounts editor as far as the identifier lists and the journal open it
// as a chooser: it shows the accounts of the loaded chart (or loads the one named in
// KplHelp), lets the user pick one, and on closing stores the picked position in the
// chart header and saves the chart, leaving it loaded.
#include "Form.h"
#include "Record.h"

#include <vector>

class QListWidget;
class QPushButton;

// Hand-over record of the chart editor.
struct KplHelpRecord {
    rt::Fixed<32> Titel;
    rt::Fixed<32> Titel2;
    qint16 Flag = 0;            // 0: current client company and booking year; 1: Mdt and Jahr
    qint16 Mdt = 0;
    qint16 Jahr = 0;            // year - 1900
};
inline KplHelpRecord KplHelp;

class dlgFbKpl : public rt::Form {
    Q_OBJECT
public:
    explicit dlgFbKpl(QWidget* parent = nullptr);

    std::vector<QPushButton*> cmdKeys;   // 0 close, 1 "&Eingabe"
    QListWidget* lstKonten = nullptr;    // accounts 1..count of the chart

    // Selects account position pos (1..count) of the list.
    void selectPos(int pos);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fill();
    void closeEditor();
    bool activated_ = false;
};
