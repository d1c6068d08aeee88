#pragma once
#include "reports/StatsReport.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace qor {

struct TillContext;
class Skin;
class BackOfficeFrame;

// The end of a business day: the day's report on screen (provisional while the day is
// open, definitive once closed), the Z button that prints the provisional report, asks
// for confirmation, closes the day (and every month left unclosed before it) and prints
// the definitive report; on a closed day the same button prints it again. The A4 copy
// of a closed day's report opens from here.
class Tclotureform : public QDialog {
    Q_OBJECT
  public:
    Tclotureform(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);
    ~Tclotureform() override;

    QLabel* LabelJour = nullptr;
    QLabel* LabelEtat = nullptr;
    QTextBrowser* apercu = nullptr;
    QPushButton* btnjourprec = nullptr;
    QPushButton* btnjoursuiv = nullptr;
    QPushButton* btnz = nullptr;
    QPushButton* btna4 = nullptr;

    // Shows the screen modally on a day.
    void run(const QDate& day);
    void setDay(const QDate& day);
    QDate day() const { return m_day; }
    bool closed() const { return m_closed; }
    // The Z button.
    void btnzClick();
    // Opens the A4 copy of the closed day's definitive report.
    void btna4Click();
    // Draws the pie charts of the monthly reports a closing archives (set by the program).
    StatsReportOptions::ChartDrawer charts;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void refresh();

    TillContext& m_ctx;
    std::unique_ptr<BackOfficeFrame> m_frame;
    QDate m_day;
    bool m_closed = false;
};

} // namespace qor
