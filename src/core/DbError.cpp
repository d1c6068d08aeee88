#include "core/DbError.h"

namespace qor {

QString DbError::display() const {
    QString sentence;
    switch (m_kind) {
    case Kind::Busy:
        sentence = QStringLiteral("La base de données est occupée par un autre poste : l'opération a été "
                                  "annulée, rien n'a été enregistré.\rRéessayez dans quelques secondes.");
        break;
    case Kind::Lost:
        sentence =
            QStringLiteral("La liaison avec la base de données est coupée (réseau, serveur ou disque) : "
                           "l'opération a été annulée, rien n'a été enregistré.\rVérifiez le réseau "
                           "puis recommencez : la caisse se reconnecte d'elle-même.");
        break;
    case Kind::LostAtCommit:
        sentence = QStringLiteral("La liaison avec la base de données a été coupée au moment de valider : "
                                  "l'opération a pu être enregistrée ou non.\rVérifiez-la (dans l'historique "
                                  "pour un ticket) avant de la recommencer.");
        break;
    case Kind::OldStructure:
        sentence = QStringLiteral("La base de données n'a pas la structure attendue (table ou colonne "
                                  "absente) : elle est trop ancienne pour ce programme, ou ce n'est pas la "
                                  "base de la caisse.\rRelancez la caisse pour mettre la base à jour, ou "
                                  "vérifiez la première ligne de config.ini.");
        break;
    case Kind::Corrupt:
        sentence = QStringLiteral("Le fichier de la base de données est abîmé.\rArrêtez les caisses et "
                                  "faites-le réparer, ou reprenez la dernière sauvegarde.");
        break;
    case Kind::ReadOnly:
        sentence = QStringLiteral("La base de données refuse l'écriture (fichier ou dossier en lecture "
                                  "seule, ou droits insuffisants) : rien n'a été enregistré.\rVérifiez les "
                                  "droits sur la base et sur son dossier.");
        break;
    case Kind::DiskFull:
        sentence = QStringLiteral("Le disque de la base de données est plein : rien n'a été enregistré.\r"
                                  "Libérez de la place, puis recommencez.");
        break;
    case Kind::Other:
        sentence = QStringLiteral("Erreur de la base de données : l'opération a été annulée.");
        break;
    }
    if (m_text.isEmpty()) return sentence;
    return sentence + QStringLiteral("\r(") + m_text + u')';
}

} // namespace qor
