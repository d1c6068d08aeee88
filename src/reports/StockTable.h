#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace qor {

class Database;

// The stock and margin table of the statistics: per article, the quantities moved by
// sales and by every other movement, the balance, the margin on sales (sold quantity
// times price without tax less purchase price) and the balance valued at purchase
// price and at sale price without tax.
struct StockTable {
    enum class View {
        Global,    // every movement up to the end of the period
        Variation, // the movements of the period only
    };
    struct Filter {
        View view = View::Global;
        QDate first, last;     // the last day counts up to midnight after it, inclusive
        int family = 0;        // 0: every family
        bool archived = false; // also articles taken out of the catalogue
    };
    struct Row {
        int article = 0;
        QString name;
        QString familyCode, family;
        double purchase = 0, price = 0;
        double sold = 0;  // negative: what sales took
        double other = 0; // deliveries, corrections...
        double stock = 0;
        double margin = 0;
        double valuePurchase = 0, valueSale = 0;
        bool archived = false;
    };
    struct Family {
        int id = 0;
        QString name, code;
    };

    QList<Row> rows;
    double margin = 0, valuePurchase = 0, valueSale = 0; // totals, to the cent

    static StockTable read(Database& db, const Filter& filter);
    // The families offered by the filter: live ones, by name.
    static QList<Family> families(Database& db);

    // The table as values separated by ";" for a spreadsheet (UTF-8 with its mark).
    // Raises UserError when the file cannot be written.
    void exportCsv(const QString& path) const;
};

} // namespace qor
