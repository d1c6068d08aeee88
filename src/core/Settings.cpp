/*
 * Turns one row of T_CONFIG into a Settings value. read selects the rows, picks one and passes its
 * record to fromRecord, which fills each field through small helpers. Each helper finds its column
 * by name through field, which throws when the column is absent, and then parses the value with
 * the matching strict parser. A missing column or a value that does not parse raises UserError at
 * once, so a Settings value is either complete or not returned at all.
 */
#include "core/Settings.h"

#include "core/Database.h"

#include <cmath>
#include <limits>

namespace qor {

namespace {

// Looks the column up by name rather than by position, so the order of columns in the table does
// not matter. A missing column points to an older structure and is reported, instead of being read
// as a null value.
QVariant field(const QSqlRecord& r, const char* column) {
    const int i = r.indexOf(QLatin1String(column));
    if (i < 0)
        throw UserError(QStringLiteral("La colonne %1 manque dans la table T_CONFIG.\r"
                                       "La base de données n'est pas à la bonne version.")
                            .arg(QLatin1String(column)));
    return r.value(i);
}

bool flag(const QSqlRecord& r, const char* c) {
    return Settings::parseFlag(QLatin1String(c), field(r, c));
}
int integer(const QSqlRecord& r, const char* c) {
    return Settings::parseInteger(QLatin1String(c), field(r, c));
}
// Keeps only the low eight bits, with no range check: 300 becomes 44 and -1 becomes 255.
quint8 byte(const QSqlRecord& r, const char* c) {
    return quint8(integer(r, c) & 0xFF);
}
double number(const QSqlRecord& r, const char* c) {
    return Settings::parseNumber(QLatin1String(c), field(r, c));
}

// Builds the error without throwing it, so callers write throw notANumber(...). The expected text
// completes the sentence after « qui n'est pas ».
UserError notANumber(const QString& column, const QString& text, const QString& expected) {
    return UserError(QStringLiteral("Le réglage %1 de la table T_CONFIG vaut « %2 », qui n'est pas %3.")
                         .arg(column, text, expected));
}
QString text(const QSqlRecord& r, const char* c) {
    return field(r, c).toString();
}

} // namespace

bool Settings::parseFlag(const QString& column, const QVariant& value) {
    const QString t = value.isNull() ? QString() : value.toString().trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Any number counts: "2" and "-1" read true, and "0.0" reads false.
    if (ok) return d != 0;
    throw UserError(QStringLiteral("Le réglage %1 de la table T_CONFIG vaut « %2 », qui n'est pas "
                                   "une valeur oui/non.\rValeurs admises : 0, 1, True ou False.")
                        .arg(column, t));
}

int Settings::parseInteger(const QString& column, const QVariant& value) {
    const QString t = value.isNull() ? QString() : value.toString().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int i = t.toInt(&ok);
    if (ok) return i;
    // A whole number stored in a decimal column ("170.0") is still an integer.
    const double d = t.toDouble(&ok);
    // The double is accepted only when it has no fractional part and fits in an int: "3.5" and
    // "3000000000" both throw.
    if (ok && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
        d <= std::numeric_limits<int>::max())
        return int(d);
    throw notANumber(column, t, QStringLiteral("un nombre entier"));
}

double Settings::parseNumber(const QString& column, const QVariant& value) {
    const QString t = value.isNull() ? QString() : value.toString().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    // Parsing does not depend on the locale, so "1,5" fails. isfinite turns away infinities and
    // NaN that the text may parse to.
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
    throw notANumber(column, t, QStringLiteral("un nombre (le séparateur décimal est le point)"));
}

// Columns are read in this order and reading stops at the first failure, so the error names the
// first bad column met here.
Settings Settings::fromRecord(const QSqlRecord& r) {
    Settings s;
    s.utilisateurok = flag(r, "CO_USER");
    s.largeurtableau = integer(r, "LARGEURTABLEAU");
    s.hauteurtableau = integer(r, "HAUTEURTABLEAU");
    s.repimages = text(r, "REPIMAGES");
    s.tiroir = text(r, "IMPRIMANTETIROIR");
    s.gestionTableOk = flag(r, "GESTIONTABLES");
    s.clientok = flag(r, "CLIENTS");
    s.mdp = text(r, "MDP");
    s.divisionFicheOk = flag(r, "DIVISIONFICHE");
    s.idCliPassage = integer(r, "CLIENTPASSAGE");
    s.FTOk = flag(r, "FICHETECHNIQUE");
    s.HauteurMaxi = integer(r, "HAUTEURMAX");
    s.cbCliOk = flag(r, "CODEBARRECLIENTS");
    s.fideliteok = flag(r, "CREDITFIDELITECLIENT");
    s.fusionOk = flag(r, "FUSION");
    s.stockOk = flag(r, "GESTIONSTOCK");
    s.comptaOk = flag(r, "COMPTA");
    s.couvertsOk = flag(r, "COUVERTS");
    s.impprod1 = text(r, "CO_PRODPRINTER1");
    s.impprod2 = text(r, "CO_PRODPRINTER2");
    s.impprod3 = text(r, "CO_PRODPRINTER3");
    s.impNoTicketOk = flag(r, "IMPRIMENOTICKET");
    s.imprimanteticket = text(r, "IMPRIMANTETICKET");
    s.mdpTirroirOk = flag(r, "MDPTIRROIR");
    s.encaissedirect = byte(r, "CO_DIRECTPAYMENT");
    s.affichageClient = text(r, "AFFICHAGECLIENT");
    s.choixticket = flag(r, "CHOIXTICKET");
    s.famGroupeOk = flag(r, "CODEFAMILLEGROUPEMENT");
    s.ean = flag(r, "EAN");
    s.edition = text(r, "EDITION");
    s.repbackup = text(r, "REPBACKUP");
    s.tvapardefaut = byte(r, "CO_DEFAULTTVA");
    s.margegauche80 = integer(r, "CO_LEFTMARGIN80");
    s.taillepolice80 = integer(r, "CO_FONTSIZE80");
    s.tailledes80 = byte(r, "CO_SIZEBODYLABEL80");
    s.nbtablette = byte(r, "CO_TABLET");
    s.couleurfond = integer(r, "COULEURFOND");
    s.couleurbordure = integer(r, "COULEURBORDURE");
    s.couleurecriture = integer(r, "COULEURECRITURE");
    s.couleurecrituretitre = integer(r, "COULEURECRITURETITRE");
    // The cloakroom setting holds two margins in one text: "010;020" gives "010" and "020". The
    // character at index 3 is skipped, and a shorter text gives an empty or partial second part.
    const QString cloak = text(r, "CO_CLOAKROOMMARGIN");
    s.margevestiaire1 = cloak.mid(0, 3);
    s.margevestiaire2 = cloak.mid(4, 3);
    s.heurefinjour = text(r, "CO_HOURENDOFDAY");
    s.ajoutpassclientok = flag(r, "CO_ASKADDPASSCLIENT");
    s.imprimepu = flag(r, "CO_PRINTUNITPRICE");
    s.graphok = flag(r, "CO_VIEWGRAPH");
    s.EchelleLargeurMaxi = byte(r, "CO_MAXWIDTHSCALE");
    s.afficheurlcd1 = text(r, "CO_DISPLAYLCD1");
    s.afficheurlcd2 = text(r, "CO_DISPLAYLCD2");
    s.lgbtnarticle = byte(r, "CO_LGBTN");
    s.nbprod1 = byte(r, "CO_NBPRINTPROD1");
    s.nbprod2 = byte(r, "CO_NBPRINTPROD2");
    s.nbprod3 = byte(r, "CO_NBPRINTPROD3");
    // Read for their validity only: no screen acts on them.
    s.prix2ok = flag(r, "PRIX2");
    // Each result is thrown away, but a missing column or a bad value still throws like any other.
    for (const char* c :
         {"VENTEFLASH", "COMMENTAIRE", "REGLEMENTIMMEDIAT", "DEVIS", "DETAILS", "IMPRESSIONSAISIE",
          "IMPRESSIONA4", "CO_PROVIDER", "CO_CLOTHING", "CO_IMAGEFAMILY", "CO_SHOWCLIENT"})
        flag(r, c);
    for (const char* c : {"NBTICKET", "SALLEHT", "SALLEAEMPORTER"})
        integer(r, c);
    number(r, "TAUXCREDITFIDELITE");
    s.creditmaxi = number(r, "CREDITMAX");
    for (const char* c : {"IMPRIMANTESTATS", "LECTEURVIRTUEL", "CUISINE"})
        text(r, c);
    return s;
}

Settings Settings::read(Database& db, bool backOffice) {
    const Rows rows =
        db.select(QStringLiteral("select * from T_CONFIG order by %1").arg(db.dialect().configOrder()));
    if (rows.isEmpty())
        throw UserError(QStringLiteral("La table T_CONFIG est vide : la caisse n'a aucun réglage."));
    // With backOffice and two or more rows, the second row (index 1) is used. With a single row,
    // or without backOffice, index 0 is used.
    const int row = (backOffice && rows.size() > 1) ? 1 : 0;
    return fromRecord(rows.at(row));
}

} // namespace qor
