#pragma once
#include <QDate>
#include <QSqlRecord>
#include <QString>

namespace qor {

// One customer record (CLIENTS) as the customer screens show and edit it.
struct Customer {
    int id = 0; // IDTXT; 0 for a record not yet saved
    QString civilite, nom, prenom;
    QString adr1, adr2, adr3, cp, ville;
    QString telephone, mobile, email;
    QDate datenaiss; // invalid when none is recorded
    QString cb;      // customer card code
    QString modereglement;
    QString codecompta;
    bool prixAchat = false; // CL_CLIENTTYPE "1": buys at purchase price plus VAT
    int visits = 0;         // CL_MOVE
    double loyalty = 0;     // CL_RESIDUAL_LOYALTY, in euros
    QString memo;

    // NOM + " " + PRENOM, as the lists hand the chosen customer back.
    QString nomCli() const { return nom + u' ' + prenom; }

    static Customer fromRecord(const QSqlRecord& r);
    // A birth date as typed: "JJ/MM/AAAA" (or "JJ/MM/AA", "AAAA-MM-JJ"); empty gives
    // no date. Anything else is refused with a French message.
    static QDate parseBirthDate(const QString& text);
    // "JJ/MM/AAAA", or empty.
    static QString birthDateText(const QDate& d);
};

} // namespace qor
