#pragma once
#include <QList>
#include <QString>

namespace qor {

// One program the updater can replace: the button that starts it, the file in
// the installation folder, and the copy of the previous version kept beside it.
struct UpdateTarget {
    int tag = 0;
    QString buttonText;
    QString file;
    QString backup;

    // Tag 1: the till; tag 2: the configuration program.
    static const QList<UpdateTarget>& all();
    static const UpdateTarget* byTag(int tag);
};

} // namespace qor
