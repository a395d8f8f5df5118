#pragma once
// Small pieces every window uses: twips, the tag of a control, the beep, the
// hourglass and control arrays.
//
//   rt::setTag(txtData[1], "12,50");  QString v = rt::tag(txtData[1]);
//   rt::HourGlass wait;                       // hourglass until the scope ends
//   rt::ControlArray<QPushButton> cmdKeys;    // cmdKeys[3], cmdKeys.load(7)
//   cmdKeys.onEach([this](QPushButton* b, int i) {
//       connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); }); });
//
// Positions and sizes that the windows give in twips go through toPx/toTwips
// (15 twips per pixel, the usual 96 dots per inch).
#include "Busy.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

namespace rt {

constexpr int TwipsPerPixel = 15;
inline int toPx(double twips) { return int(twips / TwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double toTwips(int px) { return double(px) * TwipsPerPixel; }

// The tag of any control or window: a spare text in which code keeps a state of its
// own (a box's value on entry, for instance).
inline QString tag(const QObject* o) { return o ? o->property("rtTag").toString() : QString(); }
inline void setTag(QObject* o, const QString& t)
{
    if (o) o->setProperty("rtTag", t);
}

// The beep for refused input. Counted, so that tests can see it.
void beep();
int beepCount();


// A control array: members addressed by index, gaps allowed. Members designed in the
// window are added with set(); load() creates a further member at run time as a copy
// of member `from` (same parent, geometry, font, text where the type has one), hidden
// so that the caller places it and shows it once it is ready. onEach() runs for every
// member present and every member added later, so signals are connected once.
template <class W>
class ControlArray {
public:
    W* operator[](int i) const { return i >= 0 && i < int(items_.size()) ? items_[i] : nullptr; }
    W* at(int i) const { return (*this)[i]; }
    int ubound() const { return int(items_.size()) - 1; }
    int lbound() const
    {
        for (int i = 0; i < int(items_.size()); ++i)
            if (items_[i]) return i;
        return 0;
    }
    bool exists(int i) const { return (*this)[i] != nullptr; }

    void set(int i, W* w)
    {
        if (i < 0) return;
        if (i >= int(items_.size())) items_.resize(i + 1, nullptr);
        items_[i] = w;
        if (w && init_) init_(w, i);
    }

    // Creates member i like member `from`; returns the existing member when present.
    W* load(int i, int from = -1)
    {
        if (W* w = (*this)[i]) return w;
        if (from < 0) from = lbound();
        W* proto = (*this)[from];
        W* w = new W(proto ? proto->parentWidget() : nullptr);
        if (proto) {
            w->setGeometry(proto->geometry());
            w->setFont(proto->font());
            w->setEnabled(proto->isEnabled());
            if constexpr (requires(W* p) { p->text(); p->setText(QString()); }) w->setText(proto->text());
        }
        w->setVisible(false);
        set(i, w);
        return w;
    }

    // Removes a member created with load().
    void unload(int i)
    {
        if (W* w = (*this)[i]) {
            items_[i] = nullptr;
            w->deleteLater();
        }
    }

    void onEach(std::function<void(W*, int)> fn)
    {
        init_ = std::move(fn);
        for (int i = 0; i < int(items_.size()); ++i)
            if (items_[i]) init_(items_[i], i);
    }

    // Index of a member, -1 when it is none.
    int indexOf(const QObject* w) const
    {
        for (int i = 0; i < int(items_.size()); ++i)
            if (items_[i] == w) return i;
        return -1;
    }

private:
    std::vector<W*> items_;
    std::function<void(W*, int)> init_;
};

} // namespace rt
