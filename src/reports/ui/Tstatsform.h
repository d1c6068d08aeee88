#pragma once
#include "reports/PeriodFigures.h"
#include "reports/StockTable.h"
#include "reports/StoredQueries.h"

#include <QDialog>
#include <functional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace qor {

struct TillContext;
class Skin;

// The statistics screen: the figures of a period chosen on two calendars (turnover
// with and without tax, the VAT split, takings by payment method, tickets and covers
// with their averages) and its global report, printed by the browser or as PDF; the
// stored queries with their totals and their CSV and PDF exports; the stock and
// margin table of the articles.
class Tstatsform : public QDialog {
    Q_OBJECT
  public:
    Tstatsform(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);

    // Seams of the outside world, replaced by tests: open a document with the desktop's
    // program, ask where to save an export (empty: cancelled).
    std::function<void(const QString& path)> openFile;
    std::function<QString(const QString& suggested, const QString& filter)> askSavePath;

    QTabWidget* PageControl1 = nullptr;
    QCalendarWidget* calendrierdeb = nullptr;
    QCalendarWidget* calendrierfin = nullptr;
    QLabel *CATTCLabel = nullptr, *CAHTLabel = nullptr, *LabelNb = nullptr;
    QLabel *LabelticketMoyenTTC = nullptr, *LabelTicketMoyenHT = nullptr;
    QLabel *LabelNbcouvert = nullptr, *LabelCouvertmoyenTTC = nullptr, *LabelCouvertMoyenHT = nullptr;
    QWidget* PanelCouverts = nullptr;
    QTableWidget *dbdetailttc = nullptr, *dbdetailht = nullptr, *dbpaiement = nullptr;
    QListWidget* DBGrid3 = nullptr;
    QTableWidget* DBGrid4 = nullptr;
    QTableWidget* sgtot = nullptr;
    QPushButton *btnexporter = nullptr, *btnpdfdetail = nullptr;
    QCheckBox* chkvoir = nullptr;
    QLabel* LabelRequete = nullptr; // "en cours" while a stored query runs
    QPushButton *btnglobale = nullptr, *btnvariation = nullptr;
    QComboBox* cbfamille = nullptr;
    QCheckBox* chkarchives = nullptr;
    QTableWidget *DBGrid1 = nullptr, *gridsum = nullptr;

    const PeriodFigures& figures() const { return m_figures; }
    // Sets the period on the calendars and computes it.
    void setPeriod(const QDate& first, const QDate& last);

    // Operations, as the buttons run them.
    void ChoixDate();
    void btnglobalticketClick();
    void btnpdfglobalClick();
    // Runs a stored query on a connection of its own, away from the screen, which stays
    // live; the result (or the error) is shown when it comes. Ignored while one runs.
    void runQuery(int row);
    bool queryRunning() const { return m_queryRunning; }
    void btnexporterClick();
    void btnpdfdetailClick();
    void calcul();
    void btnexporter2Click();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QString reportPage(bool printScript);
    QPushButton* button(const QString& text, const QString& name, const QString& accessible);
    void fillGrid(QTableWidget* grid, const QStringList& titles, const QList<QStringList>& rows,
                  const QList<bool>& right);
    void fitScreen();
    void showQuery(const QueryResult& r, const QString& error);

    TillContext& m_ctx;
    const Skin* m_skin;
    PeriodFigures m_figures;
    QList<StoredQuery> m_queries;
    QueryResult m_result;
    StockTable m_stock;
    bool m_hasResult = false;
    bool m_queryRunning = false;
};

} // namespace qor
