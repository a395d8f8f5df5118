#pragma once
// Notes the files found damaged while it lives (QV_STD::FileDamaged, told now or once
// before), so that a command that gave up because of one can name it in its last box:
//
//   QV_STD::DamageWatch damaged;
//   if (RBX_F::RbFile("recreate", ...) != 1 && !damaged.path().isEmpty()) ... damaged.path() ...
#include <QString>

namespace QV_STD {

class DamageWatch {
public:
    DamageWatch();
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;
    // The last file found damaged since it was made (native and absolute), "" for none.
    QString path() const { return path_; }

    // Called by the report of a damaged file: every living watch notes the path.
    static void noteDamaged(const QString& native);

private:
    DamageWatch* outer_;
    QString path_;
};

} // namespace QV_STD
