/*
 * Holds the fixed list of replaceable programs, built once on first use; byTag returns a pointer
 * into that static list, or null for an unknown tag.
 */
#include "updater/UpdateTarget.h"

namespace qor {

const QList<UpdateTarget>& UpdateTarget::all() {
    static const QList<UpdateTarget> targets{
        {1, QStringLiteral("Télécharger la maj version 9"), QStringLiteral("qor9"),
         QStringLiteral("qor9-old")},
        {2, QStringLiteral("Télécharger le configurateur v. 9"), QStringLiteral("qorconfig"),
         QStringLiteral("qorconfig-old")},
    };
    return targets;
}

const UpdateTarget* UpdateTarget::byTag(int tag) {
    for (const UpdateTarget& t : all())
        if (t.tag == tag) return &t;
    return nullptr;
}

} // namespace qor
