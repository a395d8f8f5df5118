#pragma once
// The data-directory dialog: shows the data path of "SYSVAR.PRG" (relative to the
// installation directory where it lies below it), checks a new one and stores it. The
// running program keeps its data directory until the caller restarts it:
//
//   dlgDataLW dlg(MainForm);
//   dlg.showModal();
//   if (dlg.Tag == "restart") main->Restart();   // a changed path was stored
#include "Controls.h"
#include "Form.h"

class QLineEdit;
class QPushButton;

class dlgDataLW : public rt::Form {
    Q_OBJECT
public:
    explicit dlgDataLW(QWidget* owner = nullptr);

    int DataChanged = 0;                     // -1 after any change of the box since loading
    rt::ControlArray<QLineEdit> txtData;     // (0) the data path
    rt::ControlArray<QPushButton> cmdKeys;   // (0) "&Abbrechen", (1) "&Ok", (2) folder choice

    void DataShow();
    // True when the text may be stored; otherwise the warning has been shown and the
    // focus is back in the box.
    bool NameCheck();
    // Stores the box's path in "SYSVAR.PRG"; the running DataPath stays. True when stored.
    bool DataSave();
    void FolderChoice();
    // The path without the leading folder (stored form, trailing backslash) when it lies
    // below it, compared ignoring case; otherwise the path as it is.
    static QString RelativeForm(const QString& path, const QString& folder);
    // A stored path as the box shows it: with the native separators.
    static QString ShownForm(const QString& stored);
    // The folder relative paths are completed against (stored form).
    QString ProgramFolder() const { return progFolder_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void okClick();
    QString boxPath() const;    // the box's text in stored form, without trailing blanks

    QString progFolder_;
    int maxLen_ = 64;
    // The check that ran when "&Ok" got the focus, valid while the text is unchanged,
    // so that the click that follows neither warns twice nor stores a refused text.
    bool checkValid_ = false;
    bool checkOk_ = false;
};
