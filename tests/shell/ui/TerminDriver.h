#pragma once
// Works the modal scheduled-entries window while the main window waits in it: each
// window, once its list is filled, gets one turn. The first starts its first line
// (when it has one); every window still open after its turn is closed.
#include "TERMIN.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TerminDriver {
public:
    TerminDriver()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
        timer_.start(5);
    }
    int opened() const { return opened_; }

private:
    void turn()
    {
        auto* t = qobject_cast<TERMIN*>(QApplication::activeModalWidget());
        if (!t || !t->Initialised() || t->property("driven").toBool()) return;
        t->setProperty("driven", true);
        QListWidgetItem* it = t->lstTerms->item(0);
        if (++opened_ == 1 && it) {
            QTest::mouseClick(t->lstTerms->viewport(), Qt::LeftButton, {}, t->lstTerms->visualItemRect(it).center());
            t->cmdKeys[1]->click();
        }
        if (t->isVisible()) t->cmdKeys[0]->click();
    }
    QTimer timer_;
    int opened_ = 0;
};
